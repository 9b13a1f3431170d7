/*
 * Tests the software mixer behind the emulated DirectSound interface on the headless backend.
 * Buffers are made through the device, filled with Lock and Unlock, and started with Play.
 * AdvanceSound mixes the given number of output frames into a capture of 16-bit stereo samples at
 * 44.1 kHz, which CapturedSound returns, while SoundBufferStates exposes the buffers' bytes. The
 * tests cover sample conversion, mixing with clamping, decibel gain and pan, resampling by
 * frequency, cursor movement and rounding, two-part locks, duplicates, lost buffers, focus muting,
 * format checks and injected device failures.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/sound/direct_sound.h"
#include "platform/sound/headless/sound_capture.h"
#include "platform/sound/sound_mixer.h"

namespace {

using namespace platform;

// Builds a PCM format with the derived fields filled in: 44100 Hz stereo 16-bit gives nBlockAlign
// 4 and nAvgBytesPerSec 176400.
WAVEFORMATEX Pcm(DWORD rate, WORD channels, WORD bits) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = channels;
    f.nSamplesPerSec = rate;
    f.wBitsPerSample = bits;
    f.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    f.nAvgBytesPerSec = rate * f.nBlockAlign;
    return f;
}

// A device with a cooperative window that is not the active one, so only
// global-focus buffers are heard unless a test says otherwise.
class MixerTest : public ::testing::Test {
protected:
    // Each test starts on the headless backend with an empty capture and no faults;
    // SetCooperativeLevel needs Initialize first, as the device test shows.
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        ClearFaults();
        headless::ClearCapturedSound();
        ASSERT_EQ(CreateDirectSoundInstance(&ds_), S_OK);
        ASSERT_EQ(ds_->Initialize(nullptr), DS_OK);
        ASSERT_EQ(ds_->SetCooperativeLevel(reinterpret_cast<HWND>(0x4321), DSSCL_NORMAL), DS_OK);
    }
    // Buffers are released before the device that made them.
    void TearDown() override {
        for (auto* b : buffers_) b->Release();
        ds_->Release();
        ClearFaults();
    }

    // Defaults to the volume, pan and frequency controls plus global focus, so the buffer is heard
    // despite the inactive window; a failed creation is reported and not recorded for release.
    IDirectSoundBuffer* Make(const WAVEFORMATEX& format, DWORD bytes,
                             DWORD flags = DSBCAPS_CTRLVOLUME | DSBCAPS_CTRLPAN | DSBCAPS_CTRLFREQUENCY |
                                           DSBCAPS_GLOBALFOCUS) {
        DSBUFFERDESC desc{20, flags, bytes, 0, &format};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DS_OK);
        if (b) buffers_.push_back(b);
        return b;
    }
    // Lock may split the range at the end of the buffer, so the first n1 bytes go to p1 and the
    // rest to p2.
    static void Fill(IDirectSoundBuffer* b, const std::vector<BYTE>& bytes, DWORD offset = 0) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        DWORD n1 = 0, n2 = 0;
        ASSERT_EQ(b->Lock(offset, static_cast<DWORD>(bytes.size()), &p1, &n1, &p2, &n2, 0), DS_OK);
        std::memcpy(p1, bytes.data(), n1);
        if (n2) std::memcpy(p2, bytes.data() + n1, n2);
        ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    }
    // Copies the samples' bytes in host order, two bytes per sample.
    static std::vector<BYTE> Samples16(const std::vector<std::int16_t>& s) {
        std::vector<BYTE> v(s.size() * 2);
        std::memcpy(v.data(), s.data(), v.size());
        return v;
    }
    // Returns only the play cursor, in bytes.
    static DWORD Play(IDirectSoundBuffer* b) {
        DWORD play = 0, write = 0;
        b->GetCurrentPosition(&play, &write);
        return play;
    }

    IDirectSound* ds_ = nullptr;
    std::vector<IDirectSoundBuffer*> buffers_;
};

TEST_F(MixerTest, EqualRateCopiesSamplesAndMonoGoesToBothSides) {
    auto* stereo = Make(Pcm(44100, 2, 16), 16);
    Fill(stereo, Samples16({100, -200, 300, -400, 500, -600, 700, -800}));
    auto* mono8 = Make(Pcm(44100, 1, 8), 4);
    // 8-bit samples are unsigned around 0x80 and become (byte - 0x80) * 256: 0x81 gives 256, 0x7F
    // gives -256 and 0xFF gives 32512. A mono sample is added to both sides.
    Fill(mono8, {0x80, 0x81, 0x7F, 0xFF});
    stereo->Play(0, 0, 0);
    mono8->Play(0, 0, 0);
    // Six output frames: four carry data and the last two are silence after both one-shot buffers
    // have ended.
    headless::AdvanceSound(6);
    // Sums saturate: 700 + 32512 = 33212 exceeds 32767 and is clamped, while -800 + 32512 = 31712
    // fits.
    const std::vector<std::int16_t> expected = {100,        -200,       300 + 256, -400 + 256, 500 - 256, -600 - 256,
                                                32767 /* clamped */, -800 + 32512, 0,        0,          0,         0};
    EXPECT_EQ(headless::CapturedSound(), expected);
    // One-shot buffers stop at their end and rewind.
    DWORD status = 99;
    stereo->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(Play(stereo), 0u);
}

