#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <vector>

#include "game/bgm_player.h"
#include "game/game_key.h"
#include "game/game_random.h"
#include "game/game_manager.h"
#include "game/game_test_support.h"
#include "game/packed_file.h"
#include "input/virtual_key_map.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "sound/sound_base.h"
#include "sound/sound_factory.h"

namespace {

using namespace tobikumoGameSDK3rd;
using Bytes = std::vector<std::uint8_t>;

// The six player operations, recorded; results chosen by the test.
class RecordingBgmDevice : public CBgmDevice {
public:
    std::int32_t SetDevice(std::int32_t) override { return DeviceResult; }
    std::int32_t SendReset(std::int32_t) override { ++Resets; return 0; }
    std::int32_t AddList(const char* name) override {
        Listed.push_back(name);
        return RefusedFiles.count(name) ? 1 : 0;
    }
    std::int32_t Play(std::int32_t options, std::int32_t track) override {
        Plays.push_back({options, track});
        return PlayResult;
    }
    std::int32_t Stop() override { ++Stops; return 0; }
    std::int32_t Pause() override { ++Pauses; return 0; }

    std::int32_t DeviceResult = 0;
    std::int32_t PlayResult = 0;
    std::set<std::string> RefusedFiles;
    std::vector<std::string> Listed;
    std::vector<std::pair<std::int32_t, std::int32_t>> Plays;
    int Resets = 0, Stops = 0, Pauses = 0;
};

using game_test::SeededRandom;

class CountingSound : public CNullSound {
public:
    explicit CountingSound(int* counter) : Counter(counter) {}
    int Play() override { ++*Counter; return 0; }
    int* Counter;
};

TEST(BgmPlayerTest, CallsTheDeviceOnlyWhenTheTrackChangesAndKeepsStateOnFailure) {
    auto owned = std::make_unique<RecordingBgmDevice>();
    RecordingBgmDevice& d = *owned;
    CBgmPlayer player(std::move(owned));
    EXPECT_TRUE(player.Init());
    EXPECT_EQ(d.Resets, 1);
    d.RefusedFiles = {"b.mid"};
    EXPECT_TRUE(player.AddList("a.mid"));
    EXPECT_FALSE(player.AddList("b.mid"));
    EXPECT_EQ(player.GetListedFiles(), 1);

    player.SetPlayOption1(true);
    player.SetPlayOption4(true);
    player.SetPlayOption1(false);
    EXPECT_EQ(player.GetPlayOptions(), CBgmPlayer::kOption4);

    EXPECT_TRUE(player.Play(2));
    EXPECT_TRUE(player.Play(2));  // already playing: not restarted
    EXPECT_EQ(d.Plays.size(), 1u);
    EXPECT_EQ(d.Plays[0], std::make_pair(CBgmPlayer::kOption4, 2));

    player.TogglePause();
    d.PlayResult = 1;
    EXPECT_FALSE(player.Play(3));
    EXPECT_EQ(player.GetCurrentTrack(), 2);
    EXPECT_TRUE(player.IsPaused());  // a failed play leaves the pause

    EXPECT_TRUE(player.Stop());
    EXPECT_EQ(player.GetCurrentTrack(), -1);
    player.TogglePause();  // with no track the device is still asked
    EXPECT_FALSE(player.IsPaused());
    EXPECT_EQ(d.Pauses, 2);
}

TEST(BgmPlayerTest, AFailedDeviceIsNotReset) {
    auto owned = std::make_unique<RecordingBgmDevice>();
    owned->DeviceResult = 1;
    RecordingBgmDevice& d = *owned;
    CBgmPlayer player(std::move(owned));
    EXPECT_FALSE(player.Init());
    EXPECT_EQ(d.Resets, 0);
}

TEST(BgmPlayerTest, TracksKeepTheirPlaceWhenAFileIsMissing) {
    // No sound factory on this thread: no file can be opened, yet every
    // listed position stays a track that plays silence.
    CSoundBgmDevice device;
    for (const char* name : kMusicFileNames) EXPECT_NE(device.AddList(name), 0);
    EXPECT_EQ(device.Play(1, 2), 0);
    EXPECT_EQ(device.Play(1, 4), 0);
    for (int track : {-1, 0, 5, 0x7FFFFFFF}) EXPECT_NE(device.Play(1, track), 0) << track;
}

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::ClearFaults();
        platform::headless::ResetFileSystem();
        manager_ = std::make_unique<CGameManager>();
        auto owned = std::make_unique<RecordingBgmDevice>();
        device_ = owned.get();
        bgm_ = std::make_unique<CBgmPlayer>(std::move(owned));
        for (int i = 0; i < kGameSoundCount; ++i) sounds_[i].attach(new CountingSound(&played_[i]));
        KTL::counted_ptr<CKeyStateBase> dev;
        dev.attach(&scripted_, false);
        keys_.AddDevice(dev);
        KTL::counted_ptr<CKeyStateBase> pad;
        pad.attach(&pad_, false);
        keys_.AddDevice(pad);
        for (int vk = kGameKeyUp; vk <= kGameKeyEnter; ++vk) keys_.AddKey(vk, 0, vk);
        keys_.AddKey(kGameKeyX, 1, 4);
        keys_.AddKey(kGameKeyZ, 1, 5);
        keys_.AddKey(kGameKeyEnter, 1, 6);
    }
    void TearDown() override {
        manager_.reset();
        keys_.ClearDevices();
        platform::ClearFaults();
    }

    void Start() {
        manager_->LoadSounds(nullptr);
        manager_->Sounds = sounds_;
        manager_->LoadMusic(bgm_.get());
        manager_->LoadPadSettings(&keys_);
        manager_->Init();
    }
    // One frame as the main loop runs it.
    void Frame() {
        keys_.Poll();
        while (manager_->Update() == 0) {
        }
    }
    void Press(int vk) {
        scripted_.Down = {vk};
        Frame();
        scripted_.Down.clear();
        Frame();
    }
    std::vector<std::int32_t> PlayedTracks() const {
        std::vector<std::int32_t> out;
        for (const auto& p : device_->Plays) out.push_back(p.second);
        return out;
    }
    static Bytes Decoded(const char* name) {
        Bytes data;
        EXPECT_EQ(ReadPackedFile(name, data), kPackedReadOk) << name;
        return data;
    }

    SeededRandom random_;
    std::unique_ptr<CGameManager> manager_;
    RecordingBgmDevice* device_ = nullptr;
    std::unique_ptr<CBgmPlayer> bgm_;
    // Members whose destructors may throw live behind a pointer.
    struct Rig {
        CSound Sounds[8];
        game_test::ScriptedKeys Scripted;  // key codes equal to the virtual keys they are bound to
        game_test::ScriptedKeys Pad;
        CKeyConfigMap Keys;
    };
    std::unique_ptr<Rig> rig_ = std::make_unique<Rig>();
    int played_[8]{};
    CSound* sounds_ = rig_->Sounds;
    game_test::ScriptedKeys& scripted_ = rig_->Scripted;
    game_test::ScriptedKeys& pad_ = rig_->Pad;
    CKeyConfigMap& keys_ = rig_->Keys;
};

