#include "blit/blend/blend_rows.h"

#include <cstring>

#include "blit/core/blend_tables.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_BLEND_ROWS 1
#endif

namespace tobikumoGameSDK3rd::blend_rows {

namespace {

std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }

void BlendAlphaPixel(const std::uint8_t* s, std::uint8_t* d) {
    const std::uint32_t sv = Load32(s), dv = Load32(d);
    if (((sv ^ dv) & 0x00FFFFFFu) == 0) return;
    const std::uint8_t* mul = MulTable[s[3]];
    const std::uint8_t* inv = MulInvTable[s[3]];
    d[0] = static_cast<std::uint8_t>(mul[s[0]] + inv[d[0]]);
    d[1] = static_cast<std::uint8_t>(mul[s[1]] + inv[d[1]]);
    d[2] = static_cast<std::uint8_t>(mul[s[2]] + inv[d[2]]);
    d[3] = 0;
}

#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
bool HasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

// The vector forms compute the products the tables hold; before the tables
// are built (all zero) only the tables give the same bytes.
bool TablesBuilt() { return MulTable[255][255] == 255; }

#if defined(__SSE2__)
__m128i LoadV(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void StoreV(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(x / 255) for 16-bit lanes holding products of two bytes.
__m128i DivideBy255(__m128i x) {
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}

// Two pixels widened to 16-bit lanes: floor(a*s/255) + floor((255-a)*d/255)
// with a the pixel's alpha lane.
__m128i BlendAlphaHalf(__m128i s16, __m128i d16) {
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m128i ia = _mm_xor_si128(a, _mm_set1_epi16(0xFF));
    return _mm_add_epi16(DivideBy255(_mm_mullo_epi16(s16, a)), DivideBy255(_mm_mullo_epi16(d16, ia)));
}

// Four pixels; the alpha lanes are masked off (byte 3 becomes 0) and pixels
// of equal colour keep the destination.
__m128i BlendAlpha4(__m128i s, __m128i d) {
    const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
    const __m128i same = _mm_cmpeq_epi32(_mm_and_si128(_mm_xor_si128(s, d), colour), _mm_setzero_si128());
    const __m128i alpha = _mm_srli_epi32(s, 24);
    __m128i blended;
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_set1_epi32(255)));
    const int clear = _mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128()));
    if (opaque == 0xFFFF) {
        blended = _mm_and_si128(s, colour);
    } else if (clear == 0xFFFF) {
        blended = _mm_and_si128(d, colour);
    } else {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = BlendAlphaHalf(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
        const __m128i hi = BlendAlphaHalf(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
        blended = _mm_and_si128(_mm_packus_epi16(lo, hi), colour);
    }
    return _mm_or_si128(_mm_and_si128(same, d), _mm_andnot_si128(same, blended));
}

__m128i BlendRateShifted4(__m128i s, __m128i d, __m128i ws, __m128i wd) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(s, zero), ws), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), wd), 8));
    const __m128i hi = _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(s, zero), ws), 8),
                                     _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), wd), 8));
    return _mm_packus_epi16(lo, hi);
}
#endif

#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
__attribute__((target("avx2"))) __m256i DivideBy255x16(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1)), 8);
}

__attribute__((target("avx2"))) __m256i BlendAlphaHalf8(__m256i s16, __m256i d16) {
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i ia = _mm256_xor_si256(a, _mm256_set1_epi16(0xFF));
    return _mm256_add_epi16(DivideBy255x16(_mm256_mullo_epi16(s16, a)), DivideBy255x16(_mm256_mullo_epi16(d16, ia)));
}

// Eight pixels at a time; returns the pixels done.
__attribute__((target("avx2"))) int BlendAlphaOntoX32Avx2(const std::uint8_t* s, std::uint8_t* d, int count) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i full = _mm256_set1_epi32(255);
    int i = 0;
    for (; i + 8 <= count; i += 8, s += 32, d += 32) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i same = _mm256_cmpeq_epi32(_mm256_and_si256(_mm256_xor_si256(sv, dv), colour), zero);
        const __m256i alpha = _mm256_srli_epi32(sv, 24);
        __m256i blended;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, full)) == -1) {
            blended = _mm256_and_si256(sv, colour);
        } else if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, zero)) == -1) {
            blended = _mm256_and_si256(dv, colour);
        } else {
            const __m256i lo = BlendAlphaHalf8(_mm256_unpacklo_epi8(sv, zero), _mm256_unpacklo_epi8(dv, zero));
            const __m256i hi = BlendAlphaHalf8(_mm256_unpackhi_epi8(sv, zero), _mm256_unpackhi_epi8(dv, zero));
            blended = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_blendv_epi8(blended, dv, same));
    }
    return i;
}

__attribute__((target("avx2"))) int BlendRateShifted32Avx2(const std::uint8_t* s, std::uint8_t* d, int count,
                                                           std::uint8_t rate) {
    // Weights rate and 255 - rate in the colour lanes, 0 in the byte-3 lane.
    const __m256i ws = _mm256_set1_epi64x(static_cast<long long>(rate * 0x0000000100010001ull));
    const __m256i wd = _mm256_set1_epi64x(static_cast<long long>((255u - rate) * 0x0000000100010001ull));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8, s += 32, d += 32) {
        const __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        const __m256i lo =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(sv, zero), ws), 8),
                             _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), wd), 8));
        const __m256i hi =
            _mm256_add_epi16(_mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(sv, zero), ws), 8),
                             _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), wd), 8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), _mm256_packus_epi16(lo, hi));
    }
    return i;
}
#endif

}  // namespace

void BlendAlphaOntoX32(const std::uint8_t* s, std::uint8_t* d, int count) {
    int i = 0;
    if (TablesBuilt()) {
#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
        if (HasAvx2()) {
            i = BlendAlphaOntoX32Avx2(s, d, count);
            s += 4 * i;
            d += 4 * i;
        }
#endif
#if defined(__SSE2__)
        for (; i + 4 <= count; i += 4, s += 16, d += 16) StoreV(d, BlendAlpha4(LoadV(s), LoadV(d)));
#endif
    }
    for (; i < count; ++i, s += 4, d += 4) BlendAlphaPixel(s, d);
}

void BlendRateShifted32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate) {
    int i = 0;
#if defined(TOBI_HAVE_AVX2_BLEND_ROWS)
    if (HasAvx2()) {
        i = BlendRateShifted32Avx2(s, d, count, rate);
        s += 4 * i;
        d += 4 * i;
    }
#endif
#if defined(__SSE2__)
    // Weights rate and 255 - rate in the colour lanes, 0 in the byte-3 lane.
    const __m128i ws = _mm_setr_epi16(rate, rate, rate, 0, rate, rate, rate, 0);
    const __m128i wd = _mm_setr_epi16(static_cast<short>(255 - rate), static_cast<short>(255 - rate),
                                      static_cast<short>(255 - rate), 0, static_cast<short>(255 - rate),
                                      static_cast<short>(255 - rate), static_cast<short>(255 - rate), 0);
    for (; i + 4 <= count; i += 4, s += 16, d += 16) StoreV(d, BlendRateShifted4(LoadV(s), LoadV(d), ws, wd));
#endif
    for (; i < count; ++i, s += 4, d += 4) Store32(d, BlendRateShiftedPixel(Load32(s), Load32(d), rate));
}

}  // namespace tobikumoGameSDK3rd::blend_rows
