#include "blit/addsub/addsub_rows.h"

#include "blit/core/blend_tables.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_ADDSUB 1
#endif

namespace tobikumoGameSDK3rd::addsub_rows {

#if defined(TOBI_HAVE_AVX2_ADDSUB)

namespace {

bool HasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}

// The vector forms compute the products MulTable holds; before the tables
// are built (all zero) only the table gives the same bytes.
bool TablesBuilt() { return MulTable[255][255] == 255; }

enum class Weight { None, Rate, OwnAlpha };

// floor(x / 255) for 16-bit lanes holding products of two bytes.
__attribute__((target("avx2"))) inline __m256i DivideBy255(__m256i x) {
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(x, _mm256_srli_epi16(x, 8)), _mm256_set1_epi16(1)), 8);
}

template <Weight kWeight>
__attribute__((target("avx2"))) inline __m256i Sum(__m256i src, __m256i dst, __m256i rate) {
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    if constexpr (kWeight == Weight::None) {
        return _mm256_blendv_epi8(_mm256_add_epi8(dst, src), _mm256_adds_epu8(dst, src), colour);
    } else {
        const __m256i zero = _mm256_setzero_si256();
        __m256i lo = _mm256_unpacklo_epi8(src, zero);
        __m256i hi = _mm256_unpackhi_epi8(src, zero);
        __m256i rateLo = rate, rateHi = rate;
        if constexpr (kWeight == Weight::OwnAlpha) {
            // Each pixel's byte 3 (16-bit lane 3 of 4) spread over its four lanes.
            rateLo = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(lo, 0xFF), 0xFF);
            rateHi = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(hi, 0xFF), 0xFF);
        }
        lo = DivideBy255(_mm256_mullo_epi16(lo, rateLo));
        hi = DivideBy255(_mm256_mullo_epi16(hi, rateHi));
        const __m256i weighted = _mm256_and_si256(_mm256_packus_epi16(lo, hi), colour);
        return _mm256_adds_epu8(dst, weighted);
    }
}

template <Weight kWeight>
__attribute__((target("avx2"))) int AddRows(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate,
                                            std::uint32_t key, std::uint32_t keyMask) {
    const __m256i r = _mm256_set1_epi16(rate);
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key & keyMask));
    const __m256i m = _mm256_set1_epi32(static_cast<int>(keyMask));
    int i = 0;
    for (; i + 8 <= count; i += 8, s += 32, d += 32) {
        const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
        const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
        __m256i out = Sum<kWeight>(src, dst, r);
        if (keyMask != 0) {
            // Skipped pixels are written back with the value they had.
            const __m256i skip = _mm256_cmpeq_epi32(_mm256_and_si256(src, m), k);
            const int skipped = _mm256_movemask_epi8(skip);
            if (skipped == -1) continue;
            out = _mm256_blendv_epi8(out, dst, skip);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
    }
    return i;
}

}  // namespace

int AddWrapX32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask) {
    return HasAvx2() ? AddRows<Weight::None>(s, d, count, 255, key, keyMask) : 0;
}

int AddRateScaled32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate, std::uint32_t key,
                    std::uint32_t keyMask) {
    return HasAvx2() && TablesBuilt() ? AddRows<Weight::Rate>(s, d, count, rate, key, keyMask) : 0;
}

int AddAlphaWeighted32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask) {
    return HasAvx2() && TablesBuilt() ? AddRows<Weight::OwnAlpha>(s, d, count, 255, key, keyMask) : 0;
}

#else

int AddWrapX32(const std::uint8_t*, std::uint8_t*, int, std::uint32_t, std::uint32_t) { return 0; }
int AddRateScaled32(const std::uint8_t*, std::uint8_t*, int, std::uint8_t, std::uint32_t, std::uint32_t) { return 0; }
int AddAlphaWeighted32(const std::uint8_t*, std::uint8_t*, int, std::uint32_t, std::uint32_t) { return 0; }

#endif

}  // namespace tobikumoGameSDK3rd::addsub_rows
