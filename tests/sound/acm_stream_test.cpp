#include <algorithm>
#include <cstring>

#include "codec_test_support.h"
#include "sound/acm_stream.h"
#include "sound/sound_stream_factory.h"
#include "sound_test_support.h"

namespace sound_test {
namespace {

using AcmStreamTest = HeadlessSoundTest;

// Everything the stream gives, read in pieces of `piece` bytes.
std::vector<std::uint8_t> ReadAll(CACMStream& s, int piece) {
    std::vector<std::uint8_t> out, buffer(piece);
    for (int n; (n = s.Read(buffer.data(), piece)) > 0;) out.insert(out.end(), buffer.begin(), buffer.begin() + n);
    return out;
}

std::vector<std::uint8_t> OpenAndReadAll(const std::vector<std::uint8_t>& file, const char* name, int piece) {
    platform::headless::PutFile(std::string("/game/") + name, file);
    CACMStream s;
    EXPECT_EQ(s.Open((std::string("C:\\game\\") + name).c_str()), 0) << name;
    return ReadAll(s, piece);
}

struct SoxCase {
    const char* encoding;
    std::uint16_t channels;
    std::uint16_t tag;
    // Sample frames past sox's count that a whole last block may add.
    std::size_t blockSlack;
};

// sox encodes a tone; its own decode of that file is the expected PCM, to
// the sample. The ADPCM decodes may run on to the end of the last block
// (sox stops at the count its header chunk gives), never further.
TEST_F(AcmStreamTest, EachCodecDecodesAsSoxDoesSampleForSample) {
    const SoxCase cases[] = {
        {"ms-adpcm", 1, platform::WAVE_FORMAT_ADPCM, 2048}, {"ms-adpcm", 2, platform::WAVE_FORMAT_ADPCM, 2048},
        {"ima-adpcm", 1, platform::WAVE_FORMAT_IMA_ADPCM, 2048}, {"ima-adpcm", 2, platform::WAVE_FORMAT_IMA_ADPCM, 2048},
        {"a-law", 1, platform::WAVE_FORMAT_ALAW, 0}, {"mu-law", 2, platform::WAVE_FORMAT_MULAW, 0},
    };
    ScratchDirectory dir;
    for (const SoxCase& c : cases) {
        SCOPED_TRACE(std::string(c.encoding) + " x" + std::to_string(c.channels));
        const auto source = ToneWave(22050, c.channels, 1.3);
        WriteWhole(dir / "tone.wav", source);
        ASSERT_TRUE(RunTool("sox '" + (dir / "tone.wav") + "' -e " + c.encoding + " '" + (dir / "coded.wav") + "'"));
        ASSERT_TRUE(RunTool("sox '" + (dir / "coded.wav") + "' -t raw -e signed -b 16 -L '" + (dir / "sox.raw") + "'"));
        const auto coded = ReadWhole(dir / "coded.wav");
        const auto expected = Samples(ReadWhole(dir / "sox.raw"));

        platform::headless::PutFile("/game/coded.wav", coded);
        CACMStream s;
        ASSERT_EQ(s.Open("C:\\game\\coded.wav"), 0);
        EXPECT_EQ(+s.GetSourceFormat()->wFormatTag, c.tag);
        const WAVEFORMATEX* pcm = s.GetFormat();
        EXPECT_EQ(+pcm->wFormatTag, platform::WAVE_FORMAT_PCM);
        EXPECT_EQ(+pcm->wBitsPerSample, 16);
        EXPECT_EQ(+pcm->nChannels, c.channels);
        EXPECT_EQ(+pcm->nSamplesPerSec, 22050u);
        // An odd piece size leaves part of a block over at every read.
        const auto ours = Samples(ReadAll(s, 1001));
        ASSERT_GE(ours.size(), expected.size());
        EXPECT_LE(ours.size() - expected.size(), c.blockSlack * c.channels);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), ours.begin()));
        // And it is the tone, not merely sox's reading of something else.
        const auto original = Samples(std::vector<std::uint8_t>(source.begin() + 44, source.end()));
        double error = 0, power = 0;
        for (std::size_t i = 0; i < original.size(); ++i) {
            error += std::pow(original[i] - ours[i], 2.0);
            power += std::pow(original[i], 2.0);
        }
        EXPECT_LT(error / power, 0.01);
    }
}

