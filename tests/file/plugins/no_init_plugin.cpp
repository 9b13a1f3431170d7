// A library without the initialiser export.
extern "C" int NotAnInitializer() { return 0; }
