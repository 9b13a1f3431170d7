#pragma once

#include <cstdint>

// Whole-row kernels of the 32-bit saturating adds. Each handles a prefix of
// the row in blocks of pixels and returns how many pixels it did (0 where
// the processor has no wide vector unit); the caller finishes the rest one
// pixel at a time. Each leaves exactly the bytes of the one-pixel operation.
// With a keyMask other than 0, pixels whose (source XOR key) AND keyMask is
// 0 are left alone.
namespace tobikumoGameSDK3rd::addsub_rows {

// Bytes 0-2 saturate, byte 3 takes the wrapping sum.
int AddWrapX32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask);

// The source's bytes 0-2 scaled by MulTable[rate] are added with
// saturation; byte 3 stays.
int AddRateScaled32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate, std::uint32_t key,
                    std::uint32_t keyMask);

// The same with each source pixel's own byte 3 as its rate.
int AddAlphaWeighted32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask);

}  // namespace tobikumoGameSDK3rd::addsub_rows
