#include "blit/blend/blend_rows.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "blit/core/blend_tables.h"
#include "blit/core/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_BLEND_ROWS 1
#endif

namespace tobikumoGameSDK3rd::blend_rows {

namespace {

// Helpers the vector kernels inline, so that inside a kernel compiled for
// wider registers they take that kernel's encoding: mixing the two
// encodings costs a state transition at every switch.
#define TOBI_BLEND_INLINE __attribute__((always_inline)) inline

TOBI_BLEND_INLINE std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
TOBI_BLEND_INLINE void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

TOBI_BLEND_INLINE void BlendAlphaPixel(const std::uint8_t* s, std::uint8_t* d) {
    if (((Load32(s) ^ Load32(d)) & 0x00FFFFFFu) == 0) return;
    const std::uint8_t* mul = MulTable[s[3]];
    const std::uint8_t* inv = MulInvTable[s[3]];
    d[0] = static_cast<std::uint8_t>(mul[s[0]] + inv[d[0]]);
    d[1] = static_cast<std::uint8_t>(mul[s[1]] + inv[d[1]]);
    d[2] = static_cast<std::uint8_t>(mul[s[2]] + inv[d[2]]);
    d[3] = 0;
}

// The vector forms compute the products the tables hold; before the tables
// are built (all zero) only the tables give the same bytes.
bool TablesBuilt() { return MulTable[255][255] == 255; }

#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
using cpu_features::HasAvx2;
#endif

#if defined(__SSE2__)
TOBI_BLEND_INLINE __m128i LoadV(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
TOBI_BLEND_INLINE void StoreV(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(x / 255) for every 16-bit x: (x * 0x8081) >> 23.
TOBI_BLEND_INLINE __m128i DivideBy255(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels widened to 16-bit lanes: floor(a*s/255) + floor((255-a)*d/255)
// with a the pixel's alpha lane.
TOBI_BLEND_INLINE __m128i BlendAlphaHalf(__m128i s16, __m128i d16) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i ia = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
    return _mm_add_epi16(DivideBy255(_mm_mullo_epi16(s16, a)), DivideBy255(_mm_mullo_epi16(d16, ia)));
}

// Four pixels; the alpha lanes are masked off (byte 3 becomes 0) and pixels
// of equal colour keep the destination.
TOBI_BLEND_INLINE __m128i BlendAlpha4(__m128i s, __m128i d) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i zero = _mm_setzero_si128();
    const __m128i same = _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(s, d), colour), zero);
    const __m128i lo = BlendAlphaHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = BlendAlphaHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    const __m128i blended = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
    return _mm_or_si128(_mm_and_si128(same, d), _mm_andnot_si128(same, blended));
}

// s * rate + d * (255 - rate) is at most 65025: the 16-bit sum cannot
// carry, and the logical shift reads it unsigned.
TOBI_BLEND_INLINE __m128i BlendRateSummed4(__m128i s, __m128i d, __m128i ws, __m128i wd) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), ws),
                                                    _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), wd)),
                                      8);
    const __m128i hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), ws),
                                                    _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), wd)),
                                      8);
    return _mm_packus_epi16(lo, hi);
}

TOBI_BLEND_INLINE void BlendAlphaRowSse2(const std::uint8_t* s, std::uint8_t* d, int width) {
    int i = 0;
    for (; i + 4 <= width; i += 4, s += 16, d += 16) StoreV(d, BlendAlpha4(LoadV(s), LoadV(d)));
    for (; i < width; ++i, s += 4, d += 4) BlendAlphaPixel(s, d);
}

TOBI_BLEND_INLINE void BlendRateRowSse2(const std::uint8_t* s, std::uint8_t* d, int width, std::uint8_t rate) {
    // Weights rate and 255 - rate in the colour lanes, 0 in the byte-3 lane.
    const short r = rate, ir = static_cast<short>(255 - rate);
    const __m128i ws = _mm_setr_epi16(r, r, r, 0, r, r, r, 0);
    const __m128i wd = _mm_setr_epi16(ir, ir, ir, 0, ir, ir, ir, 0);
    int i = 0;
    for (; i + 4 <= width; i += 4, s += 16, d += 16) StoreV(d, BlendRateSummed4(LoadV(s), LoadV(d), ws, wd));
    for (; i < width; ++i, s += 4, d += 4) Store32(d, BlendRateSummedPixel(Load32(s), Load32(d), rate));
}
#endif

#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
#define TOBI_AVX2 __attribute__((target("avx2")))

