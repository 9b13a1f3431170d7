#pragma once

#include <cstddef>
#include <cstdint>

// Whole-row kernels for the hottest operations, used by the operations'
// Row forms. Each leaves exactly the bytes the one-pixel form leaves (the
// differential tests hold them to it); where the processor offers no vector
// unit they run the plain per-pixel loop.
namespace tobikumoGameSDK3rd::simd_rows {

// `bytes` bytes moved (the same-format copies' rows; never overlapping).
void Copy(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes);

// `count` pixels of 4 (2) bytes set to `value`.
void Fill32(std::uint8_t* d, std::uint32_t value, int count);
void Fill16(std::uint8_t* d, std::uint16_t value, int count);

// RGB565 words to bytes B, G, R, 0 (channels shifted up, low bits zero).
void ConvertRGB565ToXRGB8888(const std::uint8_t* s, std::uint8_t* d, int count);

// Bytes 0-2 of 4-byte pixels: saturating add of the colour's bytes (byte 3
// of `colour` is 0, so byte 3 stays).
void AddColourBytes32(std::uint8_t* d, std::uint32_t colour, int count);

// Bytes 0-2 of 4-byte pixels become MulTable[rate][c], byte 3 becomes 0.
void FadeXRGB8888(std::uint8_t* d, std::uint8_t rate, int count);

}  // namespace tobikumoGameSDK3rd::simd_rows