TEST_F(GameManagerTest, WithoutInputTitleAndRankingAlternate) {
    Start();
    std::vector<std::int32_t> states{manager_->GetState()};
    for (int i = 0; i < 2200; ++i) {
        Frame();
        if (manager_->GetState() != states.back()) states.push_back(manager_->GetState());
    }
    EXPECT_EQ(states, (std::vector<std::int32_t>{kStateTitle, kStateRanking, kStateTitle}));
    EXPECT_EQ(PlayedTracks(), (std::vector<std::int32_t>{kTrackTitle, kTrackRanking, kTrackTitle}));
    EXPECT_EQ(device_->Plays[1].first & CBgmPlayer::kOptionLoop, 0);  // the ranking tune plays once
    EXPECT_NE(device_->Plays[0].first & CBgmPlayer::kOptionLoop, 0);
    // The demonstration throws, erases and drops by itself; no bomb,
    // level-up or game-over sound outside play.
    // Its planned throws all erase, so the erase sound replaces the throw's.
    EXPECT_GT(played_[3], 0);
    EXPECT_GT(played_[5], 0);
    EXPECT_EQ(played_[0] + played_[2] + played_[4] + played_[6], 0);
}

TEST_F(GameManagerTest, ALostGameEntersItsNameFirstAndSavesTheRanking) {
    Start();
    manager_->RankingTable.Entries[4].Score = 0;  // below it: a score of 0 is not ranked
    for (int i = 0; i < CRankingTable::kEntryCount; ++i) manager_->RankingTable.Entries[i].Score = -1 - i;
    // ENTER in the first step: the game's tune replaces the title's request.
    Press(kGameKeyEnter);
    EXPECT_EQ(manager_->GetState(), kStateReady);
    EXPECT_EQ(played_[0], 1);
    scripted_.Down = {kGameKeyDown};
    for (int i = 0; i < 5000 && manager_->GetState() != kStateGameOverWait; ++i) Frame();
    scripted_.Down.clear();
    ASSERT_EQ(manager_->GetState(), kStateGameOverWait);
    EXPECT_EQ(played_[6], 1);
    Frame();
    Press(kGameKeyEnter);
    ASSERT_EQ(manager_->GetState(), kStateNameEntry);
    Press(kGameKeyX);      // A
    Press(kGameKeyRight);  //
    Press(kGameKeyX);      // B
    Press(kGameKeyEnter);
    EXPECT_EQ(manager_->GetState(), kStateRanking);
    EXPECT_EQ(PlayedTracks(), (std::vector<std::int32_t>{kTrackGame, kTrackNameEntry, kTrackRanking}));
    manager_->SaveFiles();
    const Bytes sav = Decoded("teskar4.sav");
    ASSERT_EQ(sav.size(), 100u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(sav.data()), 8), "AB      ");
    for (int i = 1; i < 5; ++i) {
        std::int32_t score;
        std::memcpy(&score, sav.data() + 20 * i + 12, 4);
        EXPECT_EQ(score, -i) << i;  // the old entries moved one down
    }
}

