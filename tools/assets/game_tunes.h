#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's four tunes, composed in code from chord progressions and
// melodic motifs, General MIDI instruments.
namespace teskar4_assets {

struct Tune {
    std::string name;  // file name under bgm/
    double seconds = 0;
    std::vector<std::uint8_t> bytes;  // a Standard MIDI File
};

std::vector<Tune> MakeTunes();

}  // namespace teskar4_assets
