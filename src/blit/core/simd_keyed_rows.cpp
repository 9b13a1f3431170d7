#include "blit/core/simd_keyed_rows.h"

#include <atomic>
#include <cstring>

#include "blit/core/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_KERNELS 1
#endif

namespace tobikumoGameSDK3rd::simd_keyed_rows {

namespace {

template <class Word>
void PlainRow(const std::uint8_t* s, std::uint8_t* d, int count, Word key, Word keyMask) {
    for (int i = 0; i < count; ++i, s += sizeof(Word), d += sizeof(Word)) {
        Word v;
        std::memcpy(&v, s, sizeof(Word));
        if (((v ^ key) & keyMask) != 0) std::memcpy(d, &v, sizeof(Word));
    }
}

template <class Word>
void PlainRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch, int width,
               int height, std::uint32_t key, std::uint32_t keyMask) {
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        PlainRow<Word>(s, d, width, static_cast<Word>(key), static_cast<Word>(keyMask));
    }
}

#if defined(__SSE2__)
// Without a masked store the destination is read and every skipped pixel
// written back with the value it had. Rows at least one vector wide end on
// a vector that overlaps the one before: a pixel done twice comes out the
// same, as the first pass left either the source or the old value there.
template <int kPixelBytes>
__m128i SkipLanes128(__m128i src, __m128i k, __m128i m) {
    const __m128i v = _mm_and_si128(src, m);
    return kPixelBytes == 4 ? _mm_cmpeq_epi32(v, k) : _mm_cmpeq_epi16(v, k);
}

template <int kPixelBytes>
void BlendVector128(const std::uint8_t* s, std::uint8_t* d, __m128i k, __m128i m) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    const __m128i skip = SkipLanes128<kPixelBytes>(src, k, m);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_or_si128(_mm_and_si128(skip, dst), _mm_andnot_si128(skip, src)));
}

template <class Word>
void Sse2Rect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch, int width,
              int height, std::uint32_t key, std::uint32_t keyMask) {
    constexpr int kBytes = sizeof(Word);
    constexpr int kLanes = 16 / kBytes;
    const __m128i m = kBytes == 4 ? _mm_set1_epi32(static_cast<int>(keyMask))
                                  : _mm_set1_epi16(static_cast<short>(keyMask));
    const __m128i k = _mm_and_si128(m, kBytes == 4 ? _mm_set1_epi32(static_cast<int>(key))
                                                   : _mm_set1_epi16(static_cast<short>(key)));
    if (width < kLanes) return PlainRect<Word>(s, srcPitch, d, dstPitch, width, height, key, keyMask);
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(width - kLanes) * kBytes;
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        std::ptrdiff_t i = 0;
        for (; i < last; i += 16) BlendVector128<kBytes>(s + i, d + i, k, m);
        BlendVector128<kBytes>(s + last, d + last, k, m);
    }
}
#endif

#if defined(TOBI_HAVE_AVX2_KERNELS)
// One whole vector blended into the destination; a vector that is all key
// is not touched, which keeps the destination lines around a sprite's
// transparent corners clean (writing them back is what costs most).
template <int kPixelBytes>
__attribute__((target("avx2"), always_inline)) inline void KeyedVector256(const std::uint8_t* s, std::uint8_t* d,
                                                                           __m256i k, __m256i m) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i v = _mm256_and_si256(src, m);
    const __m256i skip = kPixelBytes == 4 ? _mm256_cmpeq_epi32(v, k) : _mm256_cmpeq_epi16(v, k);
    if (_mm256_movemask_epi8(skip) == -1) return;
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(src, dst, skip));
}

// Rows of exactly kVectors whole vectors (a 32- or 16-pixel sprite), unrolled: no
// loop counter, no tail, and each load its own instruction, so the
// processor's stride prefetch follows every column down the rows.
template <int kPixelBytes, int kVectors>
__attribute__((target("avx2"))) void Avx2FixedRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                                    std::ptrdiff_t dstPitch, int height, __m256i k, __m256i m) {
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
#pragma GCC unroll 8
        for (int v = 0; v < kVectors; ++v) KeyedVector256<kPixelBytes>(s + 32 * v, d + 32 * v, k, m);
    }
}