TEST_F(GameManagerTest, WithNoStateFilesTheDefaultsRunAndAllThreeAreWritten) {
    Start();
    EXPECT_TRUE(manager_->IsSoundOn());
    EXPECT_TRUE(manager_->IsBgmOn());
    manager_->SaveFiles();
    const Bytes dat = Decoded("teskar4.dat");
    const Bytes expected = {21, 0, 3, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                            0,  0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0};
    EXPECT_EQ(dat, expected);
    EXPECT_EQ(Decoded("pad.dat"), (Bytes{4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Decoded("teskar4.sav").size(), 100u);
}

TEST_F(GameManagerTest, SettingsFileIsTakenWholeOrNotAtAll) {
    Bytes words(42);
    for (int i = 0; i < 42; ++i) words[i] = static_cast<std::uint8_t>(100 + i);
    words[36] = 0, words[37] = 0;  // music off
    words[38] = 1, words[39] = 0;  // sound on
    struct Case {
        std::size_t size;
        bool read;
    } const cases[] = {{40, false}, {44, false}, {42, true}};
    for (const Case& c : cases) {
        platform::headless::ResetFileSystem();
        Bytes file = words;
        file.resize(c.size, 7);
        ASSERT_EQ(WritePackedFile("teskar4.dat", file.data(), static_cast<std::uint32_t>(file.size())), kPackedWriteOk);
        manager_ = std::make_unique<CGameManager>();
        Start();
        EXPECT_EQ(manager_->IsBgmOn(), !c.read) << c.size;
        manager_->SaveFiles();
        const Bytes written = Decoded("teskar4.dat");
        if (c.read) EXPECT_EQ(written, words);  // unknown words come back unchanged
        else EXPECT_EQ(written[0], 21) << c.size;
    }
}

TEST_F(GameManagerTest, PadValuesThatNameNoButtonKeepTheirDefault) {
    const std::int32_t values[4] = {7, -1, 300, 0};
    ASSERT_EQ(WritePackedFile("pad.dat", reinterpret_cast<const std::uint8_t*>(values), 16), kPackedWriteOk);
    Start();
    EXPECT_EQ(keys_.GetAssignedKey(kGameKeyX, 1), 7);
    EXPECT_EQ(keys_.GetAssignedKey(kGameKeyZ, 1), 5);
    EXPECT_EQ(keys_.GetAssignedKey(kGameKeyEnter, 1), 6);
    pad_.Down = {7};
    keys_.Poll();
    EXPECT_TRUE(keys_.IsKeyDown(kGameKeyX));
}

TEST_F(GameManagerTest, AFailedSaveKeepsThePreviousFile) {
    Start();
    manager_->SaveFiles();
    const auto before = platform::headless::GetFile("/game/teskar4.dat");
    manager_->SetBgmOn(false);
    platform::InjectFault("MoveFileExA", 3);
    manager_->SaveFiles();
    platform::ClearFaults();
    EXPECT_EQ(platform::headless::GetFile("/game/teskar4.dat"), before);
}

TEST_F(GameManagerTest, MusicSwitchedOffAndOnResumesTheRightTrack) {
    Start();
    Frame();
    ASSERT_EQ(bgm_->GetCurrentTrack(), kTrackTitle);
    // Off while playing, on again: the track starts over at the next step.
    manager_->SetBgmOn(false);
    EXPECT_EQ(bgm_->GetCurrentTrack(), -1);
    Frame();
    manager_->SetBgmOn(true);
    Frame();
    EXPECT_EQ(PlayedTracks(), (std::vector<std::int32_t>{kTrackTitle, kTrackTitle}));

    // A request made while off, then off again with no track current: the
    // request survives and plays when music comes back.
    manager_->SetBgmOn(false);
    manager_->StartRanking();
    Frame();
    manager_->SetBgmOn(true);
    manager_->SetBgmOn(false);
    manager_->SetBgmOn(true);
    Frame();
    EXPECT_EQ(PlayedTracks().back(), kTrackRanking);

    // An out-of-range request never reaches the player.
    const std::size_t plays = device_->Plays.size();
    manager_->MusicRequest = kMusicRequestPending | 9;
    Frame();
    EXPECT_EQ(device_->Plays.size(), plays);
}

TEST_F(GameManagerTest, MusicSwitchedOffAndOnDuringPauseRestartsAfterThePause) {
    Start();
    Press(kGameKeyEnter);
    for (int i = 0; i < 130; ++i) Frame();
    ASSERT_EQ(manager_->GetState(), kStatePlay);
    Press(kGameKeyEnter);
    ASSERT_EQ(manager_->GetState(), kStatePause);
    manager_->SetBgmOn(false);
    manager_->SetBgmOn(true);
    Frame();
    EXPECT_EQ(bgm_->GetCurrentTrack(), -1);  // held while paused
    Press(kGameKeyEnter);
    EXPECT_EQ(bgm_->GetCurrentTrack(), kTrackGame);
}

// The pace of play, driven through the manager's steps. Each case starts a
// game at its level, waits out READY, lays its board (column 3, the
// player's, and a preview row of 2s) and plays its script, one character a
// step:
//   x  throw a 6 into column 3 and suck it back (Z after X in one step):
//      nothing erases and the board stays as it was
//   e  throw a 1 under the 6 of the case's board: 6 + 1 erase, 2 blocks
//   d  down held
//   b  the bomb gauge full, down held
//   .  no key
// and traces each step: R a row was called (by a throw or by down),
// s the board slid, h a row is pending but the board held still, . nothing
// pending.
TEST_F(GameManagerTest, RowsComeByThrowsAndTheBoardHoldsAfterErasesAndTheBomb) {
    const auto repeat = [](const std::string& part, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += part;
        return out;
    };
    struct Case {
        const char* what;
        int level;
        std::vector<const char*> rows;
        int erasedBefore;
        std::string script;
        std::string trace;
        int levelAfter;
    } const cases[] = {
        // 700 at level 1 loses 100 a throw: the 8th throw finds it at 0.
        {"8 throws per row at level 1", 1, {}, 0, repeat("x.", 16),
         repeat(".", 14) + "R" + repeat("s", 7) + repeat(".", 8) + "Rs", 1},
        {"level 7 (100): every second throw", 7, {}, 0, repeat("x.", 4), "..RsssRs", 7},
        {"level 8 (50): every throw", 8, {}, 0, repeat("x.", 3), "RsRsRs", 8},
        {"level 20 (24): every throw", 20, {}, 0, repeat("x.", 3), "RsRsRs", 20},
        // 100 + 100 x 2, less the throw's 100: three more throws to the row.
        {"an erase of 2 at level 7 adds 200", 7, {"...6..."}, 0, "e." + repeat("x.", 3), "......Rh", 7},
        {"an erase of 2 at level 8 adds 100", 8, {"...6..."}, 0, "e.x.", "..Rh", 8},
        // 700 + 700 x 2 capped at 1400, less 100: 13 more throws, the 15th calls.
        {"the timer stops at 1400", 1, {"...6..."}, 0, "e." + repeat("x.", 14), repeat(".", 28) + "Rs", 1},
        // The erase gives the row timer enough for its own throw; the next
        // throw's row waits out the hold counted from the erase.
        {"an erase holds the board 17 steps", 8, {"...6..."}, 0, "e.x" + repeat(".", 15), "..R" + repeat("h", 14) + "s",
         8},
        {"the bomb holds it 64 steps", 1, {"...6..."}, 0, "b" + repeat(".", 64), "R" + repeat("h", 63) + "s", 1},
        // One row at once; the next when the first has slid in and is pushed.
        {"down held", 1, {}, 0, repeat("d", 10), "RsssssssRs", 1},
        {"level 1 rises at 50 erased", 1, {"...6..."}, 48, "e.", "..", 2},
        {"49 erased stay at level 1", 1, {"...6..."}, 47, "e.", "..", 1},
        {"level 7 rises at 350 erased", 7, {"...6..."}, 348, "e.", "..", 8},
        {"one level a step", 1, {"...6..."}, 148, "e.", "..", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager_.reset();  // the old manager takes its effect pools with it
        manager_ = std::make_unique<CGameManager>();
        Start();
        manager_->StartLevel.Value = c.level;
        Press(kGameKeyEnter);
        for (int i = 0; i < 200 && manager_->GetState() != kStatePlay; ++i) Frame();
        ASSERT_EQ(manager_->GetState(), kStatePlay);
        ASSERT_EQ(manager_->ScrollOffset + manager_->PendingScroll, 0);  // the READY rows are in
        CGameManager& m = *manager_;
        game_test::SetRows(m.Board, c.rows);
        for (std::int32_t& p : m.Board.Preview) p = 2;
        m.Player.Column = 3;
        m.Score.Erased.Value = c.erasedBefore;

        std::string trace;
        for (char step : c.script) {
            const int number = step == 'e' ? 1 : 6;
            m.Stock.Reset();
            m.Stock.Push(number);
            m.Player.Held = number;
            if (step == 'b') m.Score.Gauge.Value = CScoreCounter::kFullGauge;
            scripted_.Down.clear();
            if (step == 'x') scripted_.Down = {kGameKeyX, kGameKeyZ};
            if (step == 'e') scripted_.Down = {kGameKeyX};
            if (step == 'd' || step == 'b') scripted_.Down = {kGameKeyDown};
            const int offset = m.ScrollOffset;
            const int inFlight = m.ScrollOffset + m.PendingScroll;
            const bool pushes = offset >= 32;  // a row slid in is pushed first
            Frame();
            ASSERT_EQ(m.GetState(), kStatePlay);
            const bool called = m.ScrollOffset + m.PendingScroll - inFlight + (pushes ? 32 : 0) > 0;
            const bool slid = m.ScrollOffset != (pushes ? 0 : offset);
            trace += called ? 'R' : slid ? 's' : m.PendingScroll > 0 ? 'h' : '.';
        }
        scripted_.Down.clear();
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(m.Level(), c.levelAfter);
    }
}

TEST_F(GameManagerTest, TitleStartLevelCyclesAndReturnsToSeven) {
    Start();
    std::vector<std::int32_t> seen;
    for (int i = 0; i < 4; ++i) {
        Press(kGameKeyLeft);
        seen.push_back(manager_->StartLevel.Value);
    }
    EXPECT_EQ(seen, (std::vector<std::int32_t>{1, 19, 15, 7}));
    Press(kGameKeyRight);
    Press(kGameKeyEnter);
    EXPECT_EQ(manager_->Level(), 15);
    EXPECT_EQ(manager_->Speed[15], 41);
}

}  // namespace