// The pixels of a long row before its destination reaches a 32-byte
// boundary: a 32-byte store across two cache lines costs twice, but a short
// row (a sprite's) would spend more on its masked first step than it saves.
int AlignHead(const std::uint8_t* d, int width) {
    if (width < 64) return 0;
    return static_cast<int>((32 - reinterpret_cast<std::uintptr_t>(d) % 32) % 32 / 4);
}

// Lanes 0 to n - 1 of eight 32-bit lanes.
TOBI_AVX2 TOBI_BLEND_INLINE __m256i FirstLanes(int n) {
    return _mm256_cmpgt_epi32(_mm256_set1_epi32(n), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
}

// floor(x / 255) for every 16-bit x.
TOBI_AVX2 TOBI_BLEND_INLINE __m256i DivideBy255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Four pixels widened to 16-bit lanes (two per 128-bit half) and their
// alphas spread over the same lanes.
TOBI_AVX2 TOBI_BLEND_INLINE __m256i BlendAlphaHalf8(__m256i s16, __m256i d16, __m256i a) {
    const __m256i ia = _mm256_xor_si256(a, _mm256_set1_epi16(0xFF));
    return _mm256_add_epi16(DivideBy255x16(_mm256_mullo_epi16(s16, a)), DivideBy255x16(_mm256_mullo_epi16(d16, ia)));
}

// Eight pixels into `out`; false when the result equals the destination.
// Runs of opaque or clear source pixels skip the arithmetic.
TOBI_AVX2 TOBI_BLEND_INLINE bool BlendAlpha8(__m256i sv, __m256i dv, __m256i& out) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i alphaBits = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    __m256i blended;
    if (_mm256_testc_si256(sv, alphaBits)) {
        blended = _mm256_and_si256(sv, colour);
        // Where the destination's X bytes are 0 a pixel of equal colour
        // is the source's colour too.
        if (_mm256_testz_si256(dv, alphaBits)) {
            out = blended;
            return true;
        }
    } else if (_mm256_testz_si256(sv, alphaBits)) {
        // Clear pixels only zero the X bytes.
        if (_mm256_testz_si256(dv, alphaBits)) return false;
        blended = _mm256_and_si256(dv, colour);
    } else {
        // Byte 3 (7) of each pixel into the 16-bit lanes of the low (high)
        // unpacked pixels of each 128-bit half.
        const __m256i spreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1,
                                                  3, -1, 3, -1, 3, -1, 3, -1, 7, -1, 7, -1, 7, -1, 7, -1);
        const __m256i spreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1,
                                                  11, -1, 11, -1, 11, -1, 11, -1, 15, -1, 15, -1, 15, -1, 15, -1);
        const __m256i lo = BlendAlphaHalf8(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero),
                                           _mm256_shuffle_epi8(sv, spreadLo));
        const __m256i hi = BlendAlphaHalf8(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero),
                                           _mm256_shuffle_epi8(sv, spreadHi));
        blended = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
    }
    const __m256i same = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_xor_si256(sv, dv), colour), zero);
    out = _mm256_blendv_epi8(blended, dv, same);
    return true;
}

// Eight pixels at one rate; the weights hold rate (255 - rate) in the
// colour lanes and 0 in the byte-3 lane.
TOBI_AVX2 TOBI_BLEND_INLINE __m256i BlendRateSummed8(__m256i sv, __m256i dv, __m256i ws, __m256i wd) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), ws),
                                                          _mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), wd)),
                                         8);
    const __m256i hi = _mm256_srli_epi16(_mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), ws),
                                                          _mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), wd)),
                                         8);
    return _mm256_packus_epi16(lo, hi);
}

// `n` (1 to 7) pixels: masked lanes are neither read nor written.
template <class Step>
TOBI_AVX2 TOBI_BLEND_INLINE void PartialStep(const std::uint8_t* sp, std::uint8_t* dp, int n, const Step& step) {
    const __m256i mask = FirstLanes(n);
    const __m256i sv = _mm256_maskload_epi32(reinterpret_cast<const int*>(sp), mask);
    const __m256i dv = _mm256_maskload_epi32(reinterpret_cast<const int*>(dp), mask);
    __m256i out;
    if (step(sv, dv, out)) _mm256_maskstore_epi32(reinterpret_cast<int*>(dp), mask, out);
}

constexpr int kRowsAhead = 4;

