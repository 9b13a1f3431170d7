#include <gtest/gtest.h>

#include <cstring>

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "sound/acm_stream.h"
#include "sound/sound_factory.h"
#include "sound/sound_stream_factory.h"
#include "sound/wave_sound.h"
#include "sound/wave_static_sound.h"
#include "sound/wave_stream.h"
#include "sound_test_support.h"
#include "../app/app_test_support.h"

namespace sound_test {
namespace {

using testing_support::LogCapture;

// Compares every captured line with == against the wanted message; one match anywhere in the
// capture is enough, and the order of lines does not matter.
bool Logged(const LogCapture& log, const char* line) {
    for (const auto& l : log.lines) {
        if (l == line) return true;
    }
    return false;
}

TEST(SoundBaseTest, TimeConversions) {
    CNullSound s;
    int h = -9, m = -9, sec = -9, ms = -9;
    // 3723004 ms splits as 1 h (3600000) + 2 min (120000) + 3 s (3000) + 4 ms; the outputs start
    // at -9 so a field left unwritten would show.
    EXPECT_EQ(s.ConvertMsToTime(3723004, h, m, sec, ms), 0);
    EXPECT_EQ((std::vector<int>{h, m, sec, ms}), (std::vector<int>{1, 2, 3, 4}));
    int back = 0;
    EXPECT_EQ(s.ConvertTimeToMs(back, 1, 2, 3, 4), 0);
    EXPECT_EQ(back, 3723004);
    // 90000000 ms is 25 h: hours are not wrapped at a day.
    EXPECT_EQ(s.ConvertMsToTime(90000000, h, m, sec, ms), 0);
    EXPECT_EQ(h, 25);
    h = 7;
    // A negative time is refused with -1 and leaves the outputs as they were, as h keeps its 7.
    EXPECT_EQ(s.ConvertMsToTime(-1, h, m, sec, ms), -1);
    EXPECT_EQ(h, 7);
    // Fields are not range-checked upward, so 75 seconds convert to 75000 ms, while a negative
    // field is refused and leaves the result untouched.
    EXPECT_EQ(s.ConvertTimeToMs(back, 0, 0, 75, 0), 0);
    EXPECT_EQ(back, 75000);
    back = 5;
    EXPECT_EQ(s.ConvertTimeToMs(back, 0, -1, 0, 0), -1);
    EXPECT_EQ(back, 5);
}

TEST(SoundBaseTest, NullSoundDoesNothingAndKeepsOnlyItsLoopFlag) {
    CNullSound s;
    // Every call answers without a device; the loop flag is the one state a null sound keeps, and
    // the null stream reports no format, no length and reads nothing.
    EXPECT_EQ(s.Open("anything"), 0);
    EXPECT_EQ(s.Play(), 0);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_EQ(s.GetLength(), -1);
    EXPECT_EQ(s.GetVolume(), -10000);
    EXPECT_EQ(s.SetVolume(0), -1);
    EXPECT_EQ(s.SetCurrentPos(0), -1);
    EXPECT_EQ(s.GetType(), 0);
    EXPECT_FALSE(s.IsLooping());
    EXPECT_EQ(s.SetLooping(true), 0);
    EXPECT_TRUE(s.IsLooping());
    CNullSoundStream stream;
    EXPECT_EQ(stream.GetLength(), -1);
    EXPECT_EQ(stream.Read(nullptr, 10), 0);
    EXPECT_EQ(stream.GetFormat(), nullptr);
    EXPECT_EQ(stream.BytesToMs(100), -1);
}

using WaveStreamTest = HeadlessSoundTest;

// File mode reads through a C stream; a failing fopen sends the stream to
// the whole-file read (memory mode). Both must give the same bytes.
TEST_F(WaveStreamTest, BothModesReadOnlyTheDataChunk) {
    // The junk chunk has an odd size, so PutChunk pads it; the reader must step over it to fmt,
    // and the LIST chunk after data must never reach a Read.
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "junk", {9, 9, 9});
    PutChunk(chunks, "fmt ", Fmt(22050, 1, 16));
    PutChunk(chunks, "data", Ramp16(100));
    PutChunk(chunks, "LIST", {'I', 'N', 'F', 'O', 1, 2, 3, 4});
    platform::headless::PutFile("/game/a.wav", Riff(chunks));
    for (bool memory : {false, true}) {
        // On the second pass a failed fopen forces the whole-file read, so the same checks run
        // against memory mode.
        if (memory) platform::InjectFault("fopen", 1);
        CWaveStream s;
        ASSERT_EQ(s.Open("C:\\game\\a.wav"), 0);
        EXPECT_EQ(s.IsMemoryMode(), memory);
        std::vector<std::uint8_t> out(300, 0xEE);
        // The data chunk is 200 bytes (100 samples): 150 come first, the second read gets only the
        // remaining 50 and a third gets nothing.
        EXPECT_EQ(s.Read(out.data(), 150), 150);
        EXPECT_EQ(s.Read(out.data() + 150, 150), 50) << "stops at the end of the data chunk";
        EXPECT_EQ(s.Read(out.data(), 10), 0);
        // Cut to the data chunk's 200 bytes; the 0xEE tail was never written.
        out.resize(200);
        EXPECT_EQ(out, Ramp16(100));
    }
}

TEST_F(WaveStreamTest, PositionsAndLengthInMilliseconds) {
    // 22050 Hz mono 16-bit is 44100 bytes a second, so 44100 data bytes last 1000 ms.
    platform::headless::PutFile("/game/b.wav", Wave(22050, 1, 16, std::vector<std::uint8_t>(44100, 0)));
    CWaveStream s;
    ASSERT_EQ(s.Open("C:\\game\\b.wav"), 0);
    EXPECT_EQ(s.GetLength(), 1000);
    // 1 ms is 44.1 bytes, rounded down to 44 (22 whole samples); 44 bytes are under a millisecond,
    // so the position reads back as 0.
    EXPECT_EQ(s.SetCurrentPos(1), 0);
    EXPECT_EQ(s.GetCurrentPos(), 0);
    std::vector<std::uint8_t> out(44100);
    EXPECT_EQ(s.Read(out.data(), 44100), 44100 - 44) << "44 bytes in, whole samples";
    EXPECT_EQ(s.SetCurrentPos(999), 0);
    EXPECT_EQ(s.Read(out.data(), 44100), 44100 - 44054);  // 44055.9 rounded down to a whole sample
    // The return codes tell the refusals apart: 2 for a position at or past the length, 1 for a
    // negative one.
    EXPECT_EQ(s.SetCurrentPos(1000), 2);
    EXPECT_EQ(s.SetCurrentPos(-5), 1);
    EXPECT_EQ(s.Read(out.data(), 10), 0) << "a refused position changes nothing";
    // MsToBytes is not aligned to samples: 10 ms gives 441, an odd byte count, and converts back
    // to 10.
    EXPECT_EQ(s.MsToBytes(10), 441);
    EXPECT_EQ(s.BytesToMs(441), 10);
    // After Close the stream acts as unopened: -1 for length and position, 1 for any seek, and a
    // zeroed format.
    s.Close();
    EXPECT_EQ(s.GetLength(), -1);
    EXPECT_EQ(s.GetCurrentPos(), -1);
    EXPECT_EQ(s.SetCurrentPos(0), 1);
    const platform::DWORD rate = s.GetFormat()->nAvgBytesPerSec;  // a packed field: read by value
    EXPECT_EQ(rate, 0u);
}

TEST_F(WaveStreamTest, ChunkSizesBeyondTheFileAreReadAsFarAsTheBytesGo) {
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", Fmt(8000, 1, 8));
    // The data chunk declares 1000000 bytes but holds 100; both modes must clamp to the bytes the
    // file has.
    PutChunk(chunks, "data", std::vector<std::uint8_t>(100, 0x42), 1000000);
    platform::headless::PutFile("/game/cut.wav", Riff(chunks));
    for (bool memory : {false, true}) {
        if (memory) platform::InjectFault("fopen", 1);
        CWaveStream s;
        ASSERT_EQ(s.Open("C:\\game\\cut.wav"), 0);
        EXPECT_EQ(s.GetDataSize(), 100);
        std::vector<std::uint8_t> out(2000);
        EXPECT_EQ(s.Read(out.data(), 2000), 100);
    }
}

TEST_F(WaveStreamTest, ADataChunkUnderOneMillisecondStillReadsItsData) {
    // Four bytes at 8000 bytes a second last half a millisecond, so the length is 0 ms and even
    // position 0 is refused with 2.
    platform::headless::PutFile("/game/tiny.wav", Wave(8000, 1, 8, {1, 2, 3, 4}));
    CWaveStream s;
    ASSERT_EQ(s.Open("C:\\game\\tiny.wav"), 0);
    EXPECT_FALSE(s.IsMemoryMode());
    EXPECT_EQ(s.SetCurrentPos(0), 2);
    std::vector<std::uint8_t> out(8);
    // The refused seek must not move the file: the read still starts at the data chunk's first
    // byte.
    ASSERT_EQ(s.Read(out.data(), 8), 4);
    EXPECT_EQ(out[0], 1) << "not the RIFF header";
    EXPECT_EQ(out[3], 4);
}

TEST_F(WaveStreamTest, RefusedFilesNameTheStepThatFailed) {
    // A data chunk ahead of fmt is refused as having no data, so the reader expects fmt before it
    // looks for data.
    std::vector<std::uint8_t> dataFirst;
    PutChunk(dataFirst, "data", {1, 2});
    PutChunk(dataFirst, "fmt ", Fmt(8000, 1, 8));
    std::vector<std::uint8_t> adpcm;
    // A format tag other than 1, here with 4-bit samples, is refused as not PCM.
    PutChunk(adpcm, "fmt ", Fmt(8000, 1, 4, 0x11));
    PutChunk(adpcm, "data", {1, 2});
    std::vector<std::uint8_t> noFmt;
    PutChunk(noFmt, "data", {1, 2});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int result;
        const char* message;
    };
    // Each refusal of the file's contents returns 2 and logs the message naming its step; only the
    // missing file below returns 1.
    const Case cases[] = {
        {"notriff.wav", {'R', 'I', 'F', 'X', 4, 0, 0, 0, 'W', 'A', 'V', 'E'}, 2, sjis::kWaveStreamNotWave},
        {"empty.wav", {}, 2, sjis::kWaveStreamNotWave},
        {"nofmt.wav", Riff(noFmt), 2, sjis::kWaveStreamNoFmt},
        {"adpcm.wav", Riff(adpcm), 2, sjis::kWaveStreamNotPcm},
        {"datafirst.wav", Riff(dataFirst), 2, sjis::kWaveStreamNoData},
    };
    for (const Case& c : cases) {
        platform::headless::PutFile(std::string("/game/") + c.name, c.bytes);
        // Made inside the loop so each case is checked against the lines of its own file.
        LogCapture log;
        CWaveStream s;
        EXPECT_EQ(s.Open((std::string("C:\\game\\") + c.name).c_str()), c.result) << c.name;
        EXPECT_TRUE(Logged(log, c.message)) << c.name;
        // A refused Open leaves the stream unopened, with length -1.
        EXPECT_EQ(s.GetLength(), -1) << c.name;
    }
    LogCapture log;
    CWaveStream s;
    // A file that is not there is a different failure (1); some log line is required, but its text
    // is not pinned.
    EXPECT_EQ(s.Open("C:\\game\\missing.wav"), 1);
    ASSERT_FALSE(log.lines.empty());
}

