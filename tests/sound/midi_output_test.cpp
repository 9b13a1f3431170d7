#include <algorithm>
#include <cstdio>

#include "platform/midi/headless/midi_event_recorder.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"
#include "platform/midi/midi_test_files.h"
#include "platform/window/message_queue.h"
#include "sound/midi_output_dm.h"
#include "sound/midi_output_mci.h"
#include "sound/sound_factory.h"
#include "sound_test_support.h"

namespace sound_test {
namespace {

using platform::headless::AdvanceSound;
using platform::headless::RecordedMidiEvents;

constexpr platform::DWORD kFramesPerMs = 441;  // per 10 ms: 44100 Hz

void AdvanceMs(int ms) { AdvanceSound(static_cast<platform::DWORD>(ms) * kFramesPerMs / 10); }

void Pump() {
    platform::MSG msg;
    while (platform::PeekMessageA(&msg, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessageA(&msg);
}

class MidiOutputTest : public HeadlessSoundTest {
protected:
    void SetUp() override {
        HeadlessSoundTest::SetUp();
        platform::headless::ClearRecordedMidiEvents();
        platform::headless::PutFile("/game/bgm/song.mid", midi_test::TempoChangeSong());
        platform::headless::PutFile("/game/bgm/long.mid", midi_test::ThreeMinuteSong());
    }
    std::unique_ptr<WindowApp> app_ = std::make_unique<WindowApp>();
};

// Channel messages since the last silencing (a stop or a seek).
std::vector<int> SentSinceSilence() {
    std::vector<int> sent;
    for (const auto& e : RecordedMidiEvents()) {
        if (e.status == 0xFF) sent.clear();
        else sent.push_back((e.status << 16) | (e.data1 << 8) | e.data2);
    }
    return sent;
}

TEST_F(MidiOutputTest, MciLengthPositionAndTheEndThroughTheMessagePump) {
    CMIDIOutputMCI midi;
    ASSERT_EQ(midi.Open("C:\\game\\bgm\\song.mid"), 0);
    EXPECT_EQ(midi.GetFileName(), "C:\\game\\bgm\\song.mid") << "a file on disk plays in place";
    EXPECT_EQ(midi.GetLength(), -1) << "the sequencer opens with the first play";
    ASSERT_EQ(midi.Play(), 0);
    EXPECT_EQ(midi.GetLength(), 2500) << "by the tempo map, not at 120 bpm throughout";
    AdvanceMs(1250);
    EXPECT_EQ(midi.GetCurrentPos(), 1250);
    // The note off of the first note comes at 500 ms, sample exact.
    const auto events = RecordedMidiEvents();
    auto off = std::find_if(events.begin(), events.end(), [](const auto& e) { return e.status == 0x80; });
    ASSERT_NE(off, events.end());
    EXPECT_EQ(off->frame, 22050u);

    AdvanceMs(1300);
    EXPECT_TRUE(midi.IsPlaying()) << "the end is a message, handled by the pump";
    Pump();
    EXPECT_FALSE(midi.IsPlaying());
    EXPECT_EQ(midi.GetPauseCount(), 1);
    EXPECT_EQ(midi.GetSavedPosition(), 2500);
    EXPECT_EQ(midi.Resume(), 0) << "plays on from the end";
    EXPECT_TRUE(midi.IsPlaying());
    AdvanceMs(10);
    Pump();
    EXPECT_FALSE(midi.IsPlaying()) << "and finishes at once";
}

TEST_F(MidiOutputTest, MciLoopsFromTheStartAndIgnoresOtherDevicesNotices) {
    CMIDIOutputMCI midi;
    ASSERT_EQ(midi.Open("C:\\game\\bgm\\song.mid"), 0);
    midi.SetLooping(true);
    ASSERT_EQ(midi.Play(), 0);
    // Another device's end and an aborted play pass this output by.
    EXPECT_EQ(midi.WndProc(nullptr, platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, midi.GetDeviceId() + 1), 0);
    EXPECT_EQ(midi.WndProc(nullptr, platform::MM_MCINOTIFY, platform::MCI_NOTIFY_ABORTED, midi.GetDeviceId()), 0);
    AdvanceMs(2600);
    Pump();
    EXPECT_TRUE(midi.IsPlaying());
    AdvanceMs(300);
    EXPECT_EQ(midi.GetCurrentPos(), 300) << "from the beginning again";
}

TEST_F(MidiOutputTest, MciSeekChasesTheChannelSetupAndPauseNests) {
    CMIDIOutputMCI midi;
    ASSERT_EQ(midi.Open("C:\\game\\bgm\\song.mid"), 0);
    EXPECT_EQ(midi.SetCurrentPos(100), -1) << "no sequencer yet";
    ASSERT_EQ(midi.Play(), 0);
    AdvanceMs(200);
    ASSERT_EQ(midi.SetCurrentPos(1200), 0);
    EXPECT_TRUE(midi.IsPlaying());
    // Program, volume, the SysEx message and the bend are sent again, no
    // note is.
    EXPECT_EQ(SentSinceSilence(), (std::vector<int>{0xC00500, 0xB00764, 0xF00000, 0xE00050}));
    AdvanceMs(100);
    EXPECT_EQ(midi.GetCurrentPos(), 1300);

    EXPECT_EQ(midi.Pause(), 0);
    EXPECT_EQ(midi.GetSavedPosition(), 1300);
    EXPECT_EQ(midi.Pause(), 0);
    EXPECT_EQ(midi.Resume(), 0);
    EXPECT_FALSE(midi.IsPlaying()) << "one Resume per Pause";
    // Moving a stopped piece moves the sequencer, but Resume goes back to
    // where the stop left it.
    ASSERT_EQ(midi.SetCurrentPos(2000), 0);
    EXPECT_EQ(midi.GetCurrentPos(), 2000);
    EXPECT_EQ(midi.Resume(), 0);
    EXPECT_TRUE(midi.IsPlaying());
    EXPECT_EQ(midi.GetCurrentPos(), 1300);
    EXPECT_EQ(midi.SetVolume(-100), -1);
    EXPECT_EQ(midi.GetVolume(), 0);
}

// A file from a memory block goes to a "TBI" temporary file for the
// sequencer; Close closes the sequencer first and then deletes the copy,
// and a sequencer that will not close keeps it.
TEST_F(MidiOutputTest, MciTemporaryCopyIsWrittenAndDeletedAfterTheSequencerCloses) {
    const auto song = midi_test::TempoChangeSong();
    char name[64];
    std::snprintf(name, sizeof name, "!%lx,%x", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(song.data())),
                  static_cast<unsigned>(song.size()));
    CMIDIOutputMCI midi;
    ASSERT_EQ(midi.Open(name), 0);
    std::string temporary = midi.GetFileName();
    ASSERT_NE(temporary.find("TBI"), std::string::npos) << temporary;
    std::string path = temporary.substr(2);
    std::replace(path.begin(), path.end(), '\\', '/');
    EXPECT_EQ(platform::headless::GetFile(path), song);
    ASSERT_EQ(midi.Play(), 0);
    EXPECT_EQ(midi.GetLength(), 2500);

    platform::InjectFault("mciSendCommand(MCI_CLOSE)");
    EXPECT_EQ(midi.Close(), 1);
    EXPECT_TRUE(platform::headless::FileExists(path)) << "the sequencer still reads it";
    EXPECT_EQ(midi.Close(), 0);
    EXPECT_FALSE(platform::headless::FileExists(path));
    EXPECT_EQ(midi.GetDeviceId(), -1);
}

CMIDIOutputDM* AsDirectMusic(CSound& sound) { return dynamic_cast<CMIDIOutputDM*>(sound.get()); }

TEST_F(MidiOutputTest, DirectMusicTimesComeFromTheFilesTempoMap) {
    CSoundFactory factory;
    CSound song, longSong;
    ASSERT_EQ(song.Load("bgm\\song.mid"), 0);
    ASSERT_EQ(longSong.Load("bgm\\long.MID"), 0);
    ASSERT_EQ(song->GetType(), SOUND_TYPE_MIDI_DM);
    EXPECT_EQ(song->GetLength(), 2500) << "not the 120 bpm reading of 480 ticks (2500 here by the map)";
    EXPECT_EQ(longSong->GetLength(), 180000);
    EXPECT_EQ(song->GetCurrentPos(), -2) << "not playing";

    // The 120 s place of a 180 s piece of 276480 music-time units.
    ASSERT_EQ(longSong->Play(), 0);
    AdvanceMs(500);
    ASSERT_EQ(longSong->SetCurrentPos(120000), 0);
    EXPECT_EQ(AsDirectMusic(longSong)->GetSavedSeek(), 184320);
    EXPECT_TRUE(longSong->IsPlaying());
    EXPECT_EQ(longSong->GetCurrentPos(), 120000);
    AdvanceMs(1000);
    EXPECT_EQ(longSong->GetCurrentPos(), 121000);

    // Looping repeats and the position wraps with each repeat; without it
    // the piece stops at its end.
    song->SetLooping(true);
    ASSERT_EQ(song->Play(), 0);
    AdvanceMs(2500 + 700);
    EXPECT_TRUE(song->IsPlaying());
    EXPECT_NEAR(song->GetCurrentPos(), 700, 1) << "music time holds 1/8 tick here";
    song->SetLooping(false);
    ASSERT_EQ(song->Play(), 0);
    AdvanceMs(2600);
    EXPECT_FALSE(song->IsPlaying());
}

// A piece that ended by itself leaves its segment state behind (Stop lets go
// of a state only while it plays); playing it again must not drop that state
// with the sequencer it holds.
TEST_F(MidiOutputTest, DirectMusicReplayOfAFinishedPieceKeepsOneSequencer) {
    CSoundFactory factory;
    CSound song;
    ASSERT_EQ(song.Load("bgm\\song.mid"), 0);
    ASSERT_EQ(song->GetType(), SOUND_TYPE_MIDI_DM);
    for (int play = 0; play < 4; ++play) {
        SCOPED_TRACE(play);
        ASSERT_EQ(song->Play(), 0);
        EXPECT_TRUE(song->IsPlaying());
        AdvanceMs(2600);  // past its 2500 ms end
        EXPECT_FALSE(song->IsPlaying());
    }
    EXPECT_EQ(platform::LiveMidiSequencers(), 1);
    song.release();
    EXPECT_EQ(platform::LiveMidiSequencers(), 0);
}

// The factory's DirectMusic sounds share one performance, and it plays every
// piece through one synthesiser loaded when the device was made: switching
// pieces, over and over, makes no synthesiser and no sequencer. A piece played
// over another takes its place; the replaced one keeps where it was left, and
// stopping it leaves the new one playing.
TEST_F(MidiOutputTest, DirectMusicPiecesTakeTurnsOnTheOneSynthesiser) {
    CSoundFactory factory;
    const std::uint64_t madeBefore = platform::MidiSynthsMade();
    CSound song, longSong;
    ASSERT_EQ(song.Load("bgm\\song.mid"), 0);
    ASSERT_EQ(longSong.Load("bgm\\long.mid"), 0);
    ASSERT_EQ(song->GetType(), SOUND_TYPE_MIDI_DM);
    EXPECT_EQ(platform::MidiSynthsMade(), madeBefore + 1) << "loaded once, with the device";
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        ASSERT_EQ(longSong->Play(), 0);
        AdvanceMs(300);
        ASSERT_EQ(song->Play(), 0);
        EXPECT_FALSE(longSong->IsPlaying());
        EXPECT_TRUE(song->IsPlaying());
        EXPECT_EQ(longSong->GetCurrentPos(), 300) << "where it was left";
        EXPECT_EQ(longSong->Stop(), 0);
        EXPECT_TRUE(song->IsPlaying()) << "stopping the replaced piece stops nothing";
        AdvanceMs(100);
        // The synthesiser now hears the short piece's programme (5), not the
        // long one's (1).
        const std::vector<int> sent = SentSinceSilence();
        EXPECT_NE(std::find(sent.begin(), sent.end(), 0xC00500), sent.end());
        EXPECT_EQ(std::find(sent.begin(), sent.end(), 0xC00100), sent.end());
        AdvanceMs(2500);  // the short piece ends by itself
        EXPECT_FALSE(song->IsPlaying());
        EXPECT_EQ(platform::LiveMidiSynths(), 1);
        EXPECT_EQ(platform::LiveMidiSequencers(), 1);
    }
    EXPECT_EQ(platform::MidiSynthsMade(), madeBefore + 1) << "no play loads instruments";
    song.release();
    longSong.release();
    EXPECT_EQ(platform::LiveMidiSynths(), 0) << "gone with the device";
    EXPECT_EQ(platform::LiveMidiSequencers(), 0);
}

TEST_F(MidiOutputTest, DirectMusicReportsFailedVolumesAndLengths) {
    CSoundFactory factory;
    CSound song;
    ASSERT_EQ(song.Load("bgm\\song.mid"), 0);
    EXPECT_EQ(song->SetVolume(-1500), 0);
    EXPECT_EQ(song->GetVolume(), -1500);
    platform::InjectFault("IDirectMusicPerformance::SetGlobalParam");
    EXPECT_EQ(song->SetVolume(-300), 1);
    EXPECT_EQ(song->GetVolume(), -1500);
    EXPECT_EQ(song->SetVolume(-30000), 1) << "below the performance's range";

    ASSERT_EQ(song->Play(), 0);
    platform::InjectFault("IDirectMusicSegment::GetLength");
    EXPECT_EQ(song->GetLength(), -3);
    platform::InjectFault("IDirectMusicSegment::GetLength");
    EXPECT_EQ(song->SetCurrentPos(1000), -2) << "no length to divide by";
    EXPECT_TRUE(song->IsPlaying()) << "and the piece was left alone";
    platform::InjectFault("IDirectMusicSegment::MusicToReferenceTime");
    EXPECT_EQ(song->GetCurrentPos(), -4);
    EXPECT_EQ(song->Close(), 0);
    EXPECT_EQ(song->Close(), 0);
    EXPECT_EQ(song->GetLength(), -2);
}

TEST_F(MidiOutputTest, TheFactoryMakesMidiSoundsInItsOrderOfKinds) {
    CSoundFactory factory;
    CSound sound;
    struct Case {
        int first, second;
        const char* name;
        int type;
    } cases[] = {
        {2, 1, "bgm\\song.mid", SOUND_TYPE_MIDI_DM},
        {1, 2, "bgm\\song.mid", SOUND_TYPE_MIDI_MCI},
        {2, 1, "bgm\\none.mid", SOUND_TYPE_NULL},
        {1, 2, "bgm\\none.mid", SOUND_TYPE_NULL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        factory.SetMIDIPriority(c.first, c.second);
        sound.Load(c.name);
        EXPECT_EQ(sound->GetType(), c.type);
        EXPECT_EQ(factory.GetDirectMusic() != nullptr, c.type == SOUND_TYPE_MIDI_DM);
    }
    sound.release();
    EXPECT_EQ(factory.GetDirectMusic(), nullptr) << "gone with its last sound";
}

}  // namespace
}  // namespace sound_test
