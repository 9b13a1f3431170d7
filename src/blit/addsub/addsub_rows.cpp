/*
 * Adds rows of 32-bit pixels eight at a time in AVX2 registers, covering the longest prefix made
 * of whole 8-pixel blocks and returning its length so the caller finishes the rest one pixel at a
 * time. Each entry checks the processor flag, and for the weighted forms also checks that MulTable
 * is filled, then picks the keyed or unkeyed instance by keyMask. AddRows walks the row; Block
 * loads, combines through Sum, restores keyed pixels and stores. Without an x86 target every entry
 * returns 0.
 */
#include "blit/addsub/addsub_rows.h"

#include "blit/core/blend_tables.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_ADDSUB 1
#endif

namespace tobikumoGameSDK3rd::addsub_rows {

#if defined(TOBI_HAVE_AVX2_ADDSUB)

namespace {

// Asked once, before main, so the row kernels test a plain flag.
const bool kHasAvx2 = [] {
    // This runs during static initialization, so the CPU data must be initialised before it is
    // queried.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();

// The vector forms compute the products MulTable holds; before the tables
// are built (all zero) only the table gives the same bytes.
bool TablesBuilt() { return MulTable[255][255] == 255; }

enum class Weight { None, Rate, OwnAlpha };

// floor(x / 255) for 16-bit lanes holding a product of two bytes:
// x * 0x8081 >> 23 is exact up to 255 * 255.
__attribute__((target("avx2"))) inline __m256i DivideBy255(__m256i x) {
    // mulhi keeps the top 16 bits of the product and the shift drops 7 more, 23 in all: 255 gives
    // 1, 254 gives 0 and 65025 gives 255.
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

template <Weight kWeight>
__attribute__((target("avx2"))) inline __m256i Sum(__m256i src, __m256i dst, __m256i rate) {
    if constexpr (kWeight == Weight::None) {
        const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
        // The mask's set top bits pick the saturating sum for bytes 0-2 of each pixel and the
        // wrapping sum for byte 3.
        return _mm256_blendv_epi8(_mm256_add_epi8(dst, src), _mm256_adds_epu8(dst, src), colour);
    } else {
        const __m256i zero = _mm256_setzero_si256();
        // Unpacking works within each 128-bit half, so lo holds pixels 0-1 and hi holds pixels 2-3
        // of each half, as the shuffle indices below assume.
        __m256i lo = _mm256_unpacklo_epi8(src, zero);
        __m256i hi = _mm256_unpackhi_epi8(src, zero);
        __m256i rateLo = rate, rateHi = rate;
        if constexpr (kWeight == Weight::OwnAlpha) {
            // Each pixel's byte 3 as the weight of its three colour lanes, 0
            // for its fourth lane, so the weighted fourth byte comes out 0.
            const __m256i spreadLo = _mm256_setr_epi8(3, -1, 3, -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1, 3, -1, 3,
                                                      -1, 3, -1, -1, -1, 7, -1, 7, -1, 7, -1, -1, -1);
            const __m256i spreadHi = _mm256_setr_epi8(11, -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1, 11,
                                                      -1, 11, -1, 11, -1, -1, -1, 15, -1, 15, -1, 15, -1, -1, -1);
            rateLo = _mm256_shuffle_epi8(src, spreadLo);
            rateHi = _mm256_shuffle_epi8(src, spreadHi);
        }
        // A product is at most 65025, so 16-bit lanes hold it and packus never clamps; the fourth
        // lane's zero weight leaves destination byte 3 unchanged.
        lo = DivideBy255(_mm256_mullo_epi16(lo, rateLo));
        hi = DivideBy255(_mm256_mullo_epi16(hi, rateHi));
        return _mm256_adds_epu8(dst, _mm256_packus_epi16(lo, hi));
    }
}

template <Weight kWeight, bool kKeyed>
__attribute__((target("avx2"))) inline void Block(const std::uint8_t* s, std::uint8_t* d, __m256i rate, __m256i key,
                                                   __m256i keyMask) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d));
    __m256i out = Sum<kWeight>(src, dst, rate);
    // Skipped pixels are written back with the value they had.
    if constexpr (kKeyed) out = _mm256_blendv_epi8(out, dst, _mm256_cmpeq_epi32(_mm256_and_si256(src, keyMask), key));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), out);
}

template <Weight kWeight, bool kKeyed>
__attribute__((target("avx2"))) int AddRows(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate,
                                            std::uint32_t key, std::uint32_t keyMask) {
    // The rate for the three colour lanes of each pixel, 0 for the fourth.
    const std::uint64_t lanes = rate * 0x000000010001ull | static_cast<std::uint64_t>(rate) << 32;
    // Each 64-bit lane holds one pixel as the 16-bit lanes rate, rate, rate, 0: rate 128 gives
    // 0x0000008000800080.
    const __m256i r = _mm256_set1_epi64x(static_cast<long long>(lanes));
    const __m256i k = _mm256_set1_epi32(static_cast<int>(key & keyMask));
    const __m256i m = _mm256_set1_epi32(static_cast<int>(keyMask));
    int i = 0;
    // A count of 45 runs one 32-pixel round and one 8-pixel block and returns 40; a count under 8
    // returns 0.
    for (; i + 32 <= count; i += 32, s += 128, d += 128) {
        Block<kWeight, kKeyed>(s, d, r, k, m);
        Block<kWeight, kKeyed>(s + 32, d + 32, r, k, m);
        Block<kWeight, kKeyed>(s + 64, d + 64, r, k, m);
        Block<kWeight, kKeyed>(s + 96, d + 96, r, k, m);
    }
    for (; i + 8 <= count; i += 8, s += 32, d += 32) {
        Block<kWeight, kKeyed>(s, d, r, k, m);
    }
    return i;
}

template <Weight kWeight>
int AddRowsKeyedOrNot(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate, std::uint32_t key,
                      std::uint32_t keyMask) {
    // With a zero mask every masked source equals the masked key, so the keyed form would skip
    // every pixel.
    return keyMask != 0 ? AddRows<kWeight, true>(s, d, count, rate, key, keyMask)
                        : AddRows<kWeight, false>(s, d, count, rate, key, keyMask);
}

}  // namespace

int AddWrapX32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask) {
    return kHasAvx2 ? AddRowsKeyedOrNot<Weight::None>(s, d, count, 255, key, keyMask) : 0;
}

int AddRateScaled32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint8_t rate, std::uint32_t key,
                    std::uint32_t keyMask) {
    // Before MulTable is built the one-pixel path reads zeros, so returning 0 leaves every pixel
    // to it and the bytes stay identical.
    return kHasAvx2 && TablesBuilt() ? AddRowsKeyedOrNot<Weight::Rate>(s, d, count, rate, key, keyMask) : 0;
}

int AddAlphaWeighted32(const std::uint8_t* s, std::uint8_t* d, int count, std::uint32_t key, std::uint32_t keyMask) {
    return kHasAvx2 && TablesBuilt() ? AddRowsKeyedOrNot<Weight::OwnAlpha>(s, d, count, 255, key, keyMask) : 0;
}

#else

int AddWrapX32(const std::uint8_t*, std::uint8_t*, int, std::uint32_t, std::uint32_t) { return 0; }
int AddRateScaled32(const std::uint8_t*, std::uint8_t*, int, std::uint8_t, std::uint32_t, std::uint32_t) { return 0; }
int AddAlphaWeighted32(const std::uint8_t*, std::uint8_t*, int, std::uint32_t, std::uint32_t) { return 0; }

#endif

}  // namespace tobikumoGameSDK3rd::addsub_rows