// Extensible formats that are not plain PCM in another header: the PCM
// stream refuses them as not PCM, the compressed stream finds no
// conversion for them.
TEST_F(WaveStreamTest, ExtensibleFormatsOtherThanPcmLayoutsAreRefusedByBothStreams) {
    // FmtExtensible gives 40 bytes; keeping 18 leaves the 16 plain fields and the extension's size
    // field.
    auto cut = FmtExtensible(8000, 2, 16, 16, 0x3);
    cut.resize(18);  // the extension's size says 22, but the chunk ends
    struct Case {
        const char* name;
        std::vector<std::uint8_t> fmt;
        int wave, acm;
    };
    // Only the first case, 16 of 16 bits on mask 0x3, is opened by both streams; every other
    // layout is refused with 2 by the PCM stream and 3 by the compressed one.
    const Case cases[] = {
        {"pcm stereo", FmtExtensible(8000, 2, 16, 16, 0x3), 0, 0},
        {"float subformat", FmtExtensible(8000, 1, 32, 32, 0x4, 3), 2, 3},
        {"adpcm subformat", FmtExtensible(8000, 1, 16, 16, 0x4, 2), 2, 3},
        {"24 bits", FmtExtensible(8000, 2, 24, 24, 0x3), 2, 3},
        {"12 valid bits of 16", FmtExtensible(8000, 1, 16, 12, 0x4), 2, 3},
        {"three channels", FmtExtensible(8000, 3, 16, 16, 0x7), 2, 3},
        {"stereo on left and centre", FmtExtensible(8000, 2, 16, 16, 0x5), 2, 3},
        {"mono on the left", FmtExtensible(8000, 1, 8, 8, 0x1), 2, 3},
        {"no extension", cut, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> chunks;
        PutChunk(chunks, "fmt ", c.fmt);
        PutChunk(chunks, "data", Ramp16(400));
        platform::headless::PutFile("/game/x.wav", Riff(chunks));
        // One capture spans both opens, so each stream's message is checked to appear exactly when
        // that stream refused.
        LogCapture log;
        CWaveStream wave;
        EXPECT_EQ(wave.Open("C:\\game\\x.wav"), c.wave);
        EXPECT_EQ(Logged(log, sjis::kWaveStreamNotPcm), c.wave != 0);
        CACMStream acm;
        EXPECT_EQ(acm.Open("C:\\game\\x.wav"), c.acm);
        EXPECT_EQ(Logged(log, sjis::kAcmSuggestFailed), c.acm != 0);
    }
}

TEST_F(WaveStreamTest, StreamFactoryChoosesBySuffixAndFallsBackToTheNullStream) {
    // The suffix is matched without regard to case: .WAV gives a wave stream, while .mp3 gives a
    // null stream even with WAVE bytes inside.
    platform::headless::PutFile("/game/sound/loud.WAV", Wave(8000, 1, 8, {1, 2, 3, 4, 5, 6, 7, 8, 9}));
    platform::headless::PutFile("/game/sound/loud.mp3", Wave(8000, 1, 8, {1, 2, 3}));
    std::vector<std::uint8_t> dataFirst;
    PutChunk(dataFirst, "data", {1, 2});
    PutChunk(dataFirst, "fmt ", Fmt(8000, 1, 8));
    platform::headless::PutFile("/game/sound/odd.wav", Riff(dataFirst));
    CSoundStreamFactory factory;
    EXPECT_NE(dynamic_cast<CWaveStream*>(factory.CreateStream("sound\\loud.WAV").get()), nullptr);
    static const std::uint8_t block[64] = {};
    char memoryName[64];
    // A name of '!', the block's address and its size in hex; it must come back as a null stream,
    // as must the data-first, .mp3 and missing files.
    std::snprintf(memoryName, sizeof memoryName, "!%lx,%x", static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(block)), 64u);
    for (const char* name : {"sound\\odd.wav", "sound\\loud.mp3", "sound\\none.wav", static_cast<const char*>(memoryName)}) {
        auto stream = factory.CreateStream(name);
        EXPECT_NE(dynamic_cast<CNullSoundStream*>(stream.get()), nullptr) << name;
    }
}