TEST_F(MixerTest, VolumeAndPanScaleByExactDecibels) {
    // GainOfLevel maps hundredths of a decibel to a gain in 16.16 fixed point, with 65536 as unity
    // and -10000 as silence.
    EXPECT_EQ(GainOfLevel(0), 65536);
    EXPECT_EQ(GainOfLevel(-2000), 6554);   // -20 dB: a tenth
    EXPECT_EQ(GainOfLevel(-602), 32770);   // -6.02 dB: about a half
    EXPECT_EQ(GainOfLevel(-10000), 0);

    struct Case {
        LONG volume, pan;
        LONG leftLevel, rightLevel;
    };
    // Volume applies to both sides, and a positive pan attenuates the left by its amount, a
    // negative one the right, added to the volume: volume -600 with pan 600 gives left -1200 and
    // right -600.
    const Case cases[] = {
        {0, 0, 0, 0},          {-2000, 0, -2000, -2000}, {0, 1000, -1000, 0},
        {0, -3000, 0, -3000},  {-600, 600, -1200, -600}, {-10000, 0, -10000, -10000},
        {0, 10000, -10000, 0},
    };
    for (const Case& c : cases) {
        headless::ClearCapturedSound();
        auto* b = Make(Pcm(44100, 2, 16), 4);
        Fill(b, Samples16({20000, -12345}));
        ASSERT_EQ(b->SetVolume(c.volume), DS_OK);
        ASSERT_EQ(b->SetPan(c.pan), DS_OK);
        b->Play(0, 0, 0);
        headless::AdvanceSound(1);
        const auto out = headless::CapturedSound();
        // Each output is the sample times the gain shifted down 16 bits: 20000 * 6554 >> 16 = 2000
        // at -20 dB.
        EXPECT_EQ(out[0], static_cast<std::int16_t>((20000LL * GainOfLevel(c.leftLevel)) >> 16))
            << c.volume << " " << c.pan;
        EXPECT_EQ(out[1], static_cast<std::int16_t>((-12345LL * GainOfLevel(c.rightLevel)) >> 16))
            << c.volume << " " << c.pan;
    }
}

