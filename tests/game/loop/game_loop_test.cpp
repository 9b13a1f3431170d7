#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "app/app_startup.h"
#include "assets/asset_files.h"
#include "foundation/ktl/function_callback.h"
#include "draw/fast_draw.h"
#include "game/bgm_player.h"
#include "game/game_app.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "game/game_test_support.h"
#include "game/packed_file.h"
#include "game/ranking_table.h"
#include "sound/sound_factory.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/input/headless/input_headless.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"
#include "platform/module/module_path.h"
#include "platform/process/headless/process_headless.h"
#include "platform/sound/headless/sound_capture.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"

// The whole game on the headless backend in virtual time: the game's own
// entry runs its application thread and main loop, and a script hooked into
// the top of every frame presses keys and watches the game.
namespace {

using namespace tobikumoGameSDK3rd;
using Bytes = std::vector<std::uint8_t>;

// DirectInput scan codes of the keys the game reads.
constexpr platform::BYTE kScanEscape = 0x01;
constexpr platform::BYTE kScanF1 = 0x3B;
constexpr platform::BYTE kScanEnter = 0x1C;
constexpr platform::BYTE kScanX = 0x2D;
constexpr platform::BYTE kScanZ = 0x2C;
constexpr platform::BYTE kScanUp = 0xC8;
constexpr platform::BYTE kScanDown = 0xD0;
constexpr platform::BYTE kScanLeft = 0xCB;
constexpr platform::BYTE kScanRight = 0xCD;

#ifndef GAME_LOOP_RANDOM_FRAMES
#define GAME_LOOP_RANDOM_FRAMES 100000
#endif

struct Frame {
    CGameApp& App;
    CGameManager& Manager;
    int Number;  // from 0
};
// Runs on the application thread before the frame's messages are pumped
// and its keys polled.
using FrameScript = std::function<void(Frame&)>;

class FrameCallback : public KTL::function_callback {
public:
    FrameCallback(CGameApp* app, FrameScript* script) : app_(app), script_(script) {}
    int run() override {
        CGameManager* manager = CGameManager::Instance();
        if (manager == nullptr) return 0;
        Frame frame{*app_, *manager, number_++};
        (*script_)(frame);
        return 0;
    }

private:
    CGameApp* app_;
    FrameScript* script_;
    int number_ = 0;
};

// The game's application, its loop untouched; only a timer callback that
// runs once per validity test is added to carry the script.
class ScriptedGameApp : public CGameApp {
public:
    explicit ScriptedGameApp(FrameScript* script) : script_(script) {}
    int OnCreate() override {
        const int result = CGameApp::OnCreate();
        if (result != 0) return result;
        KTL::counted_ptr<KTL::function_callback> callback;
        callback.attach(new FrameCallback(this, script_));
        GetTimerCallbackList()->Add(this, 0, 0, 0, callback);
        return 0;
    }

private:
    FrameScript* script_;
};

// Taps keys one after another: each is down for one frame and up the next.
class KeyTaps {
public:
    explicit KeyTaps(std::vector<platform::BYTE> keys) : keys_(std::move(keys)) {}
    // One frame's share; true once every key has been tapped and released.
    bool Step() {
        if (down_) {
            platform::headless::ReleaseKey(keys_[next_++]);
            down_ = false;
        } else if (next_ < keys_.size()) {
            platform::headless::PressKey(keys_[next_]);
            down_ = true;
        }
        return next_ == keys_.size() && !down_;
    }

private:
    std::vector<platform::BYTE> keys_;
    std::size_t next_ = 0;
    bool down_ = false;
};

class GameLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::ClearFaults();
        platform::headless::ResetFileSystem();
        platform::headless::ResetDesktop();
        platform::headless::ReleaseAllKeys();
        platform::headless::ResetJoysticks();
        // The single-instance mutex is named after the module path and is
        // real across processes: every test process gets a name of its own.
        platform::headless::SetModulePath("C:\\game\\teskar4-" + std::to_string(getpid()) + ".exe");
        previousClock_ = platform::SetClock(&clock_);
        PutAssets();
    }
    // The made pictures, sounds and tunes, where the game looks for them.
    static void PutAssets() {
        for (const char* folder : {"image", "sound", "bgm"}) {
            for (const auto& entry : std::filesystem::directory_iterator(assets_test::RunDir() + "/" + folder)) {
                auto bytes = assets_test::ReadDiskFile(entry.path().string());
                ASSERT_TRUE(bytes.has_value()) << entry.path();
                platform::headless::PutFile(std::string("/game/") + folder + "/" + entry.path().filename().string(),
                                            *bytes);
            }
        }
    }
    void TearDown() override {
        platform::headless::ReleaseAllKeys();
        platform::SetClock(previousClock_);
        platform::headless::SetModulePath("");
        platform::ClearFaults();
    }

    // The game from its entry to its end, the script in every frame; a
    // script that never closes the game is cut off after `maxFrames`.
    int Run(FrameScript script, int maxFrames = 20000) {
        FrameScript guarded = [&](Frame& frame) {
            if (frame.Number >= maxFrames) {
                ADD_FAILURE() << "the game was still running after " << maxFrames << " frames";
                frame.App.Close();
                return;
            }
            script(frame);
        };
        char commandLine[] = "";
        return RunGameApp([&] { return new ScriptedGameApp(&guarded); }, platform::GetExecutableInstance(), nullptr,
                          commandLine, 1);
    }

    static Bytes Decoded(const char* name) {
        Bytes data;
        EXPECT_EQ(ReadPackedFile(name, data), kPackedReadOk) << name;
        return data;
    }
    // Five old entries, all below a score of 0, so a lost game ranks first;
    // returns the file's decoded bytes.
    static Bytes WriteRankingBelowZero() {
        Bytes old(CRankingTable::kFileSize);
        for (int i = 0; i < CRankingTable::kEntryCount; ++i) {
            std::memcpy(&old[20 * i], ("OLD" + std::to_string(i) + "    ").c_str(), 8);
            const std::int32_t score = -1 - i;
            std::memcpy(&old[20 * i + 12], &score, 4);
        }
        EXPECT_EQ(WritePackedFile("teskar4.sav", old.data(), static_cast<std::uint32_t>(old.size())), kPackedWriteOk);
        return old;
    }
    static bool StateFilesExist() {
        return platform::headless::FileExists("/game/teskar4.sav") && platform::headless::FileExists("/game/teskar4.dat") &&
               platform::headless::FileExists("/game/pad.dat");
    }

    platform::VirtualClock clock_;
    platform::Clock* previousClock_ = nullptr;
    game_test::SeededRandom random_;
};

