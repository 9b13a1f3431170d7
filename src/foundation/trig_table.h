#pragma once

#include <cstdint>

// Fixed-point trigonometry, filled once during static initialisation.
namespace tobikumoGameSDK3rd {

class CTrigTable {
public:
    static constexpr int kCosineSize = 512;
    static constexpr int kArctangentSize = 256;

    CTrigTable();

    // 65536 * cos(i * pi / 256) truncated toward zero: one full turn in 512
    // steps, 16.16 fixed point.
    std::int32_t cosine[kCosineSize];
    // atan(i / 256) * 32768 / pi truncated toward zero: the first octant, in
    // units where a half turn is 32768.
    std::int16_t arctangent[kArctangentSize];
};

// The global table.
const CTrigTable& GetTrigTable();

}  // namespace tobikumoGameSDK3rd
