#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "sound/sound_factory.h"
#include "sound/sound_stream_factory.h"
#include "sound/wave_stream.h"
#include "sound/wave_sound.h"
#include "sound/wave_stream_sound.h"
#include "../sound_test_support.h"

// The refill thread runs on the real clock; the test moves the mixer on in
// steps and, after each, waits until the thread has answered it. Waits poll
// what the thread does and give up only after a long time, so a loaded
// machine makes the tests slower, never wrong.
namespace sound_test {
namespace {

constexpr int kPatienceMs = 60000;

bool WaitUntil(const std::function<bool()>& done, int ms = kPatienceMs) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// Moves the mix on by `frames` and waits until the refill thread has run a
// whole pass on the new cursors. A pass queries the cursors once or twice
// (to count what played, then to refill), and a query counted after the mix
// sees its cursors, so four more queries hold a complete such pass. A sound
// that is not playing moves no cursor: nothing to wait for.
void Step(CSoundBase& sound, platform::DWORD frames) {
    platform::headless::AdvanceSound(frames);
    const std::uint64_t seen = platform::headless::SoundCursorQueries();
    ASSERT_TRUE(WaitUntil([&] { return platform::headless::SoundCursorQueries() >= seen + 4 || !sound.IsPlaying(); }))
        << "the refill thread did not answer a step";
}

// Moves on in steps of 50 ms, the refill thread answering each.
void Advance(CSoundBase& sound, platform::DWORD frames) {
    while (frames > 0) {
        const platform::DWORD step = std::min<platform::DWORD>(frames, 2205);
        Step(sound, step);
        frames -= step;
    }
}

class StreamSoundTest : public HeadlessSoundTest {
protected:
    KTL::counted_ptr<CSoundBase> Streamed(const std::string& name) {
        auto s = factory_.CreateWaveSound(true);
        EXPECT_EQ(s->Open(name), 0);
        return s;
    }
    std::unique_ptr<WindowApp> app_ = std::make_unique<WindowApp>();
    CSoundFactory factory_;
};

TEST(StreamSoundSizes, RingFirstFillAndThresholdFollowTheByteRate) {
    EXPECT_EQ(CWaveStreamSound::RingSize(44100), 132300u);
    EXPECT_EQ(CWaveStreamSound::FirstFill(44100), 115760u);
    EXPECT_EQ(CWaveStreamSound::RefillThreshold(44100), 22050u);
    EXPECT_EQ(CWaveStreamSound::RingSize(176400), 529200u);
    EXPECT_EQ(CWaveStreamSound::FirstFill(176400), 463048u);
}

TEST_F(StreamSoundTest, ALoopingSoundPlaysOnWithoutAGap) {
    // 0.3 s of 44.1 kHz mono: every output frame is the next sample.
    platform::headless::PutFile("/game/loop.wav", Wave(44100, 1, 16, Ramp16(13230)));
    auto s = Streamed("loop.wav");
    s->SetLooping(true);
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 44100 * 4);  // past the end of the three-second ring
    const auto out = platform::headless::CapturedSound();
    ASSERT_EQ(out.size(), 44100u * 4 * 2);
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        ASSERT_EQ(out[2 * i], static_cast<std::int16_t>(1 + i % 13230)) << "frame " << i;
    }
    EXPECT_TRUE(s->IsPlaying());
    s->Stop();
}

TEST_F(StreamSoundTest, ASoundLongerThanTheRingEndsWithSilenceAndNeverReplays) {
    // 3.5 s, moved on in steps of 1.2 s: no poll lands near the end.
    platform::headless::PutFile("/game/long.wav", Wave(22050, 1, 16, Ramp16(77175)));
    auto s = Streamed("long.wav");
    ASSERT_EQ(s->GetLength(), 3500);
    ASSERT_EQ(s->Play(), 0);
    for (int i = 0; i < 4; ++i) Step(*s, 52920);
    ASSERT_TRUE(WaitUntil([&] { return !s->IsPlaying(); }));
    const auto out = platform::headless::CapturedSound();
    for (std::size_t i = 0; i < out.size() / 2; ++i) {
        const std::int16_t expected = i < 154350 ? static_cast<std::int16_t>(1 + i / 2) : 0;
        ASSERT_EQ(out[2 * i], expected) << "frame " << i;
    }
    EXPECT_EQ(s->GetCurrentPos(), 0);
}

TEST_F(StreamSoundTest, AVeryShortSoundStopsOnceItsBytesHavePlayed) {
    platform::headless::PutFile("/game/blip.wav", Wave(22050, 1, 16, Ramp16(441)));
    platform::headless::PutFile("/game/empty.wav", Wave(22050, 1, 16, {}));
    for (const char* name : {"blip.wav", "empty.wav"}) {
        auto s = Streamed(name);
        ASSERT_EQ(s->Play(), 0) << name;
        Advance(*s, 44100);
        EXPECT_TRUE(WaitUntil([&] { return !s->IsPlaying(); })) << name;
    }
}