TEST_F(MixerTest, ControlsNeedTheirCapsAndRangesAreChecked) {
    // Only DSBCAPS_CTRLVOLUME is set, so the pan and frequency calls return DSERR_CONTROLUNAVAIL,
    // and volumes above 0 or below -10000 are refused.
    auto* plain = Make(Pcm(22050, 1, 16), 100, DSBCAPS_CTRLVOLUME);
    EXPECT_EQ(plain->SetPan(0), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetFrequency(22050), DSERR_CONTROLUNAVAIL);
    EXPECT_EQ(plain->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_EQ(plain->SetVolume(-10001), DSERR_INVALIDPARAM);
    auto* all = Make(Pcm(22050, 1, 16), 100);
    // 99 and 200001 Hz lie outside the accepted range; DSBFREQUENCY_ORIGINAL selects the format's
    // own rate, read back as 22050.
    EXPECT_EQ(all->SetFrequency(99), DSERR_INVALIDPARAM);
    EXPECT_EQ(all->SetFrequency(200001), DSERR_INVALIDPARAM);
    EXPECT_EQ(all->SetFrequency(DSBFREQUENCY_ORIGINAL), DS_OK);
    DWORD f = 0;
    all->GetFrequency(&f);
    EXPECT_EQ(f, 22050u);
}

TEST_F(MixerTest, FrequencyStepsThroughTheSourceInFixedPoint) {
    // 22050 Hz played at 44.1 kHz: every source frame twice; raised to
    // 88200 Hz: every other one.
    auto* b = Make(Pcm(22050, 1, 16), 16);
    Fill(b, Samples16({1, 2, 3, 4, 5, 6, 7, 8}));
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Four output frames advance the source by half a frame each, ending at source frame 2 (value
    // 3).
    headless::AdvanceSound(4);
    ASSERT_EQ(b->SetFrequency(88200), DS_OK);
    // At 88200 Hz the step is two frames: values 3, 5 and 7, then frame 8 wraps to frame 0 (value
    // 1), leaving the cursor at frame 2.
    headless::AdvanceSound(4);
    const std::vector<std::int16_t> expected = {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 5, 5, 7, 7, 1, 1};
    EXPECT_EQ(headless::CapturedSound(), expected);
    EXPECT_EQ(Play(b), 2u * 2);  // wrapped once, now at frame 2
}

TEST_F(MixerTest, LoopingWrapsAndOneShotEndsWithSilence) {
    auto* loop = Make(Pcm(44100, 1, 16), 6);
    Fill(loop, Samples16({10, 20, 30}));
    loop->Play(0, 0, DSBPLAY_LOOPING);
    // Three frames looped over seven output frames give 10, 20, 30 twice and then 10 again,
    // leaving the cursor at frame 1, byte 2.
    headless::AdvanceSound(7);
    auto out = headless::CapturedSound();
    std::vector<std::int16_t> left;
    for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    EXPECT_EQ(left, (std::vector<std::int16_t>{10, 20, 30, 10, 20, 30, 10}));
    DWORD status = 0;
    loop->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_EQ(Play(loop), 2u);
}

TEST_F(MixerTest, CursorsMoveExactlyAndTheWriteCursorLeadsByOnePeriod) {
    const DWORD bytes = 44100 * 4;  // one second, 16-bit stereo
    auto* b = Make(Pcm(44100, 2, 16), bytes);
    DWORD play = 1, write = 1;
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    // Before playing, the write cursor already leads the play cursor by kMixerPeriodFrames frames
    // of 4 bytes each.
    EXPECT_EQ(write, kMixerPeriodFrames * 4);
    b->Play(0, 0, DSBPLAY_LOOPING);
    headless::AdvanceSound(1000);
    b->GetCurrentPosition(&play, &write);
    // 1000 frames of 4 bytes move the play cursor exactly 4000 bytes.
    EXPECT_EQ(play, 4000u);
    EXPECT_EQ(write, 4000u + kMixerPeriodFrames * 4);
    // 43000 more frames bring the total to 44000 frames, or 176000 bytes, which is 400 short of
    // the one-second buffer.
    headless::AdvanceSound(44100 - 1000 - 100);
    b->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, bytes - 400);
    EXPECT_EQ(write, (bytes - 400 + kMixerPeriodFrames * 4) % bytes);  // wraps, frame-aligned
}

TEST_F(MixerTest, PositionsRoundDownToWholeSamplesAndPartialBlocksAreNeverPlayed) {
    // 10 ms of 22050 Hz mono 16-bit is 441 bytes: 220 whole samples.
    auto* b = Make(Pcm(22050, 1, 16), 441);
    std::vector<BYTE> data(441, 0x11);
    data[440] = 0x7F;  // the odd byte, never part of a sample
    Fill(b, data);
    // 3 rounds down to the start of sample 1, byte 2.
    ASSERT_EQ(b->SetCurrentPosition(3), DS_OK);
    EXPECT_EQ(Play(b), 2u);
    // After setting 440, the end of the 220 whole samples, the cursor reads 0, while 441 is
    // refused outright.
    ASSERT_EQ(b->SetCurrentPosition(440), DS_OK);
    EXPECT_EQ(Play(b), 0u);
    EXPECT_EQ(b->SetCurrentPosition(441), DSERR_INVALIDPARAM);
    // Starting at byte 436 leaves two whole samples before the odd byte; out[0] to out[7] hold
    // them as four stereo frames, and from out[8] on everything must be zero, so byte 440 is never
    // mixed.
    b->SetCurrentPosition(436);
    b->Play(0, 0, 0);
    headless::AdvanceSound(8);
    const auto out = headless::CapturedSound();
    // Samples 218 and 219, each twice at 44.1 kHz, then silence.
    EXPECT_EQ(out[0], 0x1111);
    EXPECT_EQ(out[6], 0x1111);
    for (std::size_t i = 8; i < out.size(); ++i) EXPECT_EQ(out[i], 0) << i;
}

TEST_F(MixerTest, TwoPartLockWrapsAndWritesBackOnUnlock) {
    auto* b = Make(Pcm(44100, 1, 8), 8);
    void* p1 = nullptr;
    void* p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Five bytes from offset 6 in an 8-byte buffer: bytes 6 and 7 form the first part, then bytes
    // 0 to 2 from the start.
    ASSERT_EQ(b->Lock(6, 5, &p1, &n1, &p2, &n2, 0), DS_OK);
    EXPECT_EQ(n1, 2u);
    EXPECT_EQ(n2, 3u);
    std::memset(p1, 0x01, n1);
    std::memset(p2, 0x02, n2);
    // Nothing reaches the buffer before Unlock.
    EXPECT_EQ(headless::SoundBufferStates().back().data, std::vector<BYTE>(8, 0x80));
    ASSERT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
    // The 8-bit buffer began as silence, 0x80, which bytes 3 to 5 still hold.
    EXPECT_EQ(headless::SoundBufferStates().back().data,
              (std::vector<BYTE>{0x02, 0x02, 0x02, 0x80, 0x80, 0x80, 0x01, 0x01}));
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DSERR_INVALIDPARAM);  // not locked any more

    struct Case {
        DWORD offset, bytes;
    };
    // Offset 8 is past the end, a zero length needs DSBLOCK_ENTIREBUFFER, and 9 bytes exceed the
    // buffer.
    for (Case c : {Case{8, 1}, Case{0, 0}, Case{0, 9}}) {
        EXPECT_EQ(b->Lock(c.offset, c.bytes, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << c.offset << " " << c.bytes;
    }
    // With DSBLOCK_ENTIREBUFFER an offset and length of 0 are accepted, and all 8 bytes come back
    // in the first part.
    ASSERT_EQ(b->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER), DS_OK);
    EXPECT_EQ(n1, 8u);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(b->Unlock(p1, n1, p2, n2), DS_OK);
}

TEST_F(MixerTest, NewBuffersAreSilenceIn8And16Bit) {
    auto* b8 = Make(Pcm(11025, 2, 8), 64);
    auto* b16 = Make(Pcm(11025, 2, 16), 64);
    const auto states = headless::SoundBufferStates();
    // 8-bit silence is 0x80 and 16-bit silence is 0; both must mix to zero output.
    EXPECT_EQ(states[states.size() - 2].data, std::vector<BYTE>(64, 0x80));
    EXPECT_EQ(states.back().data, std::vector<BYTE>(64, 0x00));
    b8->Play(0, 0, DSBPLAY_LOOPING);
    b16->Play(0, 0, DSBPLAY_LOOPING);
    headless::AdvanceSound(100);
    for (std::int16_t s : headless::CapturedSound()) ASSERT_EQ(s, 0);
}

TEST_F(MixerTest, DuplicateSharesTheBytesButNotTheCursor) {
    auto* b = Make(Pcm(44100, 1, 16), 8);
    IDirectSoundBuffer* d = nullptr;
    ASSERT_EQ(ds_->DuplicateSoundBuffer(b, &d), DS_OK);
    // Recorded so TearDown releases the duplicate too.
    buffers_.push_back(d);
    Fill(b, Samples16({1, 2, 3, 4}));
    // Byte 4 is frame 2 of the 16-bit mono data, so two output frames play values 3 and 4 to both
    // sides, while the original's cursor stays at 0.
    d->SetCurrentPosition(4);
    d->Play(0, 0, 0);
    headless::AdvanceSound(2);
    EXPECT_EQ(headless::CapturedSound(), (std::vector<std::int16_t>{3, 3, 4, 4}));
    EXPECT_EQ(Play(b), 0u);
}

TEST_F(MixerTest, LostBuffersRefuseLockAndPlayUntilRestoredAsSilence) {
    auto* b = Make(Pcm(44100, 1, 8), 4);
    Fill(b, {1, 2, 3, 4});
    b->Play(0, 0, DSBPLAY_LOOPING);
    // Marks the buffers lost: status then shows only the lost flag, and Lock and Play return
    // DSERR_BUFFERLOST until Restore.
    headless::LoseSoundBuffers();
    DWORD status = 0;
    b->GetStatus(&status);
    EXPECT_EQ(status, DSBSTATUS_BUFFERLOST);
    void* p1 = nullptr;
    DWORD n1 = 0;
    EXPECT_EQ(b->Lock(0, 4, &p1, &n1, nullptr, nullptr, 0), DSERR_BUFFERLOST);
    EXPECT_EQ(b->Play(0, 0, 0), DSERR_BUFFERLOST);
    // Restore leaves the buffer stopped and filled with silence rather than the bytes 1 to 4
    // written before.
    EXPECT_EQ(b->Restore(), DS_OK);
    b->GetStatus(&status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(headless::SoundBufferStates().back().data, std::vector<BYTE>(4, 0x80));
    EXPECT_EQ(b->Play(0, 0, 0), DS_OK);
}

TEST_F(MixerTest, UnplayableFormatsAndSizesAreRefused) {
    struct Case {
        const char* what;
        WAVEFORMATEX format;
    };
    auto with = [](WAVEFORMATEX f, auto change) {
        change(f);
        return f;
    };
    const WAVEFORMATEX good = Pcm(22050, 2, 16);
    const Case cases[] = {
        {"no channels", with(good, [](WAVEFORMATEX& f) { f.nChannels = 0; })},
        {"three channels", with(good, [](WAVEFORMATEX& f) { f.nChannels = 3; })},
        {"block alignment", with(good, [](WAVEFORMATEX& f) { f.nBlockAlign = 3; })},
        {"zero block alignment", with(good, [](WAVEFORMATEX& f) { f.nBlockAlign = 0; })},
        {"byte rate", with(good, [](WAVEFORMATEX& f) { f.nAvgBytesPerSec = 1; })},
        {"rate too low", Pcm(99, 1, 8)},
        {"rate too high", Pcm(200001, 1, 8)},
        {"12-bit", with(good, [](WAVEFORMATEX& f) { f.wBitsPerSample = 12; })},
        {"not PCM", with(good, [](WAVEFORMATEX& f) { f.wFormatTag = 2; })},
    };
    for (const Case& c : cases) {
        DSBUFFERDESC desc{20, DSBCAPS_CTRLVOLUME, 1000, 0, &c.format};
        // Set to a non-null value so the test can see that a failed creation writes null back.
        IDirectSoundBuffer* b = reinterpret_cast<IDirectSoundBuffer*>(1);
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DSERR_BADFORMAT) << c.what;
        EXPECT_EQ(b, nullptr) << c.what;
    }
    // Zero, a size that is not a multiple of the 4-byte block, and one past DSBSIZE_MAX are
    // refused.
    for (DWORD bytes : {0u, 3u, DSBSIZE_MAX + 1}) {
        DSBUFFERDESC desc{20, DSBCAPS_CTRLVOLUME, bytes, 0, &good};
        IDirectSoundBuffer* b = nullptr;
        EXPECT_EQ(ds_->CreateSoundBuffer(&desc, &b, nullptr), DSERR_INVALIDPARAM) << bytes;
    }
}

TEST_F(MixerTest, BuffersWithoutGlobalFocusAreMutedWhileTheirWindowIsInactive) {
    // Without DSBCAPS_GLOBALFOCUS this buffer is silent while the fixture's window is inactive.
    auto* local = Make(Pcm(44100, 1, 16), 4, DSBCAPS_CTRLVOLUME);
    auto* global = Make(Pcm(44100, 1, 16), 4, DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS);
    Fill(local, Samples16({1000, 1000}));
    Fill(global, Samples16({7, 7}));
    local->Play(0, 0, DSBPLAY_LOOPING);
    global->Play(0, 0, DSBPLAY_LOOPING);
    headless::AdvanceSound(2);
    EXPECT_EQ(headless::CapturedSound(), (std::vector<std::int16_t>{7, 7, 7, 7}));
    EXPECT_EQ(Play(local), 0u);  // muted, yet it moves on (wrapped)
}

TEST_F(MixerTest, DeviceCallsAreCheckedAndInjectable) {
    IDirectSound* fresh = nullptr;
    ASSERT_EQ(CreateDirectSoundInstance(&fresh), S_OK);
    // An uninitialized device refuses SetCooperativeLevel; Initialize works only once, and a null
    // window is invalid.
    EXPECT_EQ(fresh->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_NORMAL), DSERR_UNINITIALIZED);
    ASSERT_EQ(fresh->Initialize(nullptr), DS_OK);
    EXPECT_EQ(fresh->Initialize(nullptr), DSERR_ALREADYINITIALIZED);
    EXPECT_EQ(fresh->SetCooperativeLevel(nullptr, DSSCL_NORMAL), DSERR_INVALIDPARAM);
    // The injected fault fails this creation with DSERR_GENERIC, and the next creation is expected
    // to succeed.
    InjectFault("IDirectSound::CreateSoundBuffer");
    const WAVEFORMATEX f = Pcm(8000, 1, 8);
    DSBUFFERDESC desc{20, 0, 100, 0, &f};
    IDirectSoundBuffer* b = nullptr;
    EXPECT_EQ(fresh->CreateSoundBuffer(&desc, &b, nullptr), DSERR_GENERIC);
    // The primary buffer's format needs the priority level.
    DSBUFFERDESC primaryDesc{20, DSBCAPS_PRIMARYBUFFER, 0, 0, nullptr};
    // A primary buffer is described with no size and no format.
    ASSERT_EQ(fresh->CreateSoundBuffer(&primaryDesc, &b, nullptr), DS_OK);
    const WAVEFORMATEX cd = Pcm(44100, 2, 16);
    EXPECT_EQ(b->SetFormat(&cd), DSERR_PRIOLEVELNEEDED);
    // Raising the level to DSSCL_PRIORITY lets SetFormat succeed, and GetFormat returns the same
    // bytes.
    ASSERT_EQ(fresh->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_PRIORITY), DS_OK);
    EXPECT_EQ(b->SetFormat(&cd), DS_OK);
    WAVEFORMATEX back{};
    EXPECT_EQ(b->GetFormat(&back, sizeof back, nullptr), DS_OK);
    EXPECT_EQ(std::memcmp(&back, &cd, sizeof cd), 0);
    b->Release();
    fresh->Release();
    // A failing instance creation returns E_FAIL and leaves the pointer null.
    InjectFault("CoCreateInstance(DirectSound)");
    EXPECT_EQ(CreateDirectSoundInstance(&fresh), E_FAIL);
    EXPECT_EQ(fresh, nullptr);
}

}  // namespace
