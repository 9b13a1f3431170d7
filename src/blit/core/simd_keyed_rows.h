#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

// The colour-keyed same-format copies, a whole rectangle per call (rows
// `pitch` bytes apart, top to bottom), so a 32x32 sprite pays one call and
// one kernel choice, not one per row. A pixel is copied where
// (pixel XOR key) AND keyMask is not 0; every other destination pixel keeps
// its value. The kernel is chosen on first use from what the processor
// offers (AVX2, SSE2, plain loop) and kept for the process.
namespace tobikumoGameSDK3rd::simd_keyed_rows {

using RectKernel = void (*)(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                            std::ptrdiff_t dstPitch, int width, int height, std::uint32_t key,
                            std::uint32_t keyMask);

namespace kernel_detail {
// The kernels in use; each starts at a resolver that installs the best
// family and runs it. Read inline, so a sprite's blit calls its kernel
// straight away.
extern constinit std::atomic<RectKernel> gKeyed32;
extern constinit std::atomic<RectKernel> gKeyed16;
}  // namespace kernel_detail

// 4-byte pixels.
inline void CopyKeyed32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                        int width, int height, std::uint32_t key, std::uint32_t keyMask) {
    kernel_detail::gKeyed32.load(std::memory_order_relaxed)(s, srcPitch, d, dstPitch, width, height, key, keyMask);
}

// 2-byte pixels; only the low 16 bits of `key` and `keyMask` count.
inline void CopyKeyed16(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                        int width, int height, std::uint32_t key, std::uint32_t keyMask) {
    kernel_detail::gKeyed16.load(std::memory_order_relaxed)(s, srcPitch, d, dstPitch, width, height, key, keyMask);
}

// The kernel families, weakest first.
enum class KernelLevel { Plain, Sse2, Avx2 };

// Puts one family in use (tests hold each against the per-pixel form);
// false, with nothing changed, when the processor lacks it.
bool UseKernelLevel(KernelLevel level);

}  // namespace tobikumoGameSDK3rd::simd_keyed_rows
