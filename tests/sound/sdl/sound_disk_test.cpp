#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "../sound_test_support.h"
#include "sound/sound_factory.h"

namespace sound_test {
namespace {

std::vector<std::int16_t> ReadRaw(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// A WAV file on disk plays through the SDL audio device; SDL's disk driver
// writes what the device received, and its samples must be the file's.
// The time from Play to the first device callback that mixed the sound is
// reported as the test's "latency" properties.
TEST(SoundOnSdl, AWaveFilePlaysIntoTheDiskDriversFile) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "sound_sdl_test";
    std::filesystem::create_directories(dir);
    const std::string raw = (dir / "mix.raw").string();
    const char* rawPath = raw.c_str();
    std::filesystem::remove(raw);
    // Before the device opens: SDL reads these when it starts its audio.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawPath, 1);
    // 0.1 s of 44.1 kHz stereo: left counts up from 1000, right down from -1000.
    std::vector<std::uint8_t> data;
    for (int i = 0; i < 4410; ++i) {
        Put16(data, static_cast<std::uint16_t>(1000 + i));
        Put16(data, static_cast<std::uint16_t>(-1000 - i));
    }
    const auto wav = Wave(44100, 2, 16, data);
    std::ofstream(dir / "blip.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(wav.data()), static_cast<std::streamsize>(wav.size()));
    SetBaseDirectory("C:" + dir.string() + "/");

    std::vector<double> latencies;
    {
        WindowApp app;
        CSoundFactory factory;
        factory.GetSoundParameter()->SetGlobalFocus(true);
        CSound sound;
        ASSERT_EQ(sound.Load("blip.wav"), 0);
        ASSERT_EQ(sound->GetType(), 5);
        for (int round = 0; round < 20; ++round) {
            ASSERT_EQ(sound->Play(), 0);
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (sound->IsPlaying() && std::chrono::steady_clock::now() < until) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            ASSERT_FALSE(sound->IsPlaying());
            const auto states = platform::headless::SoundBufferStates();
            ASSERT_FALSE(states.empty());
            latencies.push_back(static_cast<double>(states.back().playToMixNanoseconds) / 1e6);
            // Varying pauses put each Play at another point of the device's period.
            std::this_thread::sleep_for(std::chrono::microseconds(10000 + (round * 3700) % 12000));
        }
    }  // the device closes with the factory's last sound

    const auto out = ReadRaw(rawPath);
    const auto first = std::find_if(out.begin(), out.end(), [](std::int16_t s) { return s != 0; });
    ASSERT_NE(first, out.end());
    const std::size_t at = static_cast<std::size_t>(first - out.begin());
    ASSERT_EQ(at % 2, 0u);
    ASSERT_GE(out.size() - at, 8820u);
    for (std::size_t i = 0; i < 4410; ++i) {
        ASSERT_EQ(out[at + 2 * i], static_cast<std::int16_t>(1000 + i)) << i;
        ASSERT_EQ(out[at + 2 * i + 1], static_cast<std::int16_t>(-1000 - static_cast<int>(i))) << i;
    }
    std::sort(latencies.begin(), latencies.end());
    double sum = 0;
    for (double l : latencies) sum += l;
    ::testing::Test::RecordProperty("latency_ms_min", std::to_string(latencies.front()));
    ::testing::Test::RecordProperty("latency_ms_mean", std::to_string(sum / latencies.size()));
    ::testing::Test::RecordProperty("latency_ms_max", std::to_string(latencies.back()));
    std::printf("Play to first device mix: min %.2f ms, mean %.2f ms, max %.2f ms over %zu plays\n",
                latencies.front(), sum / latencies.size(), latencies.back(), latencies.size());
}

}  // namespace
}  // namespace sound_test