TEST_F(GameLoopTest, TheGameRunsInItsOwnWindowCentredOnTheScreen) {
    platform::headless::SetScreenSize(1024, 768);
    char caption[64] = {};
    RECT client{}, outer{};
    std::int32_t width = 0, height = 0;
    Run([&](Frame& f) {
        platform::GetWindowTextA(f.App.GetHWnd(), caption, sizeof caption);
        platform::GetClientRect(f.App.GetHWnd(), &client);
        platform::GetWindowRect(f.App.GetHWnd(), &outer);
        CFastDraw::GetThreadFastDraw()->GetSecondary()->GetSize(&width, &height);
        f.App.Close();
    });
    EXPECT_STREQ(caption, "Teskar 4");
    EXPECT_EQ(client.right - client.left, 512);
    EXPECT_EQ(client.bottom - client.top, 352);
    // Centred by its client size, as the framework places every window.
    EXPECT_EQ(outer.left, (1024 - 512) / 2);
    EXPECT_EQ(outer.top, (768 - 352) / 2);
    EXPECT_EQ(width, 512);  // the game draws at the window's size
    EXPECT_EQ(height, 352);
}

TEST_F(GameLoopTest, WithoutInputTheDemonstrationPlaysThenTheRankingThenTheTitleAgain) {
    std::vector<std::int32_t> states;
    std::vector<std::int32_t> tracks;
    bool playedEffect[kGameSoundCount] = {};
    Run([&](Frame& f) {
        if (states.empty() || states.back() != f.Manager.GetState()) states.push_back(f.Manager.GetState());
        const std::int32_t track = f.Manager.Bgm->GetCurrentTrack();
        if (track != -1 && (tracks.empty() || tracks.back() != track)) tracks.push_back(track);
        // Nothing advances the headless mix, so a started effect stays playing.
        for (int i = 0; i < kGameSoundCount; ++i) playedEffect[i] |= f.Manager.Sounds[i]->IsPlaying();
        if (f.Number == 2200) f.App.Close();
    });
    EXPECT_EQ(states, (std::vector<std::int32_t>{kStateTitle, kStateRanking, kStateTitle}));
    EXPECT_EQ(tracks, (std::vector<std::int32_t>{kTrackTitle, kTrackRanking, kTrackTitle}));
    // The demonstration erases and drops by itself; its erasing throws play
    // the erase sound in place of the throw's. No bomb, level-up or game over.
    EXPECT_TRUE(playedEffect[3]);
    EXPECT_TRUE(playedEffect[5]);
    EXPECT_FALSE(playedEffect[2] || playedEffect[4] || playedEffect[6]);
}

