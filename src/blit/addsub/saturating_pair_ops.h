#pragma once

#include <cstdint>

#include "blit/addsub/saturating_same_format_ops.h"

// Saturating add and subtract of two neighbouring 16-bit pixels held in one
// 32-bit word (the low half is the left pixel), each half exactly as the
// one-pixel operation of its format leaves it. The carry bits of every
// channel of both halves are collected at once and spread into field masks;
// no carry or borrow crosses from one channel or half to the next.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct AddPixelPair;
template <class Src, class Dst>
struct SubtractPixelPair;

namespace pair_detail {

// All ones over every RGB565 field of either half whose sum a + b overflows.
inline std::uint32_t OverflowMask565(std::uint32_t a, std::uint32_t b) {
    std::uint32_t t = (((a ^ b) >> 1) & 0x7BEF7BEFu) + (a & b);
    t &= 0x84108410u;
    // Arithmetic shift: the high red carry (bit 31) must fill the whole red field.
    const std::uint32_t m = static_cast<std::uint32_t>(static_cast<std::int32_t>(t + 0x3DF7BDF0u) >> 5) & 0xFBFF7BFFu;
    return (m + 0x02004200u) ^ 0x03EF7BEFu;
}

inline std::uint32_t OverflowMask555(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = ((((a ^ b) & 0x7BDE7BDEu) + ((a & b) << 1)) >> 5) & 0x04210421u;
    return (t + 0x3DEF3DEFu) ^ 0x3DEF3DEFu;
}

}  // namespace pair_detail

template <>
struct AddPixelPair<PixelRGB565, PixelRGB565> {
    std::uint32_t operator()(std::uint32_t& d, std::uint32_t s) const {
        const std::uint32_t m = pair_detail::OverflowMask565(s, d);
        d = ((s + d) - m) | m;
        return d;
    }
};

template <>
struct SubtractPixelPair<PixelRGB565, PixelRGB565> {
    std::uint32_t operator()(std::uint32_t& d, std::uint32_t s) const {
        const std::uint32_t m = pair_detail::OverflowMask565(s, ~d);
        d = (m | d) - (m | s);
        return d;
    }
};

// Bit 15 of each half would carry (borrow) into the other half's blue, so
// the words are combined without it and it is put back as the exclusive or
// of both inputs' bit 15, as the one-pixel operation leaves it.
template <>
struct AddPixelPair<PixelRGB555, PixelRGB555> {
    std::uint32_t operator()(std::uint32_t& d, std::uint32_t s) const {
        const std::uint32_t top = (s ^ d) & 0x80008000u;
        const std::uint32_t a = s & 0x7FFF7FFFu, b = d & 0x7FFF7FFFu;
        const std::uint32_t m = pair_detail::OverflowMask555(a, b);
        d = (((a + b) - m) | m) | top;
        return d;
    }
};

template <>
struct SubtractPixelPair<PixelRGB555, PixelRGB555> {
    std::uint32_t operator()(std::uint32_t& d, std::uint32_t s) const {
        const std::uint32_t top = (s ^ d) & 0x80008000u;
        const std::uint32_t a = s & 0x7FFF7FFFu, b = d & 0x7FFF7FFFu;
        const std::uint32_t m = pair_detail::OverflowMask555(a, ~b & 0x7FFF7FFFu);
        d = ((m | b) - (m | a)) | top;
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