// Each test gets its own window; the last test in the file shows that without one every sound is
// null.
class SoundFactoryTest : public HeadlessSoundTest {
protected:
    std::unique_ptr<WindowApp> app_ = std::make_unique<WindowApp>();
};

TEST_F(SoundFactoryTest, AStaticWaveSoundPlaysItsSamplesThroughTheMixer) {
    // 441 samples at 44100 Hz mono are 882 bytes, so GetLength gives 10 ms.
    platform::headless::PutFile("/game/sound/power29.wav", Wave(44100, 1, 16, Ramp16(441)));
    CSoundFactory factory;
    CSound sound;
    ASSERT_EQ(sound.Load("sound\\power29.wav"), 0);
    EXPECT_EQ(sound->GetType(), 5);
    EXPECT_EQ(sound->GetLength(), 10);
    // The name is kept as passed to Load, not as the resolved path.
    EXPECT_EQ(sound->GetFileName(), "sound\\power29.wav");
    EXPECT_EQ(sound->Play(), 0);
    EXPECT_TRUE(sound->IsPlaying());
    platform::headless::AdvanceSound(500);
    EXPECT_FALSE(sound->IsPlaying());
    const auto out = platform::headless::CapturedSound();
    // The capture is interleaved stereo: mono sample i+1 sits in both channels of frame i, and
    // after frame 441 only silence follows within the 500 frames mixed.
    for (int i = 0; i < 441; ++i) {
        ASSERT_EQ(out[2 * i], i + 1) << i;
        ASSERT_EQ(out[2 * i + 1], i + 1) << i;
    }
    for (std::size_t i = 882; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(SoundFactoryTest, StaticBufferSizesGoThroughMillisecondsAndOnlyWholeSamplesPlay) {
    struct Case {
        std::size_t dataBytes;
        platform::DWORD bufferBytes;
        int length;
    };
    // 22050 Hz mono 16-bit: 44100 bytes per second.
    const Case cases[] = {{44100, 44100, 1000}, {44101, 44100, 1000}, {441, 441, 10}, {443, 441, 10}};
    CSoundFactory factory;
    for (const Case& c : cases) {
        std::vector<std::uint8_t> data = Ramp16(c.dataBytes / 2, 100);
        // An odd case gets one extra byte after its whole samples.
        if (c.dataBytes & 1) data.push_back(0x7F);
        platform::headless::PutFile("/game/n.wav", Wave(22050, 1, 16, data));
        // The buffer size is the whole-millisecond length turned back into bytes: 44101 bytes are
        // 1000 ms, giving 44100, and 443 bytes are 10 ms, giving 441.
        auto s = factory.CreateSound("n.wav");
        ASSERT_EQ(s->GetType(), 5) << c.dataBytes;
        EXPECT_EQ(s->GetLength(), c.length) << c.dataBytes;
        EXPECT_EQ(platform::headless::SoundBufferStates().back().bytes, c.bufferBytes) << c.dataBytes;
    }
    // 441 bytes: 220 whole samples, each twice at 44.1 kHz, then silence;
    // the odd last byte is never heard.
    platform::headless::PutFile("/game/odd.wav", Wave(22050, 1, 16, [] {
                                    auto d = Ramp16(220, 100);
                                    d.push_back(0x7F);
                                    return d;
                                }()));
    auto s = factory.CreateSound("odd.wav");
    ASSERT_EQ(s->Play(), 0);
    platform::headless::AdvanceSound(460);
    const auto out = platform::headless::CapturedSound();
    // Output runs at 44.1 kHz, so left channel frame i holds source sample i/2 of a ramp starting
    // at 100; 440 frames cover the 220 whole samples.
    for (int i = 0; i < 440; ++i) ASSERT_EQ(out[2 * i], 100 + i / 2) << i;
    for (std::size_t i = 880; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << i;
}

TEST_F(SoundFactoryTest, StaticPauseNestingStopAndPositions) {
    // One second of sound at 22050 Hz; 4410 output frames at 44.1 kHz are 100 ms.
    platform::headless::PutFile("/game/s.wav", Wave(22050, 1, 16, Ramp16(22050)));
    CSoundFactory factory;
    auto sound = factory.CreateSound("s.wav");
    EXPECT_EQ(sound->GetCurrentPos(), 0);
    ASSERT_EQ(sound->Play(), 0);
    platform::headless::AdvanceSound(4410);  // 100 ms
    EXPECT_EQ(sound->GetCurrentPos(), 100);
    EXPECT_EQ(sound->Pause(), 0);
    // Pauses nest: after two Pause calls one Resume leaves the sound paused.
    EXPECT_EQ(sound->Pause(), 0);
    EXPECT_EQ(sound->Resume(), 0);
    EXPECT_FALSE(sound->IsPlaying());
    // Stop on a paused sound keeps its position, so the next Resume plays on from 100 ms.
    EXPECT_EQ(sound->Stop(), 0);
    EXPECT_EQ(sound->Resume(), 0);
    EXPECT_TRUE(sound->IsPlaying());
    EXPECT_EQ(sound->GetCurrentPos(), 100) << "continues where it paused";
    EXPECT_EQ(sound->Play(), 0);
    EXPECT_EQ(sound->GetCurrentPos(), 0) << "Play restarts";
    EXPECT_EQ(sound->SetCurrentPos(500), 0);
    EXPECT_EQ(sound->GetCurrentPos(), 500);
    // Stop on a playing sound rewinds it to 0.
    EXPECT_EQ(sound->Stop(), 0);
    EXPECT_EQ(sound->GetCurrentPos(), 0);
}

TEST_F(SoundFactoryTest, ALostStaticBufferIsReloadedNotReportedAsStartedAndKeepsItsVolume) {
    platform::headless::PutFile("/game/l.wav", Wave(22050, 1, 16, Ramp16(2205)));
    CSoundFactory factory;
    auto sound = factory.CreateSound("l.wav");
    ASSERT_EQ(sound->SetVolume(-1500), 0);
    // With its buffer lost, the next Play fails and the sound is not reported as playing; the
    // volume set before the loss survives, and the second Play succeeds.
    platform::headless::LoseSoundBuffers();
    EXPECT_NE(sound->Play(), 0);
    EXPECT_FALSE(sound->IsPlaying());
    EXPECT_EQ(sound->GetVolume(), -1500);
    EXPECT_EQ(sound->Play(), 0);
    // The output restores lost static sounds when the application becomes active.
    platform::headless::LoseSoundBuffers();
    // wParam 0 does not restore the lost buffer; only the call with 1 brings back all 4410 bytes
    // of samples and the -1500 volume.
    factory.GetWaveOutput()->WndProc(nullptr, 0x1C, 0, 0);
    EXPECT_EQ(platform::headless::SoundBufferStates().back().lost, true);
    factory.GetWaveOutput()->WndProc(nullptr, 0x1C, 1, 0);
    const auto states = platform::headless::SoundBufferStates();
    EXPECT_FALSE(states.back().lost);
    EXPECT_EQ(states.back().volume, -1500);
    EXPECT_EQ(std::memcmp(states.back().data.data(), Ramp16(2205).data(), 4410), 0);
}

TEST_F(SoundFactoryTest, SuffixesChooseTheKindAndFailuresGiveNullSounds) {
    platform::headless::PutFile("/game/w.wav", Wave(22050, 1, 16, Ramp16(100)));
    std::vector<std::uint8_t> badAlign;
    auto fmt = Fmt(22050, 1, 16);
    // Byte 12 of the fmt body is the block alignment; 3 does not match one 16-bit channel (2
    // bytes), and bad.wav must give a null sound.
    fmt[12] = 3;  // block alignment
    PutChunk(badAlign, "fmt ", fmt);
    PutChunk(badAlign, "data", Ramp16(100));
    platform::headless::PutFile("/game/bad.wav", Riff(badAlign));
    CSoundFactory factory;
    struct Case {
        const char* name;
        int type;
    };
    const Case cases[] = {
        {"w.wav", 5},      {"W.WAV", 5},       {"tune.MID", 0},  // no MIDI output in this build
        {"bad.wav", 0},    {"nothing.wav", 5},  // unreadable: a silent wave sound
    };
    for (const Case& c : cases) {
        auto s = factory.CreateSound(c.name);
        EXPECT_EQ(s->GetType(), c.type) << c.name;
    }
    auto silent = factory.CreateSound("nothing.wav");
    // A file that is not there gives a silent wave sound, whose Play fails with 1.
    EXPECT_EQ(silent->Play(), 1);
    // The loop's sounds were destroyed at the end of each pass, so only silent is listed; after
    // its release the list is empty.
    EXPECT_EQ(factory.GetSoundList().size(), 1u);
    silent.release();
    EXPECT_TRUE(factory.GetSoundList().empty());
}

TEST_F(SoundFactoryTest, CreationCodesListsAndDeviceLifetimes) {
    CSoundFactory factory;
    {
        // Creation code 3 also gives a wave sound (type 5); code 0 gives a listed null sound,
        // while 7 and -1 are not listed, so the list holds two.
        auto wave = factory.CreateByType(3);
        EXPECT_EQ(wave->GetType(), 5);
        auto listedNull = factory.CreateByType(0);
        auto unlisted = factory.CreateByType(7);
        auto negative = factory.CreateByType(-1);
        EXPECT_EQ(listedNull->GetType(), 0);
        EXPECT_EQ(factory.GetSoundList().size(), 2u);
        EXPECT_NE(dynamic_cast<CWaveSound*>(factory.CreateByType(5).get()), nullptr);
    }
    // With every sound gone, the wave output and the DirectSound device are gone too.
    EXPECT_TRUE(factory.GetSoundList().empty());
    EXPECT_EQ(factory.GetWaveOutput(), nullptr);
    EXPECT_EQ(factory.GetDirectSound(), nullptr);
    // The first wave sound creates the output; the device stays while either sound is held, goes
    // with the last one, and a new sound makes it again.
    auto a = factory.CreateWaveSound(false);
    auto b = factory.CreateWaveSound(true);
    ASSERT_NE(factory.GetWaveOutput(), nullptr);
    EXPECT_EQ(static_cast<CWaveSound*>(b.get())->IsStreamMode(), true);
    a.release();
    EXPECT_NE(factory.GetDirectSound(), nullptr);
    b.release();
    EXPECT_EQ(factory.GetDirectSound(), nullptr);
    auto c = factory.CreateWaveSound(false);
    EXPECT_NE(factory.GetDirectSound(), nullptr);
}

TEST_F(SoundFactoryTest, SwitchingAFreshStaticSoundToStreamedCarriesVolumeZero) {
    CSoundFactory factory;
    LogCapture log;
    // Creating type 5 logs exactly one failed static volume read, and the sound then reports
    // volume 0.
    auto s = factory.CreateByType(5);
    int count = 0;
    for (const auto& l : log.lines) count += l == sjis::kStaticSoundGetVolumeFailed;
    EXPECT_EQ(count, 1);
    EXPECT_EQ(s->GetVolume(), 0);
}

TEST_F(SoundFactoryTest, TheThreadsStoreFollowsItsNewestFactoryAndForgetsADestroyedOne) {
    platform::headless::PutFile("/game/w.wav", Wave(22050, 1, 16, Ramp16(100)));
    auto first = std::make_unique<CSoundFactory>();
    auto second = std::make_unique<CSoundFactory>();
    // The most recently built factory is the thread's store, so Load lists the sound there and not
    // in the first one.
    EXPECT_EQ(GetThreadSoundFactory().get(), second.get());
    CSound sound;
    ASSERT_EQ(sound.Load("w.wav"), 0);
    EXPECT_EQ(second->GetSoundList().size(), 1u);
    EXPECT_TRUE(first->GetSoundList().empty());
    sound.release();
    // Destroying the store leaves this thread with none, even though the first factory lives on;
    // Load then throws and the handle stays null.
    second.reset();
    EXPECT_EQ(GetThreadSoundFactory().get(), nullptr);
    EXPECT_THROW(sound.Load("w.wav"), KTL::CRuntimeException);
    EXPECT_EQ(sound.get(), nullptr);
}

TEST_F(SoundFactoryTest, ADeviceThatFailsGivesNullBuffersAndNamesTheStep) {
    platform::headless::PutFile("/game/w.wav", Wave(22050, 1, 16, Ramp16(100)));
    struct Case {
        const char* fault;
        int status;
        const char* message;
    };
    // A failing output open reports the initialize message and status 2, the same as a failing
    // Initialize.
    const Case cases[] = {
        {"CoCreateInstance(DirectSound)", 1, sjis::kDirectSoundCreateFailed},
        {"IDirectSound::Initialize", 2, sjis::kDirectSoundInitializeFailed},
        {"IDirectSound::SetCooperativeLevel", 3, sjis::kDirectSoundCooperativeFailed},
        {"SoundOutput:open", 2, sjis::kDirectSoundInitializeFailed},
    };
    for (const Case& c : cases) {
        LogCapture log;
        CSoundFactory factory;
        CDirectSound::CanUseDirectSound();  // decided before the fault
        platform::InjectFault(c.fault);
        auto kept = factory.CreateWaveSound(false);  // keeps the failed device
        platform::ClearFaults();
        // With the faults cleared, CreateSound uses the failed device that kept holds, so it still
        // gives a null sound; the status names the step: 1 create, 2 initialize, 3 cooperative
        // level.
        auto s = factory.CreateSound("w.wav");
        EXPECT_EQ(s->GetType(), 0) << c.fault;
        EXPECT_TRUE(Logged(log, c.message)) << c.fault;
        ASSERT_NE(factory.GetDirectSound(), nullptr);
        EXPECT_EQ(factory.GetDirectSound()->GetStatus(), c.status) << c.fault;
        // Buffers from a failed device report themselves unavailable instead of being null.
        EXPECT_FALSE(factory.GetWaveOutput()->CreateBuffer()->IsAvailable()) << c.fault;
    }
}

TEST_F(SoundFactoryTest, BufferOptionsBecomeCapsAndThePrimaryFormatIsSetOnce) {
    platform::headless::PutFile("/game/w.wav", Wave(22050, 1, 16, Ramp16(100)));
    CSoundFactory factory;
    auto plain = factory.CreateSound("w.wav");
    // A sound with no options gets flags 0x88; global focus, pan and frequency control together
    // add 0x8060.
    EXPECT_EQ(platform::headless::SoundBufferStates().back().flags, 0x88u);
    factory.GetSoundParameter()->SetGlobalFocus(true);
    factory.GetSoundParameter()->SetPanControl(true);
    factory.GetSoundParameter()->SetFrequencyControl(true);
    auto all = factory.CreateSound("w.wav");
    EXPECT_EQ(platform::headless::SoundBufferStates().back().flags, 0x80E8u);

    CWaveOutputDirectSound* output = factory.GetWaveOutput();
    // A repeated format makes no device call, so the injected cooperative-level fault only shows
    // on a new format, as 1; a failing buffer SetFormat gives 2.
    EXPECT_EQ(output->SetFormat(3, 1, true), 0);
    platform::InjectFault("IDirectSound::SetCooperativeLevel", -1);
    EXPECT_EQ(output->SetFormat(3, 1, true), 0) << "the same format touches nothing";
    EXPECT_EQ(output->SetFormat(0, 0, false), 1);
    platform::ClearFaults();
    platform::InjectFault("IDirectSoundBuffer::SetFormat");
    EXPECT_EQ(output->SetFormat(0, 0, false), 2);
    EXPECT_EQ(output->SetFormat(0, 0, false), 0);

    CDirectSoundPrimaryBuffer primary(factory.GetDirectSound());
    // The primary buffer cannot be duplicated and gives null, whereas a null buffer duplicates
    // into another unavailable buffer.
    EXPECT_EQ(primary.Duplicate().get(), nullptr);
    CNullSoundBuffer null;
    EXPECT_FALSE(null.Duplicate()->IsAvailable());
    // Building an output without a device throws instead of giving a broken output.
    EXPECT_THROW(CWaveOutputDirectSound(nullptr), KTL::CSyntaxException);
}

TEST_F(HeadlessSoundTest, WithoutAWindowEveryBufferIsANullBufferAndSoundsAreNull) {
    platform::headless::PutFile("/game/w.wav", Wave(22050, 1, 16, Ramp16(100)));
    // Without the test's window the cooperative level fails, so the device gives null buffers and
    // the sound is null.
    LogCapture log;
    CSoundFactory factory;
    auto s = factory.CreateSound("w.wav");
    EXPECT_EQ(s->GetType(), 0);
    EXPECT_TRUE(Logged(log, sjis::kDirectSoundCooperativeFailed));
}

}  // namespace
}  // namespace sound_test