// Left alone, the game takes turns between the title and the ranking, and
// each turn starts another tune; the ranking's ends by itself before the
// screen does. With the sound moving on as it would (one frame's worth of mix
// per frame), the music never holds more than one synthesiser and one
// sequencer, however many turns go by.
TEST_F(GameLoopTest, IdleTurnsOfTitleAndRankingKeepOneSynthesiser) {
    constexpr platform::DWORD kSoundFramesPerFrame = 44100 / 30;
    const std::string rankingTune = std::string(kMusicFileNames[kTrackRanking - 1]).substr(4);  // after "bgm\\"
    int cycles = 0, mostSynths = 0, mostSequencers = 0;
    std::int32_t lastState = -1;
    bool rankingTuneEnded = false;
    Run([&](Frame& f) {
        platform::headless::AdvanceSound(kSoundFramesPerFrame);
        platform::headless::ClearCapturedSound();
        mostSynths = std::max(mostSynths, platform::LiveMidiSynths());
        mostSequencers = std::max(mostSequencers, platform::LiveMidiSequencers());
        const std::int32_t state = f.Manager.GetState();
        if (state == kStateRanking && f.Manager.Bgm->GetCurrentTrack() == kTrackRanking) {
            for (CSoundBase* sound : GetThreadSoundFactory()->GetSoundList()) {
                const std::string name = sound->GetFileName();
                if (name.size() >= rankingTune.size() &&
                    name.compare(name.size() - rankingTune.size(), rankingTune.size(), rankingTune) == 0)
                    rankingTuneEnded |= !sound->IsPlaying();
            }
        }
        if (lastState == kStateRanking && state == kStateTitle) ++cycles;
        lastState = state;
        if (cycles == 5) f.App.Close();
    });
    EXPECT_EQ(cycles, 5);
    EXPECT_TRUE(rankingTuneEnded) << "the ranking's tune should end by itself while the ranking shows";
    EXPECT_EQ(mostSynths, 1);
    EXPECT_EQ(mostSequencers, 1);
}

