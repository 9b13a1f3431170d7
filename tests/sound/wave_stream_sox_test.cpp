/*
 * Checks the WAVE reader against sox as a reference decoder. Each case has sox synthesize a 0.4 s
 * tone in one format, or wraps sox's samples in an extensible-format header built here. Sox then
 * decodes the file to raw bytes. The file is put into the headless file store, and CWaveStream (in
 * the second test also CACMStream) must report the expected format, a length of 400 and exactly
 * those bytes. Both tests share one temp directory and skip when sox cannot be run.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/acm_stream.h"
#include "sound/sound_stream_factory.h"
#include "sound/wave_stream.h"
#include "sound_test_support.h"

// sox writes WAVE files of several formats (its own chunk layout) and reads
// them back as raw samples; our PCM stream must deliver the same bytes.
namespace sound_test {
namespace {

// Returns the whole file as bytes; a file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> ReadDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using WaveStreamSoxTest = HeadlessSoundTest;

TEST_F(WaveStreamSoxTest, OurSamplesAreThoseSoxReads) {
    // std::system returns nonzero when the shell cannot run sox, so the test is skipped instead of
    // failed.
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wave_stream_sox_test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* format;  // sox output options
        std::uint32_t rate;
    };
    const Case cases[] = {
        {"s16_stereo", "-r 44100 -c 2 -b 16 -e signed-integer", 44100},
        {"s16_mono", "-r 22050 -c 1 -b 16 -e signed-integer", 22050},
        {"u8_mono", "-r 11025 -c 1 -b 8 -e unsigned-integer", 11025},
        {"u8_stereo", "-r 8000 -c 2 -b 8 -e unsigned-integer", 8000},
    };
    for (const Case& c : cases) {
        const auto wav = dir / (std::string(c.name) + ".wav");
        const auto raw = dir / (std::string(c.name) + ".raw");
        // sox -n takes no input file, and synth generates a 0.4 s sine sweep from 300 to 3000 Hz
        // at volume 0.8 in the case's format; stderr is discarded.
        const std::string make = std::string("sox -n ") + c.format + " " + wav.string() +
                                 " synth 0.4 sine 300-3000 vol 0.8 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0) << c.name;
        // Converting to -t raw drops the header, so the raw file holds only sample bytes in the
        // WAVE file's own encoding, the reference for Read.
        const std::string read = "sox " + wav.string() + " -t raw " + raw.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(read.c_str()), 0) << c.name;

        platform::headless::PutFile(std::string("/game/") + c.name + ".wav", ReadDisk(wav));
        CWaveStream stream;
        ASSERT_EQ(stream.Open((std::string("C:\\game\\") + c.name + ".wav").c_str()), 0) << c.name;
        const platform::DWORD rate = stream.GetFormat()->nSamplesPerSec;
        EXPECT_EQ(rate, c.rate) << c.name;
        // The buffer is sized exactly to the data, so a single Read must return all of it.
        std::vector<std::uint8_t> ours(static_cast<std::size_t>(stream.GetDataSize()));
        ASSERT_EQ(stream.Read(ours.data(), static_cast<int>(ours.size())), stream.GetDataSize()) << c.name;
        EXPECT_EQ(ours, ReadDisk(raw)) << c.name;
        // 400 matches the 0.4 s of synthesized tone.
        EXPECT_EQ(stream.GetLength(), 400) << c.name;
    }
}

// The contents of the first chunk `id` of a RIFF file.
std::vector<std::uint8_t> ChunkOf(const std::vector<std::uint8_t>& file, const char* id) {
    // Walks the chunks that follow the 12-byte RIFF header (tag, size, form type). Each chunk has
    // a 4-byte id and a 4-byte little-endian size, and the loop stops when fewer than 8 bytes
    // remain for a header.
    for (std::size_t at = 12; at + 8 <= file.size();) {
        // The top byte is widened to size_t before the shift by 24, so a size with its high bit
        // set is not shifted as an int.
        const std::size_t size = file[at + 4] | file[at + 5] << 8 | file[at + 6] << 16 | std::size_t{file[at + 7]} << 24;
        if (std::equal(id, id + 4, file.begin() + static_cast<std::ptrdiff_t>(at))) {
            // The end is clamped to the file size, so a chunk whose size runs past the end returns
            // only the bytes present.
            return std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(at + 8),
                                             file.begin() + static_cast<std::ptrdiff_t>(std::min(at + 8 + size, file.size())));
        }
        // RIFF pads odd-sized chunks with one byte: a 5-byte chunk at 12 puts the next header at
        // 12 + 8 + 5 + 1 = 26.
        at += 8 + size + (size & 1);
    }
    // An id that is not found gives an empty vector.
    return {};
}

// sox writes WAVE_FORMAT_EXTENSIBLE only beyond 16 bits or 2 channels, so
// the extensible files here get their header from us and their samples
// from a sox tone; sox's decode of each such file is what both streams
// must deliver.
TEST_F(WaveStreamSoxTest, ExtensiblePcmReadsAsSoxReadsItThroughBothStreams) {
    if (std::system("sox --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "sox is not installed";
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "wave_stream_sox_test";
    std::filesystem::create_directories(dir);
    struct Case {
        const char* name;
        const char* format;  // sox output options for the tone
        std::uint32_t rate;
        std::uint16_t channels, bits;
        std::uint32_t mask;
    };
    const Case cases[] = {
        {"x_u8_mono", "-r 11025 -c 1 -b 8 -e unsigned-integer", 11025, 1, 8, 0x4},
        {"x_u8_stereo", "-r 8000 -c 2 -b 8 -e unsigned-integer", 8000, 2, 8, 0},
        {"x_s16_mono", "-r 22050 -c 1 -b 16 -e signed-integer", 22050, 1, 16, 0},
        {"x_s16_stereo", "-r 44100 -c 2 -b 16 -e signed-integer", 44100, 2, 16, 0x3},
    };
    for (const Case& c : cases) {
        // Tags every failure in this iteration with the case name.
        SCOPED_TRACE(c.name);
        const auto tone = dir / (std::string(c.name) + "_tone.wav");
        const auto wav = dir / (std::string(c.name) + ".wav");
        const auto raw = dir / (std::string(c.name) + ".raw");
        const std::string make = std::string("sox -n ") + c.format + " " + tone.string() +
                                 " synth 0.4 sine 300-3000 vol 0.8 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0);
        std::vector<std::uint8_t> chunks;
        // The fmt chunk comes from the support helper with the case's rate, channels, bits and
        // mask. The data chunk is the tone's samples copied unchanged, so only the header differs
        // from what sox wrote.
        PutChunk(chunks, "fmt ", FmtExtensible(c.rate, c.channels, c.bits, c.bits, c.mask));
        PutChunk(chunks, "data", ChunkOf(ReadDisk(tone), "data"));
        const auto file = Riff(chunks);
        std::ofstream(wav, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                   static_cast<std::streamsize>(file.size()));
        ASSERT_EQ(std::system(("sox " + wav.string() + " -t raw " + raw.string() + " 2>/dev/null").c_str()), 0);
        const auto expected = ReadDisk(raw);
        // Checks sox's decode: 0.4 s of frames times bytes per frame. For x_s16_stereo that is
        // 44100 * 4 / 10 = 17640 frames * 2 channels * 2 bytes = 70560 bytes.
        ASSERT_EQ(expected.size(), std::size_t{c.rate} * 4 / 10 * c.channels * c.bits / 8);

        const std::string name = std::string(c.name) + ".wav";
        platform::headless::PutFile("/game/" + name, file);
        const std::string path = "C:\\game\\" + name;
        // Both streams must present the extensible file as plain PCM with derived fields; 44100 Hz
        // 16-bit stereo gives nBlockAlign 4 and nAvgBytesPerSec 176400. Unary + promotes each
        // field to int before comparing. ASSERT_NE here returns only from the lambda.
        auto plainPcm = [&](const WAVEFORMATEX* f) {
            ASSERT_NE(f, nullptr);
            EXPECT_EQ(+f->wFormatTag, platform::WAVE_FORMAT_PCM);
            EXPECT_EQ(+f->nChannels, c.channels);
            EXPECT_EQ(+f->nSamplesPerSec, c.rate);
            EXPECT_EQ(+f->wBitsPerSample, c.bits);
            EXPECT_EQ(+f->nBlockAlign, c.channels * c.bits / 8);
            EXPECT_EQ(+f->nAvgBytesPerSec, c.rate * c.channels * c.bits / 8);
        };

        CWaveStream pcm;
        ASSERT_EQ(pcm.Open(path.c_str()), 0);
        plainPcm(pcm.GetFormat());
        EXPECT_EQ(pcm.GetLength(), 400);
        // The 16 spare bytes check that Read stops at the end of the data and returns only the
        // data size.
        std::vector<std::uint8_t> ours(expected.size() + 16);
        ASSERT_EQ(pcm.Read(ours.data(), static_cast<int>(ours.size())), static_cast<int>(expected.size()));
        ours.resize(expected.size());
        EXPECT_EQ(ours, expected);

        CACMStream acm;
        ASSERT_EQ(acm.Open(path.c_str()), 0);
        plainPcm(acm.GetFormat());
        EXPECT_EQ(acm.GetLength(), 400);
        std::vector<std::uint8_t> converted, piece(1001);  // odd pieces split sample frames
        // Reads until Read returns 0 or less, keeping only the n bytes each call filled.
        for (int n; (n = acm.Read(piece.data(), static_cast<int>(piece.size()))) > 0;)
            converted.insert(converted.end(), piece.begin(), piece.begin() + n);
        EXPECT_EQ(converted, expected);
        // A seek starts the conversion again at that time's sample frame.
        ASSERT_EQ(acm.SetCurrentPos(100), 0);
        // Position 100 is a quarter of the 400 length, so the expected bytes start a tenth of a
        // second in: for x_s16_stereo, 44100 / 10 = 4410 frames * 4 bytes = 17640.
        const std::size_t at = std::size_t{c.rate} / 10 * c.channels * c.bits / 8;
        ASSERT_EQ(acm.Read(piece.data(), 64), 64);
        EXPECT_TRUE(std::equal(piece.begin(), piece.begin() + 64, expected.begin() + static_cast<std::ptrdiff_t>(at)));

        CSoundStreamFactory factory;
        // Given only the .wav name, the factory must return a CWaveStream.
        EXPECT_NE(dynamic_cast<CWaveStream*>(factory.CreateStream(name).get()), nullptr);
    }
}

}  // namespace
}  // namespace sound_test