TEST_F(StreamSoundTest, An8BitSoundEndsInItsOwnSilence) {
    // 8-bit samples are unsigned: silence is 0x80, which mixes to 0.
    platform::headless::PutFile("/game/b8.wav", Wave(22050, 1, 8, std::vector<std::uint8_t>(2205, 0xC0)));
    auto s = Streamed("b8.wav");
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 44100);
    ASSERT_TRUE(WaitUntil([&] { return !s->IsPlaying(); }));
    const auto out = platform::headless::CapturedSound();
    for (std::size_t i = 0; i < out.size(); ++i) {
        ASSERT_EQ(out[i], i < 8820 ? 0x40 * 256 : 0) << i;
    }
}

TEST_F(StreamSoundTest, AFormatTheMixerCannotPlayFailsPlay) {
    std::vector<std::uint8_t> chunks;
    auto fmt = Fmt(22050, 1, 16);
    fmt[8] = 1;  // byte rate 22049
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", Ramp16(22050));
    platform::headless::PutFile("/game/odd.wav", Riff(chunks));
    auto s = Streamed("odd.wav");
    EXPECT_EQ(s->Play(), 1);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(StreamSoundTest, SwitchingAPlayingStaticSoundToStreamedKeepsItsVolumeFromTheStart) {
    platform::headless::PutFile("/game/m.wav", Wave(22050, 1, 16, Ramp16(22050)));
    auto s = factory_.CreateSound("m.wav");
    ASSERT_EQ(s->SetVolume(-1000), 0);
    ASSERT_EQ(s->Play(), 0);
    static_cast<CWaveSound*>(s.get())->SetStreamMode(true);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetVolume(), -1000);
    const auto states = platform::headless::SoundBufferStates();
    EXPECT_EQ(states.back().bytes, 132300u);
    EXPECT_EQ(states.back().volume, -1000);
    s->Stop();
}

TEST_F(StreamSoundTest, AFailingCursorQueryCountsAsNoMovement) {
    platform::headless::PutFile("/game/f.wav", Wave(22050, 1, 16, Ramp16(88200)));
    auto s = Streamed("f.wav");
    ASSERT_EQ(s->Play(), 0);
    platform::InjectFault("IDirectSoundBuffer::GetCurrentPosition", -1);
    Advance(*s, 4410);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetCurrentPos(), 0);
    platform::ClearFaults();
    Advance(*s, 4410);
    EXPECT_EQ(s->GetCurrentPos(), 200);
    s->Stop();
}

TEST_F(StreamSoundTest, PauseNestsAndStopLeavesAPausedSoundPaused) {
    platform::headless::PutFile("/game/p.wav", Wave(22050, 1, 16, Ramp16(88200)));
    auto s = Streamed("p.wav");
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 4410);
    EXPECT_EQ(s->Pause(), 0);
    EXPECT_EQ(s->Pause(), 0);
    EXPECT_EQ(s->Resume(), 0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Stop(), 0);
    EXPECT_EQ(s->Resume(), 0);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetCurrentPos(), 100);
    // Play on a paused sound starts again from the beginning.
    s->Pause();
    EXPECT_EQ(s->Play(), 0);
    EXPECT_EQ(s->GetCurrentPos(), 0);
    s->Stop();
}

TEST_F(StreamSoundTest, SetCurrentPosRestartsThereOrRefusesAndLeavesTheSoundAsItWas) {
    platform::headless::PutFile("/game/q.wav", Wave(22050, 1, 16, Ramp16(88200)));
    auto s = Streamed("q.wav");
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 2205);
    EXPECT_EQ(s->SetCurrentPos(1500), 0);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetCurrentPos(), 1500);
    platform::headless::ClearCapturedSound();
    platform::headless::AdvanceSound(2);
    EXPECT_EQ(platform::headless::CapturedSound()[0], static_cast<std::int16_t>(1 + 33075));
    EXPECT_EQ(s->SetCurrentPos(4000), 2);
    EXPECT_EQ(s->SetCurrentPos(-1), 1);
    EXPECT_TRUE(s->IsPlaying());
    // Paused: the new position waits for Resume.
    s->Pause();
    EXPECT_EQ(s->SetCurrentPos(500), 0);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Resume(), 0);
    platform::headless::ClearCapturedSound();
    platform::headless::AdvanceSound(2);
    EXPECT_EQ(platform::headless::CapturedSound()[0], static_cast<std::int16_t>(1 + 11025));
    s->Stop();
}

