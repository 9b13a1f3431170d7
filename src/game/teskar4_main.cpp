// The game's executable: the real devices, the folder of the game's files,
// then the game's entry point.
#include "game/game_app.h"
#include "game/game_directory.h"
#include "platform/backend.h"
#include "platform/module/module_path.h"

int main() {
    platform::SelectBackend(platform::BackendKind::Sdl);
    tobikumoGameSDK3rd::ChooseGameDirectory();
    char commandLine[] = "";
    return tobikumoGameSDK3rd::WinMain(platform::GetExecutableInstance(), nullptr, commandLine, 1);
}
