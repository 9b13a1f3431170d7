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
