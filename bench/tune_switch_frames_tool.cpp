// Frame times across tune changes: the game through its own entry on the real
// SDL backend, in real time, nobody at the keys, so the title and the ranking
// take turns and each turn starts another tune. It times every frame (from
// the top of one frame to the top of the next) until the tenth switch between
// the title and the ranking has had a second to settle, then prints the
// longest frame and every frame over 50 ms. It plays in a copy of the run
// directory's image/, sound/ and bgm/ in a new temporary folder, so the state
// files it saves go there. Not a test: run it by hand from anywhere, with a
// display (Xvfb will do), e.g.
//   SDL_AUDIODRIVER=dummy xvfb-run -a tune_switch_frames RUN_DIRECTORY [SWITCHES]
// SDL_AUDIODRIVER defaults to dummy; the music is on, as in a new game.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "foundation/ktl/function_callback.h"
#include "game/bgm_player.h"
#include "frame_hook_app.h"
#include "game/game_app.h"
#include "game/game_manager.h"
#include "platform/backend.h"
#include "platform/module/module_path.h"

namespace {

using namespace tobikumoGameSDK3rd;
using Clock = std::chrono::steady_clock;

struct Slow {
    int frame;
    double ms;
    int afterSwitch;  // the switches seen before it
    std::int32_t track;
    int sinceTune;  // frames since the music last changed track
};

struct Timing {
    int wantedSwitches = 10;
    int frames = 0;
    int switches = 0;
    int settleFrames = -1;  // counts down after the last switch
    std::int32_t lastState = -1;
    Clock::time_point last{};
    double longest = 0;
    int longestFrame = 0;
    std::vector<Slow> slow;
    std::int32_t lastTrack = -1;
    int tuneFrame = 0;  // the frame at which the track last changed
    int tuneChanges = 0;
};

Timing timing;

class TimeFrames : public KTL::function_callback {
public:
    explicit TimeFrames(CGameApp* app) : App(app) {}
    int run() override {
        CGameManager* manager = CGameManager::Instance();
        if (manager == nullptr) return 0;
        const Clock::time_point now = Clock::now();
        Timing& t = timing;
        ++t.frames;
        const std::int32_t track = manager->Bgm->GetCurrentTrack();
        if (track != t.lastTrack) {
            if (track > 0) ++t.tuneChanges;
            t.lastTrack = track;
            t.tuneFrame = t.frames;
        }
        // The first frames carry the start-up; timing begins at the third.
        if (t.frames > 2) {
            const double ms = std::chrono::duration<double, std::milli>(now - t.last).count();
            if (ms > t.longest) {
                t.longest = ms;
                t.longestFrame = t.frames;
            }
            if (ms > 50.0) t.slow.push_back({t.frames, ms, t.switches, track, t.frames - t.tuneFrame});
        }
        t.last = now;
        const std::int32_t state = manager->GetState();
        if ((state == kStateTitle || state == kStateRanking) && state != t.lastState) {
            if (t.lastState != -1) ++t.switches;
            t.lastState = state;
            if (t.switches == t.wantedSwitches) t.settleFrames = 30;
        }
        if (t.settleFrames >= 0 && t.settleFrames-- == 0) App->Close();
        return 0;
    }

private:
    CGameApp* App;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: tune_switch_frames RUN_DIRECTORY [SWITCHES]\n");
        return 2;
    }
    if (argc == 3) timing.wantedSwitches = std::atoi(argv[2]);
    namespace fs = std::filesystem;
    char folder[] = "/tmp/tune_switch_frames.XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        return 2;
    }
    std::error_code error;
    for (const char* part : {"image", "sound", "bgm"})
        fs::copy(fs::path(argv[1]) / part, fs::path(folder) / part, fs::copy_options::recursive, error);
    if (error || chdir(folder) != 0) {
        std::fprintf(stderr, "tune_switch_frames: cannot copy %s into %s\n", argv[1], folder);
        fs::remove_all(folder, error);
        return 2;
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    platform::SelectBackend(platform::BackendKind::Sdl);
    const auto start = Clock::now();
    char commandLine[] = "";
    const auto makeApp = [] {
        return new FrameHookApp(
            [](CGameApp* app) -> KTL::function_callback* { return new TimeFrames(app); });
    };
    const int code = RunGameApp(makeApp, platform::GetExecutableInstance(), nullptr, commandLine, 1);
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    fs::remove_all(folder, error);
    const Timing& t = timing;
    std::printf("%d frames, %d title/ranking switches, %d tune starts, %.1f s\n", t.frames, t.switches,
                t.tuneChanges, wall);
    std::printf("longest frame: %.1f ms (frame %d)\n", t.longest, t.longestFrame);
    // A tune starts at the end of a frame's logic step; that frame's time is
    // read at the top of the next, where the new track is first seen.
    std::size_t atTuneStart = 0;
    for (const Slow& s : t.slow) atTuneStart += s.sinceTune == 0;
    std::printf("frames over 50 ms: %zu (%zu of them where a tune started)\n", t.slow.size(), atTuneStart);
    for (const Slow& s : t.slow)
        std::printf("  frame %6d  %7.1f ms  after switch %2d  track %d%s\n", s.frame, s.ms, s.afterSwitch, s.track,
                    s.sinceTune == 0 ? "  (a tune started)" : "");
    if (t.tuneChanges == 0) {
        std::fprintf(stderr, "tune_switch_frames: no tune played (music off in the settings?)\n");
        return 1;
    }
    if (code != 0 || t.switches < t.wantedSwitches) {
        std::fprintf(stderr, "tune_switch_frames: the game ended (%d) before %d switches\n", code, t.wantedSwitches);
        return 1;
    }
    return 0;
}
