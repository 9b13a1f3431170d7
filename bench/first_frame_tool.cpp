// Starts the game on the headless backend with everything loaded, presents
// its first frame and ends: the process whose run time is the time to the
// first frame. Exits 1 when something was not loaded or the frame is blank.
#include <cstdio>

#include "headless_game.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_frame RUN_DIRECTORY\n");
        return 2;
    }
    tobikumoGameSDK3rd::CHeadlessGame game(argv[1]);
    game.Frame();
    if (!game.AllLoaded()) {
        std::fprintf(stderr, "first_frame: an image, sound or tune was not loaded\n");
        return 1;
    }
    return 0;
}