// Each row: on a long row a masked step up to the destination's 32-byte
// boundary, then whole steps of eight and a masked step for the rest.
template <class Step>
TOBI_AVX2 TOBI_BLEND_INLINE void WalkRows8(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                           std::ptrdiff_t dstPitch, int width, int height, const Step& step) {
    // Short rows (sprites) give the hardware prefetcher no stream to
    // follow: the first lines of a few rows ahead are asked for here.
    const int aheadLines = width * 4 <= 256 ? (width * 4 + 63) / 64 : 0;
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        if (y + kRowsAhead < height) {
            for (int line = 0; line < aheadLines; ++line) {
                _mm_prefetch(reinterpret_cast<const char*>(s + kRowsAhead * srcPitch + 64 * line), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(d + kRowsAhead * dstPitch + 64 * line), _MM_HINT_T0);
            }
        }
        const std::uint8_t* sp = s;
        std::uint8_t* dp = d;
        int left = width;
        if (const int head = AlignHead(dp, left); head > 0) {
            PartialStep(sp, dp, head, step);
            sp += 4 * head;
            dp += 4 * head;
            left -= head;
        }
        const bool streamAhead = aheadLines == 0 && y + 1 < height;
        for (; left >= 8; left -= 8, sp += 32, dp += 32) {
            if (streamAhead) {
                // A long row asks for the next row under it, a line per step.
                _mm_prefetch(reinterpret_cast<const char*>(sp + srcPitch), _MM_HINT_T0);
                _mm_prefetch(reinterpret_cast<const char*>(dp + dstPitch), _MM_HINT_T0);
            }
            __m256i out;
            if (step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp)),
                     _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp)), out)) {
                _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp), out);
            }
        }
        if (left > 0) PartialStep(sp, dp, left, step);
    }
}

TOBI_AVX2 void BlendAlphaOntoX32Avx2(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                     std::ptrdiff_t dstPitch, int width, int height) {
    WalkRows8(s, srcPitch, d, dstPitch, width, height,
              [](__m256i sv, __m256i dv, __m256i& out) TOBI_AVX2 { return BlendAlpha8(sv, dv, out); });
}

TOBI_AVX2 void BlendRateSummed32Avx2(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d,
                                      std::ptrdiff_t dstPitch, int width, int height, std::uint8_t rate) {
    const __m256i ws = _mm256_set1_epi64x(static_cast<long long>(rate * 0x0000000100010001ull));
    const __m256i wd = _mm256_set1_epi64x(static_cast<long long>((255u - rate) * 0x0000000100010001ull));
    WalkRows8(s, srcPitch, d, dstPitch, width, height, [ws, wd](__m256i sv, __m256i dv, __m256i& out) TOBI_AVX2 {
        out = BlendRateSummed8(sv, dv, ws, wd);
        return true;
    });
}
#endif

}  // namespace

VectorWidth WidestVectors() {
#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
    if (HasAvx2()) return VectorWidth::Avx2;
#endif
#if defined(__SSE2__)
    return VectorWidth::Sse2;
#else
    return VectorWidth::None;
#endif
}

namespace {
std::atomic<int> vectorLimit{static_cast<int>(VectorWidth::Avx2)};

VectorWidth UsedVectors() {
    return static_cast<VectorWidth>(std::min(static_cast<int>(WidestVectors()), vectorLimit.load(std::memory_order_relaxed)));
}
}  // namespace

void LimitVectors(VectorWidth width) { vectorLimit.store(static_cast<int>(width), std::memory_order_relaxed); }

void BlendAlphaOntoX32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                       int width, int height) {
    const VectorWidth vectors = TablesBuilt() ? UsedVectors() : VectorWidth::None;
#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
    if (vectors == VectorWidth::Avx2) return BlendAlphaOntoX32Avx2(s, srcPitch, d, dstPitch, width, height);
#endif
#if defined(__SSE2__)
    if (vectors == VectorWidth::Sse2) {
        for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) BlendAlphaRowSse2(s, d, width);
        return;
    }
#endif
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        for (int i = 0; i < width; ++i) BlendAlphaPixel(s + 4 * i, d + 4 * i);
    }
}

void BlendRateSummed32(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
                        int width, int height, std::uint8_t rate) {
    const VectorWidth vectors = UsedVectors();
#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
    if (vectors == VectorWidth::Avx2) return BlendRateSummed32Avx2(s, srcPitch, d, dstPitch, width, height, rate);
#endif
#if defined(__SSE2__)
    if (vectors == VectorWidth::Sse2) {
        for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) BlendRateRowSse2(s, d, width, rate);
        return;
    }
#endif
    for (int y = 0; y < height; ++y, s += srcPitch, d += dstPitch) {
        for (int i = 0; i < width; ++i) {
            Store32(d + 4 * i, BlendRateSummedPixel(Load32(s + 4 * i), Load32(d + 4 * i), rate));
        }
    }
}

}  // namespace tobikumoGameSDK3rd::blend_rows