TEST_F(GameLoopTest, ALostGameEntersItsNameFirstInTheSavedRanking) {
    const Bytes old = WriteRankingBelowZero();

    enum class Phase { Start, Fall, ToNameEntry, Name, Ranking } phase = Phase::Start;
    KeyTaps start({kScanEnter});
    KeyTaps name({kScanX, kScanRight, kScanX, kScanEnter});  // "A", next letter, "B", done
    bool enterDown = false;
    Run([&](Frame& f) {
        using namespace platform::headless;
        switch (phase) {
            case Phase::Start:
                if (start.Step()) {
                    PressKey(kScanDown);
                    phase = Phase::Fall;
                }
                break;
            case Phase::Fall:
                if (f.Manager.GetState() == kStateGameOverWait) {
                    ReleaseKey(kScanDown);
                    phase = Phase::ToNameEntry;
                }
                break;
            case Phase::ToNameEntry:
                // ENTER until the name entry takes it.
                if (enterDown) {
                    ReleaseKey(kScanEnter);
                } else if (f.Manager.GetState() == kStateNameEntry) {
                    phase = Phase::Name;
                } else {
                    PressKey(kScanEnter);
                }
                enterDown = !enterDown && phase == Phase::ToNameEntry;
                break;
            case Phase::Name:
                if (name.Step()) phase = Phase::Ranking;
                break;
            case Phase::Ranking:
                EXPECT_EQ(f.Manager.GetState(), kStateRanking);
                PressKey(kScanEscape);
                break;
        }
    });
    ASSERT_EQ(phase, Phase::Ranking);
    const Bytes sav = Decoded("teskar4.sav");
    ASSERT_EQ(sav.size(), CRankingTable::kFileSize);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sav.data()), 8), "AB      ");
    for (int i = 1; i < CRankingTable::kEntryCount; ++i) {
        EXPECT_EQ(0, std::memcmp(&sav[20 * i], &old[20 * (i - 1)], 20)) << "entry " << i;  // moved one down
    }
}

// However the game is told to end, it ends through its loop and writes its
// three state files, also when none was there at the start.
TEST_F(GameLoopTest, EveryWayOfQuittingSavesTheStateFiles) {
    struct Case {
        const char* name;
        std::function<void(Frame&)> quit;
    } const cases[] = {
        {"ESC", [](Frame&) { platform::headless::PressKey(kScanEscape); }},
        {"window closed", [](Frame& f) { platform::DeviceCloseRequested(f.App.GetHWnd()); }},
        {"SIGTERM", [](Frame&) { std::raise(SIGTERM); }},
        {"SIGINT", [](Frame&) { std::raise(SIGINT); }},
    };
    for (const Case& c : cases) {
        platform::headless::ResetFileSystem();
        PutAssets();
        ASSERT_FALSE(StateFilesExist());
        int lastFrame = -1;
        bool quitAsked = false;
        EXPECT_EQ(Run([&](Frame& f) {
                      lastFrame = f.Number;
                      if (f.Number == 40 && !quitAsked) {
                          quitAsked = true;
                          c.quit(f);
                      }
                  }),
                  0)
            << c.name;
        EXPECT_TRUE(StateFilesExist()) << c.name;
        EXPECT_LE(lastFrame, 43) << c.name;  // ended at once, not cut off
        EXPECT_EQ(Decoded("pad.dat"), (Bytes{4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0})) << c.name;
        platform::headless::ReleaseAllKeys();
    }
}

// While another window has the focus the game stands still and its music
// pauses; keys are not read, so F1 then opens nothing.
TEST_F(GameLoopTest, AnInactiveWindowPausesTheMusicAndHoldsTheGame) {
    std::int32_t titleTimer = 0;
    bool pausedWhileInactive = false, heldWhileInactive = true, pausedAfter = true, runningAfter = false;
    Run([&](Frame& f) {
        const platform::HWND window = f.App.GetHWnd();
        switch (f.Number) {
            case 100: platform::DeviceActivated(window, false); break;
            case 102:
                titleTimer = f.Manager.TitleTimer;
                platform::headless::PressKey(kScanF1);
                break;
            case 130:
                pausedWhileInactive = f.Manager.Bgm->IsPaused();
                heldWhileInactive = f.Manager.TitleTimer == titleTimer;
                platform::headless::ReleaseKey(kScanF1);
                platform::DeviceActivated(window, true);
                break;
            case 140:
                pausedAfter = f.Manager.Bgm->IsPaused();
                runningAfter = f.Manager.TitleTimer < titleTimer;
                platform::headless::PressKey(kScanEscape);
                break;
        }
    });
    EXPECT_TRUE(pausedWhileInactive);
    EXPECT_TRUE(heldWhileInactive);
    EXPECT_FALSE(pausedAfter);
    // The F1 held while inactive was never seen as pressed: no menu froze
    // the game once the window was active again.
    EXPECT_TRUE(runningAfter);
}

