#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "sound/wave_stream.h"
#include "sound_test_support.h"

// sox writes WAVE files of several formats (its own chunk layout) and reads
// them back as raw samples; our PCM stream must deliver the same bytes.
namespace sound_test {
namespace {

std::vector<std::uint8_t> ReadDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

using WaveStreamSoxTest = HeadlessSoundTest;

TEST_F(WaveStreamSoxTest, OurSamplesAreThoseSoxReads) {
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
        const std::string make = std::string("sox -n ") + c.format + " " + wav.string() +
                                 " synth 0.4 sine 300-3000 vol 0.8 2>/dev/null";
        ASSERT_EQ(std::system(make.c_str()), 0) << c.name;
        const std::string read = "sox " + wav.string() + " -t raw " + raw.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(read.c_str()), 0) << c.name;

        platform::headless::PutFile(std::string("/game/") + c.name + ".wav", ReadDisk(wav));
        CWaveStream stream;
        ASSERT_EQ(stream.Open((std::string("C:\\game\\") + c.name + ".wav").c_str()), 0) << c.name;
        const platform::DWORD rate = stream.GetFormat()->nSamplesPerSec;
        EXPECT_EQ(rate, c.rate) << c.name;
        std::vector<std::uint8_t> ours(static_cast<std::size_t>(stream.GetDataSize()));
        ASSERT_EQ(stream.Read(ours.data(), static_cast<int>(ours.size())), stream.GetDataSize()) << c.name;
        EXPECT_EQ(ours, ReadDisk(raw)) << c.name;
        EXPECT_EQ(stream.GetLength(), 400) << c.name;
    }
}

}  // namespace
}  // namespace sound_test
