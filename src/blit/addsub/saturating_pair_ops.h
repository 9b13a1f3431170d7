#pragma once

#include <cstdint>

#include "blit/core/carry_mask.h"
#include "blit/core/saturating_pixel_ops.h"

// Saturating add of RGB565 pixels, one at a time and two per 32-bit word.
namespace tobikumoGameSDK3rd {

template <>
struct AddPixel<PixelRGB565, PixelRGB565> {
    PixelRGB565& operator()(PixelRGB565& d, const PixelRGB565& s) const {
        d.value = carry_mask::Add565(d.value, s.value);
        return d;
    }
};

// Two neighbouring RGB565 pixels in one word, each half saturated on its own:
// the carry bits are collected per channel of both halves and spread with
// one arithmetic shift, so no carry crosses from the low pixel to the high.
template <class Src, class Dst>
struct AddPixelPair;

template <>
struct AddPixelPair<PixelRGB565, PixelRGB565> {
    std::uint32_t operator()(std::uint32_t& d, std::uint32_t s) const {
        std::uint32_t t = (((s ^ d) >> 1) & 0x7BEF7BEFu) + (s & d);
        t &= 0x84108410u;
        std::uint32_t m = static_cast<std::uint32_t>(static_cast<std::int32_t>(t + 0x3DF7BDF0u) >> 5) & 0xFBFF7BFFu;
        m = (m + 0x02004200u) ^ 0x03EF7BEFu;
        d = ((s + d) - m) | m;
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