TEST_F(GameLoopTest, QuittingWithTheMenuOpenSavesTheSettingsItShows) {
    KeyTaps keys({kScanF1, kScanDown, kScanRight, kScanEscape});  // SOUND row, OFF, quit
    Run([&](Frame& f) {
        if (f.Number >= 30) keys.Step();
    });
    const Bytes dat = Decoded("teskar4.dat");
    ASSERT_EQ(dat.size(), SettingsBlock::kFileSize);
    EXPECT_EQ(dat[2 * SettingsBlock::kSoundOn], 0);
    EXPECT_EQ(dat[2 * SettingsBlock::kMusicOn], 1);
}

// Through the menu: SOUND off and X moved to joystick button 3, the menu
// closed, then ESC. The game stands still while the menu is open.
TEST_F(GameLoopTest, SettingsChangedInTheMenuAreAppliedAndSaved) {
    platform::JoystickDescription description;
    description.name = "Pad";
    description.buttons = 8;
    const std::uint32_t pad = platform::headless::AttachJoystick(description);
    enum class Phase { Title, Menu, Button, Closed } phase = Phase::Title;
    KeyTaps toMenu({kScanF1, kScanDown, kScanRight, kScanDown});  // SOUND row, OFF, X row
    KeyTaps closeMenu({kScanF1});
    std::int32_t titleTimer = -1;
    bool soundOnAfterClose = true;
    int heldFrames = 0;
    Run([&](Frame& f) {
        switch (phase) {
            case Phase::Title:
                if (f.Number >= 30 && toMenu.Step()) {
                    titleTimer = f.Manager.TitleTimer;
                    phase = Phase::Menu;
                }
                break;
            case Phase::Menu:
                EXPECT_EQ(f.Manager.TitleTimer, titleTimer) << "the game runs under the menu";
                EXPECT_TRUE(f.Manager.IsSoundOn()) << "applied only when the menu closes";
                // Button 3 held for a few frames: it stays on the X row.
                platform::headless::SetJoystickButton(pad, 3, ++heldFrames < 4);
                if (heldFrames == 6) phase = Phase::Button;
                break;
            case Phase::Button:
                if (closeMenu.Step()) phase = Phase::Closed;
                break;
            case Phase::Closed:
                soundOnAfterClose = f.Manager.IsSoundOn();
                EXPECT_NE(f.Manager.TitleTimer, titleTimer) << "the game runs again";
                platform::headless::PressKey(kScanEscape);
                break;
        }
    });
    ASSERT_EQ(phase, Phase::Closed);
    EXPECT_FALSE(soundOnAfterClose);
    const Bytes dat = Decoded("teskar4.dat");
    ASSERT_EQ(dat.size(), SettingsBlock::kFileSize);
    EXPECT_EQ(dat[2 * SettingsBlock::kSoundOn], 0);
    EXPECT_EQ(dat[2 * SettingsBlock::kMusicOn], 1);
    EXPECT_EQ(Decoded("pad.dat"), (Bytes{7, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(GameLoopTest, ASecondCopyRaisesTheRunningWindowAndEndsWithoutAGame) {
    CNamedMutex running;
    ASSERT_TRUE(running.IsFirstInstance(""));
    platform::headless::SetOtherProcesses({{4242, 1, "teskar4-" + std::to_string(getpid()) + ".exe"}});
    platform::headless::SetForeignWindows({{77, 4242}});
    bool ran = false;
    EXPECT_EQ(Run([&](Frame& f) {
                  ran = true;
                  f.App.Close();
              }),
              0);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(StateFilesExist());
    const auto calls = platform::headless::ForeignWindowCalls();
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.back().id, 77u);
    EXPECT_EQ(calls.back().call, "SetForegroundWindow");
    running.Release();
}

TEST_F(GameLoopTest, WithoutADisplayTheGameSaysSoAndEndsWithAnErrorCode) {
    platform::InjectFault("IsWindowOnDisplay", -1);
    bool ran = false;
    testing::internal::CaptureStderr();
    const int result = Run([&](Frame&) { ran = true; });
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(result, 0);
    EXPECT_FALSE(ran);
    EXPECT_NE(errors.find("no display"), std::string::npos) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
}

// Random keys for many frames, now and then with the settings menu open for
// a few of them: the sanitizer build runs the full length and checks for
// leaks at exit. The frames are split into shards, each a game of its own
// with its own keys, so no one test nears the time-out under a sanitizer.
// A frame drawn on top of the last one, where only the cells that changed
// are drawn again, shows what drawing that frame from the whole background
// shows: through the title, play with random keys, game over, name entry
// and ranking.
TEST_F(GameLoopTest, EveryFrameShowsWhatDrawingItFromScratchShows) {
    static constexpr platform::BYTE kKeys[] = {kScanEnter, kScanX, kScanZ, kScanUp, kScanDown, kScanLeft, kScanRight};
    std::mt19937 random(99);
    std::set<std::int32_t> checked;
    WriteRankingBelowZero();
    Run(
        [&](Frame& f) {
            CPlaneBase* screen = f.Manager.Canvas.Target;
            if (f.Number == 6000) {
                f.App.Close();
                return;
            }
            if (screen != nullptr && f.Number % 3 == 0) {
                const auto drawn = game_test::PixelsOf(*screen);
                f.Manager.Canvas.FullRedraw = true;
                f.Manager.DrawAll(screen);
                ASSERT_EQ(drawn, game_test::PixelsOf(*screen))
                    << "frame " << f.Number << " in state " << f.Manager.GetState();
                checked.insert(f.Manager.GetState());
            }
            // Down held most of the time loses games quickly; the other keys
            // come and go.
            for (platform::BYTE key : kKeys) {
                if (random() % (key == kScanDown ? 4 : 3) != 0)
                    platform::headless::ReleaseKey(key);
                else
                    platform::headless::PressKey(key);
            }
            if (f.Number % 400 < 300) platform::headless::PressKey(kScanDown);
        },
        6001);
    for (std::int32_t state : {kStateTitle, kStateReady, kStatePlay, kStateGameOverFall, kStateNameEntry, kStateRanking})
        EXPECT_EQ(checked.count(state), 1u) << "no frame checked in state " << state;
}

class RandomKeysTest : public GameLoopTest, public ::testing::WithParamInterface<int> {
public:
    static constexpr int kShards = 4;
};

TEST_P(RandomKeysTest, ManyFramesNeverBreakTheGame) {
    static constexpr platform::BYTE kKeys[] = {kScanEnter, kScanX, kScanZ, kScanUp, kScanDown, kScanLeft, kScanRight};
    static constexpr int kFrames = GAME_LOOP_RANDOM_FRAMES / kShards;
    std::mt19937 random(4711 + GetParam());
    std::vector<std::int32_t> seen;
    Run(
        [&](Frame& f) {
            if (f.Number == kFrames) {
                f.App.Close();
                return;
            }
            for (platform::BYTE key : kKeys) {
                if (random() % 3 == 0) {
                    platform::headless::PressKey(key);
                } else {
                    platform::headless::ReleaseKey(key);
                }
            }
            // F1 opens the menu for 20 frames of every 5000; drawing the
            // menu costs far more than a game frame.
            const int phase = f.Number % 5000;
            if (phase == 4000 || phase == 4020) {
                platform::headless::PressKey(kScanF1);
            } else {
                platform::headless::ReleaseKey(kScanF1);
            }
            if (std::find(seen.begin(), seen.end(), f.Manager.GetState()) == seen.end())
                seen.push_back(f.Manager.GetState());
        },
        kFrames + 1);
    EXPECT_TRUE(StateFilesExist());
    // The keys reached the game: it left the title and played.
    EXPECT_NE(std::find(seen.begin(), seen.end(), kStatePlay), seen.end());
}

INSTANTIATE_TEST_SUITE_P(Shards, RandomKeysTest, ::testing::Range(0, RandomKeysTest::kShards));

}  // namespace
