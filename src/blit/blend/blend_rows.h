#pragma once

#include <cstddef>
#include <cstdint>

// Whole-rectangle kernels of the blends a 32-bit screen runs most (rows
// `pitch` bytes apart, top to bottom). Each leaves exactly the bytes of its
// one-pixel form (the differential tests hold them to it); without a vector
// unit they run that form pixel by pixel.
namespace tobikumoGameSDK3rd::blend_rows {

// The vector units the kernels know, narrowest first.
enum class VectorWidth { None, Sse2, Avx2 };

// The widest the processor has; the kernels use it unless limited.
VectorWidth WidestVectors();
// At most `width` from now on, so that tests reach the narrower forms on a
// processor that has wider ones.
void LimitVectors(VectorWidth width);

// 4-byte source pixels with alpha in byte 3 onto 4-byte pixels of the same
// channel order without alpha: each colour byte becomes
// MulTable[a][s] + MulInvTable[a][d] and byte 3 becomes 0, except that a
// destination whose colour bytes equal the source's is left as it is.
void BlendAlphaOntoX32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                       int width, int height);

// 4-byte pixels at one rate, the two products added before one shift: each
// colour byte becomes (s * rate + d * (255 - rate)) >> 8, byte 3 becomes 0.
// The sum is at most 255 * 255, so it fits a 16-bit lane.
void BlendRateSummed32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                        int width, int height, std::uint8_t rate);

// One pixel of BlendRateSummed32.
inline std::uint32_t BlendRateSummedPixel(std::uint32_t s, std::uint32_t d, std::uint32_t rate) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const std::uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * rate + dc * (255 - rate)) >> 8) << shift;
    }
    return out;
}

}  // namespace tobikumoGameSDK3rd::blend_rows