// 32-bit pixels. Whole vectors are blended into the destination rather
// than stored under a mask: the early load of the destination line makes it
// the faster of the two where rows fall on few cache sets (a 2048-byte
// pitch: a 512-pixel screen), and masked stores are slow on some
// processors. The row's last partial vector loads and stores only its own
// lanes.
__attribute__((target("avx2"))) void Avx2Rect32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                                 std::ptrdiff_t dstPitch, int width, int height, std::uint32_t key,
                                                 std::uint32_t keyMask) {
    const __m256i m = _mm256_set1_epi32(static_cast<int>(keyMask));
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key & keyMask));
    if (width == 32) return Avx2FixedRect<4, 4>(s, srcPitch, d, dstPitch, height, k, m);
    if (width == 16) return Avx2FixedRect<4, 2>(s, srcPitch, d, dstPitch, height, k, m);
    const int whole = width & ~7;
    const __m256i tail = _mm256_cmpgt_epi32(_mm256_set1_epi32(width - whole), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        int i = 0;
        for (; i < whole; i += 8) KeyedVector256<4>(s + 4 * i, d + 4 * i, k, m);
        if (i < width) {
            const __m256i src = _mm256_maskload_epi32(reinterpret_cast<const int*>(s + 4 * i), tail);
            const __m256i keep = _mm256_andnot_si256(_mm256_cmpeq_epi32(_mm256_and_si256(src, m), k), tail);
            _mm256_maskstore_epi32(reinterpret_cast<int*>(d + 4 * i), keep, src);
        }
    }
}

// 16-bit pixels: AVX2 has no 16-bit masked store, so the destination is
// blended as in the SSE2 form (same overlapping last vector); narrower rows
// go to that form.
__attribute__((target("avx2"))) void Avx2Rect16(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                                 std::ptrdiff_t dstPitch, int width, int height, std::uint32_t key,
                                                 std::uint32_t keyMask) {
    if (width < 16) return Sse2Rect<std::uint16_t>(s, srcPitch, d, dstPitch, width, height, key, keyMask);
    const __m256i m = _mm256_set1_epi16(static_cast<short>(keyMask));
    const __m256i k = _mm256_set1_epi16(static_cast<short>(key & keyMask));
    if (width == 32) return Avx2FixedRect<2, 2>(s, srcPitch, d, dstPitch, height, k, m);
    const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(width - 16) * 2;
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        std::ptrdiff_t i = 0;
        for (; i < last; i += 32) KeyedVector256<2>(s + i, d + i, k, m);
        KeyedVector256<2>(s + last, d + last, k, m);
    }
}
#endif

struct Kernels {
    RectKernel keyed32;
    RectKernel keyed16;
};

Kernels KernelsFor(KernelLevel level) {
    switch (level) {
#if defined(TOBI_HAVE_AVX2_KERNELS)
    case KernelLevel::Avx2: return {&Avx2Rect32, &Avx2Rect16};
#endif
#if defined(__SSE2__)
    case KernelLevel::Sse2: return {&Sse2Rect<std::uint32_t>, &Sse2Rect<std::uint16_t>};
#endif
    default: return {&PlainRect<std::uint32_t>, &PlainRect<std::uint16_t>};
    }
}

KernelLevel BestLevel() {
#if defined(TOBI_HAVE_AVX2_KERNELS)
    if (cpu_features::HasAvx2()) return KernelLevel::Avx2;
#endif
#if defined(__SSE2__)
    return KernelLevel::Sse2;
#else
    return KernelLevel::Plain;
#endif
}

void Install(KernelLevel level) {
    const Kernels k = KernelsFor(level);
    kernel_detail::gKeyed32.store(k.keyed32, std::memory_order_relaxed);
    kernel_detail::gKeyed16.store(k.keyed16, std::memory_order_relaxed);
}

void Resolve32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch, int width,
               int height, std::uint32_t key, std::uint32_t keyMask) {
    Install(BestLevel());
    CopyKeyed32(s, srcPitch, d, dstPitch, width, height, key, keyMask);
}
void Resolve16(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch, int width,
               int height, std::uint32_t key, std::uint32_t keyMask) {
    Install(BestLevel());
    CopyKeyed16(s, srcPitch, d, dstPitch, width, height, key, keyMask);
}

}  // namespace

// Each pointer starts at a resolver, so the choice is made once, also
// before static initialisation ends.
constinit std::atomic<RectKernel> kernel_detail::gKeyed32{&Resolve32};
constinit std::atomic<RectKernel> kernel_detail::gKeyed16{&Resolve16};

bool UseKernelLevel(KernelLevel level) {
    if (level > BestLevel()) return false;
    Install(level);
    return true;
}

}  // namespace tobikumoGameSDK3rd::simd_keyed_rows