TEST_F(StreamSoundTest, ARefusedSetCurrentPosWhilePlayingLeavesTheRefillGoingOn) {
    // 8 s: the ring, filled 2.625 s ahead at the start, must be refilled
    // to play on from 0.1 s to 3.1 s.
    platform::headless::PutFile("/game/r.wav", Wave(22050, 1, 16, Ramp16(176400)));
    auto s = Streamed("r.wav");
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 4410);
    EXPECT_EQ(s->SetCurrentPos(8000), 2);
    platform::headless::ClearCapturedSound();
    Step(*s, 2205);
    ASSERT_FALSE(HasFatalFailure()) << "no refill thread after the refusal";
    Advance(*s, 44100 * 3 - 2205);
    const auto out = platform::headless::CapturedSound();
    ASSERT_EQ(out.size(), 44100u * 3 * 2);
    for (std::size_t i = 0; i < out.size() / 2; i += 2) {
        ASSERT_EQ(out[2 * i], static_cast<std::int16_t>(1 + 2205 + i / 2)) << "frame " << i;
    }
    s->Stop();
}

// A PCM stream whose next seek away from 0, once armed, moves the mix on by
// a second (a refill is then due) and waits a while before it returns, so a
// refill pass has time to run into the sound's lock meanwhile.
class SlowSeekStream : public CWaveStream {
public:
    explicit SlowSeekStream(std::atomic<bool>& armed) : armed_(armed) {}
    int SetCurrentPos(int ms) override {
        const int result = CWaveStream::SetCurrentPos(ms);
        if (ms != 0 && armed_.exchange(false)) {
            platform::headless::AdvanceSound(44100);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
        return result;
    }

private:
    std::atomic<bool>& armed_;
};

class SlowSeekFactory : public CSoundStreamFactory {
public:
    KTL::counted_ptr<CSoundStreamBase> CreateStream(const std::string& fileName) override {
        auto* stream = new SlowSeekStream(armed);
        EXPECT_EQ(stream->Open(("C:\\game\\" + fileName).c_str()), 0);
        KTL::counted_ptr<CSoundStreamBase> result;
        result.attach(stream);
        return result;
    }
    std::atomic<bool> armed{false};
};

TEST_F(StreamSoundTest, SetCurrentPosWhilePlayingStartsAtThePositionEvenWhenTheSeekIsSlow) {
    platform::headless::PutFile("/game/slow.wav", Wave(22050, 1, 16, Ramp16(88200)));
    auto* slow = new SlowSeekFactory;
    KTL::counted_ptr<CSoundStreamFactory> owner;
    owner.attach(slow);
    factory_.GetSoundParameter()->SetStreamFactory(owner);
    auto s = Streamed("slow.wav");
    ASSERT_EQ(s->Play(), 0);
    Advance(*s, 2205);
    slow->armed = true;
    ASSERT_EQ(s->SetCurrentPos(1500), 0);
    EXPECT_FALSE(slow->armed);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->GetCurrentPos(), 1500);
    platform::headless::ClearCapturedSound();
    platform::headless::AdvanceSound(2);
    // Sample 33075 of the ramp (1.5 s at 22050 Hz) is the first one heard.
    EXPECT_EQ(platform::headless::CapturedSound()[0], static_cast<std::int16_t>(1 + 33075));
    s->Stop();
}

TEST_F(StreamSoundTest, VolumeSetBeforePlayReachesTheRingAndUnreadableFilesDoNotPlay) {
    platform::headless::PutFile("/game/v.wav", Wave(22050, 1, 16, Ramp16(22050)));
    auto s = Streamed("v.wav");
    EXPECT_EQ(s->SetVolume(-2000), 0);
    EXPECT_EQ(s->SetVolume(5), -1);
    EXPECT_EQ(s->GetVolume(), -2000);
    ASSERT_EQ(s->Play(), 0);
    EXPECT_EQ(platform::headless::SoundBufferStates().back().volume, -2000);
    s->Stop();
    auto missing = Streamed("missing.wav");
    EXPECT_EQ(missing->Play(), 1);
    EXPECT_EQ(missing->GetLength(), -1);
}

TEST_F(StreamSoundTest, CallsFromAnotherThreadDuringStopDoNotDeadlock) {
    platform::headless::PutFile("/game/c.wav", Wave(22050, 1, 16, Ramp16(22050)));
    auto s = Streamed("c.wav");
    std::atomic<bool> done{false};
    std::thread poller([&] {
        while (!done) {
            s->IsPlaying();
            s->GetCurrentPos();
        }
    });
    for (int i = 0; i < 20; ++i) {
        ASSERT_EQ(s->Play(), 0);
        platform::headless::AdvanceSound(100);
        EXPECT_EQ(s->Stop(), 0);
    }
    done = true;
    poller.join();
}

}  // namespace
}  // namespace sound_test
