#pragma once

#include <cstdint>

// Saturating add and subtract of whole packed pixels, every field at its own
// width, without a branch per channel: the carry out of each field is found
// with one masked add, spread into a mask of all ones over every field that
// overflowed, and (a + b - m) | m keeps the sum in the other fields and the
// maximum in those. Subtraction finds the fields where the source is larger
// from NOT d and clears them: (m | d) - (m | s) borrows nowhere.
namespace tobikumoGameSDK3rd::carry_mask {

// Low 16 bits read as signed and shifted right with the sign filling in: a
// red carry in bit 15 must fill the whole red field of the mask.
inline constexpr std::uint32_t Sar16(std::uint32_t x, int n) {
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int16_t>(x & 0xFFFF)) >> n);
}

inline constexpr std::uint32_t OverflowMask565(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = ((a & b) + (((a ^ b) >> 1) & 0x7BEF)) & 0x8410;
    return ((Sar16(t + 0x3DF0, 5) & 0xFBFF) + 0x200) ^ 0x3EF;
}

inline constexpr std::uint16_t Add565(std::uint16_t d, std::uint16_t s) {
    const std::uint32_t m = OverflowMask565(d, s);
    return static_cast<std::uint16_t>(((static_cast<std::uint32_t>(d) + s - m) | m) & 0xFFFF);
}

inline constexpr std::uint16_t Subtract565(std::uint16_t d, std::uint16_t s) {
    const std::uint32_t m = OverflowMask565(~static_cast<std::uint32_t>(d) & 0xFFFF, s) & 0xFFFF;
    return static_cast<std::uint16_t>(((m | d) - (m | s)) & 0xFFFF);
}

// Bit 15 takes no part in the saturation; it ends as the exclusive or of
// the two inputs' bit 15.
inline constexpr std::uint32_t OverflowMask555(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = ((((a ^ b) & 0x7BDE) + ((a & b) << 1)) >> 5) & 0x0421;
    return (t + 0x3DEF) ^ 0x3DEF;
}

inline constexpr std::uint16_t Add555(std::uint16_t d, std::uint16_t s) {
    const std::uint32_t m = OverflowMask555(d, s);
    return static_cast<std::uint16_t>(((static_cast<std::uint32_t>(d) + s - m) | m) & 0xFFFF);
}

inline constexpr std::uint16_t Subtract555(std::uint16_t d, std::uint16_t s) {
    const std::uint32_t m = OverflowMask555(~static_cast<std::uint32_t>(d) & 0xFFFF, s);
    return static_cast<std::uint16_t>(((m | d) - (m | s)) & 0xFFFF);
}

// Bytes 0-2 saturate; byte 3 takes the plain (wrapping) sum or difference.
inline constexpr std::uint32_t OverflowMaskBytes(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = ((((a ^ b) & 0xFEFEFE) + ((a & b) << 1)) >> 8) & 0x10101;
    return (t + 0x7F7F7F) ^ 0x7F7F7F;
}

inline constexpr std::uint32_t AddBytes(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t m = OverflowMaskBytes(d, s);
    return (d + s - m) | m;
}

inline constexpr std::uint32_t SubtractBytes(std::uint32_t d, std::uint32_t s) {
    const std::uint32_t m = OverflowMaskBytes(~d, s);
    return (m | d) - (m | s);
}

}  // namespace tobikumoGameSDK3rd::carry_mask