// The data chunk's tail after its last whole block: what those bytes encode
// and nothing more, also when a piece of the block is all there is.
TEST_F(AcmStreamTest, AShortLastBlockGivesOnlyTheSamplesItsBytesHold) {
    struct Case {
        std::uint16_t tag, channels, blockAlign, bits;
        std::size_t dataBytes, frames;
    } cases[] = {
        // IMA mono: 4 header bytes, then 8 samples per 4 bytes; 505 per block.
        {platform::WAVE_FORMAT_IMA_ADPCM, 1, 256, 4, 256 + 100, 505 + 1 + 24 * 8},
        // MS ADPCM stereo: 14 header bytes; 2 + the nibbles of the rest.
        {platform::WAVE_FORMAT_ADPCM, 2, 512, 4, 512 + 54, 500 + 2 + 40},
        // mu-law: byte 0x00 is near full scale, so padding would be loud.
        {platform::WAVE_FORMAT_MULAW, 1, 1, 8, 3, 3},
        {platform::WAVE_FORMAT_ALAW, 2, 2, 8, 7, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        std::vector<std::uint8_t> fmt = Fmt(8000, c.channels, c.bits, c.tag);
        fmt[12] = static_cast<std::uint8_t>(c.blockAlign);
        fmt[13] = static_cast<std::uint8_t>(c.blockAlign >> 8);
        Put16(fmt, 0);  // cbSize
        std::vector<std::uint8_t> chunks;
        PutChunk(chunks, "fmt ", fmt);
        PutChunk(chunks, "data", std::vector<std::uint8_t>(c.dataBytes, 0x00));
        const auto pcm = OpenAndReadAll(Riff(chunks), "tail.wav", 4096);
        EXPECT_EQ(pcm.size(), c.frames * c.channels * 2);
    }
}

TEST_F(AcmStreamTest, ReadsSeeksAndLengthsOfAnOpenAndAClosedStream) {
    ScratchDirectory dir;
    WriteWhole(dir / "tone.wav", ToneWave(8000, 1, 2.0));
    ASSERT_TRUE(RunTool("sox '" + (dir / "tone.wav") + "' -e ima-adpcm '" + (dir / "ima.wav") + "'"));
    platform::headless::PutFile("/game/ima.wav", ReadWhole(dir / "ima.wav"));

    CACMStream s;
    char b[64];
    EXPECT_EQ(s.Read(b, sizeof b), -1) << "before Open";
    EXPECT_EQ(s.GetLength(), 0) << "closed";
    EXPECT_EQ(s.GetCurrentPos(), -1);
    EXPECT_EQ(s.SetCurrentPos(0), 1);
    ASSERT_EQ(s.Open("C:\\game\\ima.wav"), 0);
    EXPECT_NEAR(s.GetLength(), 2000, 40) << "up to a block more";

    // One read as big as the sound gets all of it at once (a static sound
    // reads so), and small reads get the same bytes.
    const int whole = static_cast<int>(ReadAll(s, 7).size());
    ASSERT_EQ(s.SetCurrentPos(0), 0);
    std::vector<std::uint8_t> big(whole + 100);
    EXPECT_EQ(s.Read(big.data(), whole + 100), whole);
    EXPECT_EQ(s.Read(big.data(), 100), 0) << "the real end";
    EXPECT_NEAR(s.GetCurrentPos(), s.GetLength(), 70);

    EXPECT_EQ(s.SetCurrentPos(s.GetLength()), 2);
    EXPECT_EQ(s.SetCurrentPos(-5), 1);
    ASSERT_EQ(s.SetCurrentPos(1000), 0);
    EXPECT_EQ(s.GetCurrentPos(), 1000);
    const auto fromOneSecond = ReadAll(s, 4096);
    // Seeking lands on a block boundary at or before the place asked for.
    EXPECT_GE(fromOneSecond.size(), static_cast<std::size_t>(whole / 2));
    EXPECT_LE(fromOneSecond.size(), static_cast<std::size_t>(whole / 2 + 1100));
    EXPECT_TRUE(std::equal(fromOneSecond.begin(), fromOneSecond.end(), big.begin() + (whole - fromOneSecond.size())));

    // A failed size query during a seek is reported, not taken for offset 0.
    platform::InjectFault("acmStreamSize");
    EXPECT_EQ(s.SetCurrentPos(500), 3);
    platform::InjectFault("acmStreamOpen");
    EXPECT_EQ(s.SetCurrentPos(500), 3);
    EXPECT_EQ(s.Read(b, sizeof b), -1) << "no conversion stream left";
    s.Close();
    EXPECT_EQ(s.GetLength(), 0);
}

TEST_F(AcmStreamTest, OpenNamesTheStepThatFailed) {
    std::vector<std::uint8_t> ima;
    PutChunk(ima, "fmt ", Fmt(8000, 1, 4, platform::WAVE_FORMAT_IMA_ADPCM));
    ima[8 + 12] = 0;  // nBlockAlign 256
    ima[8 + 13] = 1;
    PutChunk(ima, "data", std::vector<std::uint8_t>(512, 0x11));
    platform::headless::PutFile("/game/ima.wav", Riff(ima));
    platform::headless::PutFile("/game/pcm.wav", Wave(8000, 1, 16, Ramp16(10)));
    std::vector<std::uint8_t> noRate;
    PutChunk(noRate, "fmt ", std::vector<std::uint8_t>{2, 0, 1, 0, 0x40, 0x1F, 0, 0, 0, 0, 0, 0, 0, 1, 4, 0});
    PutChunk(noRate, "data", {1, 2, 3});
    platform::headless::PutFile("/game/norate.wav", Riff(noRate));
    std::vector<std::uint8_t> unknown;
    PutChunk(unknown, "fmt ", Fmt(8000, 1, 8, 0x1234));
    PutChunk(unknown, "data", {1, 2, 3});
    platform::headless::PutFile("/game/unknown.wav", Riff(unknown));
    struct Case {
        const char* name;
        const char* fault;
        int code;
    } cases[] = {
        {"C:\\game\\none.wav", nullptr, 1},     {"C:\\game\\pcm.wav", nullptr, 2},
        {"C:\\game\\norate.wav", nullptr, 2},   {"C:\\game\\unknown.wav", nullptr, 3},
        {"C:\\game\\ima.wav", "acmFormatSuggest", 3}, {"C:\\game\\ima.wav", "acmStreamOpen", 4},
        {"C:\\game\\ima.wav", "acmStreamSize", 5}, {"C:\\game\\ima.wav", nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + (c.fault ? c.fault : ""));
        if (c.fault) platform::InjectFault(c.fault);
        CACMStream s;
        EXPECT_EQ(s.Open(c.name), c.code);
        EXPECT_EQ(+s.GetFormat()->wFormatTag, c.code == 0 ? platform::WAVE_FORMAT_PCM : 0);
        platform::ClearFaults();
    }
}

// A fmt chunk whose cbSize promises more than the chunk holds, and a data
// chunk that claims more than the file: both are read only as far as the
// bytes go. A cbSize of 0 stays 0.
TEST_F(AcmStreamTest, ChunksThatClaimMoreThanTheFileAreReadAsFarAsTheBytesGo) {
    std::vector<std::uint8_t> fmt = Fmt(8000, 1, 4, platform::WAVE_FORMAT_ADPCM);
    fmt[12] = 0;  // nBlockAlign 256
    fmt[13] = 1;
    Put16(fmt, 32);  // cbSize: 32 bytes of coefficients that are not there
    Put16(fmt, 500);
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", fmt);
    chunks.insert(chunks.end(), {'d', 'a', 't', 'a'});
    Put32(chunks, 1000000);
    chunks.insert(chunks.end(), 300, 0x21);
    platform::headless::PutFile("/game/short.wav", Riff(chunks));
    CACMStream s;
    ASSERT_EQ(s.Open("C:\\game\\short.wav"), 0);
    EXPECT_EQ(+s.GetSourceFormat()->cbSize, 2);
    EXPECT_EQ(s.GetSourceDataSize(), 300u);
    EXPECT_EQ(ReadAll(s, 4096).size(), (500 + 2 + (300 - 256 - 7) * 2) * 2u);

    std::vector<std::uint8_t> zero;
    std::vector<std::uint8_t> mu = Fmt(8000, 1, 8, platform::WAVE_FORMAT_MULAW);
    Put16(mu, 0);
    PutChunk(zero, "fmt ", mu);
    PutChunk(zero, "data", {0xFF, 0x7F});
    platform::headless::PutFile("/game/mu.wav", Riff(zero));
    ASSERT_EQ(s.Open("C:\\game\\mu.wav"), 0);
    EXPECT_EQ(+s.GetSourceFormat()->cbSize, 0);
}

// Bad data can drive the MS ADPCM step up without end (each code 7 grows it
// by 614/256); the samples stay saturated and nothing overflows.
TEST_F(AcmStreamTest, AnMsAdpcmStepThatKeepsGrowingSaturates) {
    std::vector<std::uint8_t> fmt = Fmt(8000, 1, 4, platform::WAVE_FORMAT_ADPCM);
    fmt[12] = 0;  // nBlockAlign 256
    fmt[13] = 1;
    Put16(fmt, 0);
    std::vector<std::uint8_t> block = {0, 0xFF, 0x7F, 0, 0, 0, 0};  // predictor 0, step 32767
    block.resize(256, 0x77);
    std::vector<std::uint8_t> chunks;
    PutChunk(chunks, "fmt ", fmt);
    PutChunk(chunks, "data", block);
    const auto pcm = Samples(OpenAndReadAll(Riff(chunks), "steep.wav", 4096));
    ASSERT_EQ(pcm.size(), 500u);
    EXPECT_EQ(pcm.back(), 32767);
}

// A bare MPEG-1 Layer III stream: 128 kbps, 44100 Hz, joint stereo.
std::vector<std::uint8_t> Mp3Image(std::size_t size, std::uint8_t h1 = 0xFB) {
    std::vector<std::uint8_t> f(size, 0);
    f[0] = 0xFF;
    f[1] = h1;
    f[2] = 0x90;
    f[3] = 0x44;
    return f;
}

std::vector<std::uint8_t> WithId3v2(std::vector<std::uint8_t> frames, std::uint8_t version, std::uint8_t flags,
                                    std::uint32_t size) {
    std::vector<std::uint8_t> tag = {'I', 'D', '3', version, 0, flags,
                                     static_cast<std::uint8_t>((size >> 21) & 0x7F), static_cast<std::uint8_t>((size >> 14) & 0x7F),
                                     static_cast<std::uint8_t>((size >> 7) & 0x7F), static_cast<std::uint8_t>(size & 0x7F)};
    tag.resize(tag.size() + size + (flags & 0x10 ? 10 : 0), 0);
    frames.insert(frames.begin(), tag.begin(), tag.end());
    return frames;
}

TEST_F(AcmStreamTest, MpegHeadersTagsAndTheFiguresTheyGive) {
    auto withV1 = Mp3Image(1000004);
    withV1.insert(withV1.end(), {'T', 'A', 'G'});
    withV1.resize(withV1.size() + 125, ' ');
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        std::uint32_t offset, size;
        int length;
    } cases[] = {
        {"bare", Mp3Image(1000004), 4, 1000000, 62500},
        {"ID3v2.3", WithId3v2(Mp3Image(1000004), 3, 0, 1014), 1028, 1000000, 62500},
        {"ID3v2.4 with footer", WithId3v2(Mp3Image(1000004), 4, 0x10, 1014), 1038, 1000000, 62500},
        {"ID3v1", withV1, 4, 1000000, 62500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::PutFile("/game/music.mp3", c.file);
        CACMStream s;
        ASSERT_EQ(s.Open("C:\\game\\music.mp3"), 0);
        EXPECT_EQ(s.GetSourceDataOffset(), c.offset);
        EXPECT_EQ(s.GetSourceDataSize(), c.size);
        EXPECT_EQ(s.GetLength(), c.length);
        // Packed fields, read by value.
        const auto& f = s.GetMpegFormat();
        EXPECT_EQ(+f.wfx.wFormatTag, platform::WAVE_FORMAT_MPEGLAYER3);
        EXPECT_EQ(+f.wfx.nAvgBytesPerSec, 16000u);
        EXPECT_EQ(+f.wfx.nChannels, 2);
        EXPECT_EQ(+f.nBlockSize, 417);
        EXPECT_EQ(s.GetSourceBlockSize(), 417u);
        EXPECT_EQ(+s.GetFormat()->nSamplesPerSec, 44100u);
    }
}

TEST_F(AcmStreamTest, MpegFilesTheStreamRefuses) {
    auto tooShortWithV1 = Mp3Image(300);
    std::memcpy(tooShortWithV1.data() + 300 - 128, "TAG", 3);
    auto freeFormat = Mp3Image(5000);
    freeFormat[2] = 0x00;
    auto rate3 = Mp3Image(5000);
    rate3[2] = 0x9C;
    auto layer0 = Mp3Image(5000, 0xF9);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"MPEG-2", Mp3Image(5000, 0xF3)},
        {"128 bytes", Mp3Image(128)},
        {"ID3v1 leaves less than a frame", tooShortWithV1},
        {"ID3v2 as long as the file", WithId3v2(Mp3Image(100), 3, 0, 120)},
        {"no sync", std::vector<std::uint8_t>(5000, 0x12)},
        {"free format", freeFormat},
        {"sampling index 3", rate3},
        {"layer bits 00", layer0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        platform::headless::PutFile("/game/bad.mp3", c.file);
        CACMStream s;
        EXPECT_EQ(s.Open("C:\\game\\bad.mp3"), 2);
        EXPECT_EQ(s.GetLength(), 0);
    }
}

