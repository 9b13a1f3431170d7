// The game's executable: the real devices, then the game's entry point.
// Run it from its run directory, where it finds image/, sound/ and bgm/.
#include "game/game_app.h"
#include "platform/backend.h"
#include "platform/module/module_path.h"

int main() {
    platform::SelectBackend(platform::BackendKind::Sdl);
    char commandLine[] = "";
    return tobikumoGameSDK3rd::WinMain(platform::GetExecutableInstance(), nullptr, commandLine, 1);
}
