#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's seven sound effects, synthesised: 22050 Hz, 16-bit, mono PCM.
namespace teskar4_assets {

inline constexpr int kSampleRate = 22050;

struct SoundEffect {
    std::string name;  // file name under sound/
    std::vector<std::int16_t> samples;
};

std::vector<SoundEffect> MakeSoundEffects();

// A RIFF WAVE file: "fmt " (PCM, mono, 16-bit) before "data".
std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples);

}  // namespace teskar4_assets
