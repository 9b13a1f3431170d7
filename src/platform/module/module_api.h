#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Dynamic libraries: shared objects with a plain C ABI, loaded by their name
// on the virtual drive (any suffix; plug-ins keep their .dll names). The
// headless backend serves fake modules registered by tests instead (see
// platform/module/headless/module_fake_library.h). Fault names: "LoadLibraryA",
// "GetProcAddress", "FreeLibrary" (a failed free leaves the module loaded).
namespace platform {

// Callers cast it to the export's real type; void() is the one function
// type that converts to every other without a warning.
using FARPROC = void (*)();

// Null on failure. Loading a loaded library again gives the same handle and
// needs one more FreeLibrary.
HMODULE LoadLibraryA(LPCSTR fileName);
FARPROC GetProcAddress(HMODULE module, LPCSTR procName);
BOOL FreeLibrary(HMODULE module);

}  // namespace platform
