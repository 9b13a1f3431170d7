// An hour of idle play: the game through its own entry on the headless
// backend in virtual time, nobody at the keys, so the title (with its
// demonstration) and the ranking take turns. Every frame mixes one frame's
// worth of sound (1470 frames at 44.1 kHz), with FluidSynth playing the music
// into the captured mix. Every 10 minutes of game time it prints the MIDI
// sequencers and synthesisers alive, the sounds and planes alive and the
// process's resident memory (the captured mix and the headless backend's call
// log are emptied every frame). Not a test: run it by hand,
//   idle_hour RUN_DIRECTORY [FRAMES]
// (FRAMES defaults to 108000, one hour at 30 frames per second).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "draw/fast_draw.h"
#include "foundation/ktl/function_callback.h"
#include "game/bgm_player.h"
#include "frame_hook_app.h"
#include "game/game_app.h"
#include "game/game_manager.h"
#include "headless_game.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"
#include "platform/module/module_path.h"
#include "platform/process/headless/process_headless.h"
#include "platform/sound/headless/sound_capture.h"
#include "platform/sound/sound_mixer.h"
#include "sound/sound_factory.h"

namespace {

using namespace tobikumoGameSDK3rd;

constexpr int kFramesPerSecond = 30;
constexpr int kReportFrames = 10 * 60 * kFramesPerSecond;
constexpr platform::DWORD kSoundFramesPerFrame = platform::kMixerRate / kFramesPerSecond;

long ResidentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

struct Run {
    int frames = 0;
    int switches = 0;
    std::int32_t lastState = -1;
    int peak = 0;  // the loudest sample since the last report
    int mostSequencers = 0;
    int mostSynths = 0;
};

class IdleHour : public KTL::function_callback {
public:
    IdleHour(CGameApp* app, Run* run, int frames) : App(app), R(run), Frames(frames) {}
    int run() override {
        CGameManager* manager = CGameManager::Instance();
        if (manager == nullptr) return 0;
        if (manager->GetState() != R->lastState) {
            if (R->lastState != -1) ++R->switches;
            R->lastState = manager->GetState();
        }
        platform::headless::AdvanceSound(kSoundFramesPerFrame);
        for (std::int16_t s : platform::headless::CapturedSound()) R->peak = std::max(R->peak, std::abs(int{s}));
        platform::headless::ClearCapturedSound();
        // The headless backend logs some calls for the tests (the keyboard's
        // read, once a frame); the real backend keeps no such log.
        platform::ClearRecordedCalls();
        R->mostSequencers = std::max(R->mostSequencers, platform::LiveMidiSequencers());
        R->mostSynths = std::max(R->mostSynths, platform::LiveMidiSynths());
        ++R->frames;
        if (R->frames % kReportFrames == 0) Report();
        if (R->frames >= Frames) App->Close();
        return 0;
    }

private:
    void Report() {
        auto factory = GetThreadSoundFactory();
        CFastDraw* screen = CFastDraw::GetThreadFastDraw();
        std::printf("%6d min  %8d frames  switches %4d  sequencers %3d  synthesisers %3d  sounds %3zu  planes %3zu  "
                    "resident %8ld KiB  music peak %5d\n",
                    R->frames / (60 * kFramesPerSecond), R->frames, R->switches, platform::LiveMidiSequencers(),
                    platform::LiveMidiSynths(), factory.get() != nullptr ? factory->GetSoundList().size() : 0,
                    screen != nullptr ? screen->GetPlaneCount() : 0, ResidentKiB(), R->peak);
        std::fflush(stdout);
        R->peak = 0;
    }

    CGameApp* App;
    Run* R;
    int Frames;
};

Run run;
int frameLimit = 108000;

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: idle_hour RUN_DIRECTORY [FRAMES]\n");
        return 2;
    }
    if (argc == 3) frameLimit = std::atoi(argv[2]);
    platform::SelectBackend(platform::BackendKind::Headless);
    platform::SelectHeadlessMidiSynth(platform::HeadlessMidiSynth::FluidSynth);
    CopyRunDirectory(argv[1]);
    platform::headless::SetModulePath("C:\\game\\teskar4-" + std::to_string(getpid()) + ".exe");
    platform::VirtualClock clock;
    platform::SetClock(&clock);
    const auto start = std::chrono::steady_clock::now();
    char commandLine[] = "";
    const auto makeApp = [] {
        return new FrameHookApp(
            [](CGameApp* app) -> KTL::function_callback* { return new IdleHour(app, &run, frameLimit); });
    };
    RunGameApp(makeApp, platform::GetExecutableInstance(), nullptr, commandLine, 1);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%d frames (%.1f game minutes) in %.1f s of wall time; at most %d sequencers and %d synthesisers "
                "alive at once\n",
                run.frames, run.frames / (60.0 * kFramesPerSecond), wall, run.mostSequencers, run.mostSynths);
    return run.frames >= frameLimit ? 0 : 1;
}
