// Runs the game through its own entry on the headless backend, with the run
// directory's images, sounds and tunes, and closes it as soon as the first
// frame has been presented: the process whose run time is the time to the
// first frame. The frame pacing runs in virtual time, so no frame waits.
// Exits 1 when something was not loaded or nothing was presented.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "foundation/ktl/function_callback.h"
#include "headless_game.h"
#include "game/bgm_player.h"
#include "frame_hook_app.h"
#include "game/game_app.h"
#include "draw/plane_base.h"
#include "game/game_manager.h"
#include "platform/backend.h"
#include "platform/display/display_desktop.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/module/module_path.h"
#include "platform/process/headless/process_headless.h"
#include "sound/sound_base.h"
#include "surface/surface_info.h"

namespace {

using namespace tobikumoGameSDK3rd;

bool firstFrameShown = false;

bool AllLoaded(CGameManager& manager) {
    for (int i = 0; i < kGameImageCount; ++i) {
        CPlaneBase* plane = manager.Canvas.Images[i];
        if (plane == nullptr || plane->GetSurfaceInfo() == nullptr || !plane->GetSurfaceInfo()->IsValid()) return false;
    }
    for (int i = 0; i < kGameSoundCount; ++i) {
        if (manager.Sounds[i].get() == nullptr || manager.Sounds[i]->GetLength() <= 0) return false;
    }
    return manager.Bgm->GetListedFiles() == kTrackCount;
}

// Runs at the top of every frame; at the second, the first has been presented.
class CloseAfterFirstFrame : public KTL::function_callback {
public:
    explicit CloseAfterFirstFrame(CGameApp* app) : App(app) {}
    int run() override {
        CGameManager* manager = CGameManager::Instance();
        if (manager == nullptr || ++Frames < 2) return 0;
        firstFrameShown = platform::PresentCount() > 0 && AllLoaded(*manager);
        App->Close();
        return 0;
    }

private:
    CGameApp* App;
    int Frames = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: first_frame RUN_DIRECTORY\n");
        return 2;
    }
    platform::SelectBackend(platform::BackendKind::Headless);
    CopyRunDirectory(argv[1]);
    // The single-instance mutex is named after the module path and is real
    // across processes: each run names its own.
    platform::headless::SetModulePath("C:\\game\\teskar4-" + std::to_string(getpid()) + ".exe");
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    char commandLine[] = "";
    const auto makeApp = [] {
        return new FrameHookApp(
            [](CGameApp* app) -> KTL::function_callback* { return new CloseAfterFirstFrame(app); });
    };
    RunGameApp(makeApp, platform::GetExecutableInstance(), nullptr, commandLine, 1);
    if (!firstFrameShown) {
        std::fprintf(stderr, "first_frame: an image, sound or tune was not loaded, or no frame was presented\n");
        return 1;
    }
    return 0;
}