// lame encodes; the stream decodes through libmpg123 from the second frame
// on (its data starts after the first frame's header), so its output is
// the command-line decoder's with the first frames left out: compared at
// the end, past the frames whose decoder state differs.
TEST_F(AcmStreamTest, AnMp3FromLameDecodesAsTheMpg123CommandDoes) {
    ScratchDirectory dir;
    WriteWhole(dir / "tone.wav", ToneWave(44100, 2, 2.0));
    ASSERT_TRUE(RunTool("lame --quiet -b 128 '" + (dir / "tone.wav") + "' '" + (dir / "tone.mp3") + "'"));
    ASSERT_TRUE(RunTool("mpg123 -q --no-gapless -e s16 -s '" + (dir / "tone.mp3") + "' > '" + (dir / "ref.raw") + "'"));
    const auto expected = Samples(ReadWhole(dir / "ref.raw"));
    const auto ours = Samples(OpenAndReadAll(ReadWhole(dir / "tone.mp3"), "tone.mp3", 10000));
    ASSERT_GT(expected.size(), 44100u * 2 * 3 / 2);
    ASSERT_GT(ours.size(), 44100u * 2 * 3 / 2);
    ASSERT_LE(ours.size(), expected.size());
    const std::size_t compared = ours.size() - 3 * 1152 * 2;
    EXPECT_TRUE(std::equal(ours.end() - compared, ours.end(), expected.end() - compared));

    // Small reads: many conversions take coded bytes and give no PCM yet,
    // and none of them may pass for the end.
    CACMStream s;
    ASSERT_EQ(s.Open("C:\\game\\tone.mp3"), 0);
    EXPECT_EQ(Samples(ReadAll(s, 100)), ours);
}

TEST_F(AcmStreamTest, TheStreamFactoryOpensCompressedWavesAndMp3s) {
    std::vector<std::uint8_t> mu;
    PutChunk(mu, "fmt ", Fmt(8000, 1, 8, platform::WAVE_FORMAT_MULAW));
    PutChunk(mu, "data", std::vector<std::uint8_t>(800, 0xFF));
    platform::headless::PutFile("/game/sound/mu.WAV", Riff(mu));
    platform::headless::PutFile("/game/sound/music.mp3", Mp3Image(5000));
    CSoundStreamFactory factory;
    for (const char* name : {"sound\\mu.WAV", "sound\\music.mp3"}) {
        auto stream = factory.CreateStream(name);
        EXPECT_NE(dynamic_cast<CACMStream*>(stream.get()), nullptr) << name;
    }
    EXPECT_EQ(factory.CreateStream("sound\\mu.WAV")->GetLength(), 100);
}

}  // namespace
}  // namespace sound_test
