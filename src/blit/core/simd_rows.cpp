/*
 * Row kernels for copy, fill, RGB565 widening, saturating colour add and fade, each running its
 * widest vector loop first and finishing leftover pixels with a plain per-pixel loop that
 * continues from the same index and pointer. Copy and the fills test AVX2 at run time through
 * cpu_features; the SSE2 loops are chosen at compile time. A fill cascades: AVX2 stores whole
 * 32-byte blocks, SSE2 resumes at the pixel where it stopped, and the scalar loop ends the row.
 * FadeXRGB8888 reads the shared MulTable and takes its vector path only once that table is built.
 */
#include "blit/core/simd_rows.h"

#include <cstring>

#include "blit/core/blend_tables.h"
#include "blit/core/carry_mask.h"
#include "blit/core/cpu_features.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_AVX2_KERNELS 1
#endif

namespace tobikumoGameSDK3rd::simd_rows {

namespace {

// Pixels go through memcpy, so unaligned pixel addresses need no special handling and no pointer
// casts are made.
std::uint32_t Load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
std::uint16_t Load16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}
void Store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
void Store16(std::uint8_t* p, std::uint16_t v) { std::memcpy(p, &v, 2); }

#if defined(__SSE2__)
__m128i LoadV(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
void StoreV(std::uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// floor(x / 255) for 16-bit lanes holding products of two bytes.
__m128i DivideBy255(__m128i x) {
    // Computes (x + (x >> 8) + 1) >> 8. For x = 65025 (255*255): 65025 + 254 + 1 = 65280, and
    // 65280 >> 8 = 255. For x = 254: 255 >> 8 = 0. The largest sum, 65280, still fits a 16-bit
    // lane.
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), _mm_set1_epi16(1)), 8);
}
#endif

#if defined(TOBI_HAVE_AVX2_KERNELS)
// Four 32-byte vectors per pass, then single vectors, then memcpy for the last bytes under 32. For
// bytes = 200: one 128-byte pass, two 32-byte stores (i = 192), then memcpy of 8.
__attribute__((target("avx2"))) void CopyAvx2(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 32));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 64));
        const __m256i e = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i + 96));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), a);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), b);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 64), c);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 96), e);
    }
    for (; i + 32 <= bytes; i += 32) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i),
                            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i)));
    }
    std::memcpy(d + i, s + i, bytes - i);
}

// Stores 32-byte blocks of the repeated pattern; returns the bytes done.
__attribute__((target("avx2"))) std::size_t FillAvx2(std::uint8_t* d, __m256i v, std::size_t bytes) {
    std::size_t i = 0;
    for (; i + 128 <= bytes; i += 128) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 32), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 64), v);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i + 96), v);
    }
    for (; i + 32 <= bytes; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), v);
    // Returns i, a multiple of 32 and so of both pixel sizes, so the caller's done / 4 or done / 2
    // is a whole pixel count.
    return i;
}
__attribute__((target("avx2"))) std::size_t Fill32Avx2(std::uint8_t* d, std::uint32_t value, std::size_t bytes) {
    return FillAvx2(d, _mm256_set1_epi32(static_cast<int>(value)), bytes);
}
__attribute__((target("avx2"))) std::size_t Fill16Avx2(std::uint8_t* d, std::uint16_t value, std::size_t bytes) {
    return FillAvx2(d, _mm256_set1_epi16(static_cast<short>(value)), bytes);
}
#endif

}  // namespace

void Copy(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) {
#if defined(TOBI_HAVE_AVX2_KERNELS)
    if (cpu_features::HasAvx2()) return CopyAvx2(s, d, bytes);
#endif
    std::memcpy(d, s, bytes);
}

void Fill32(std::uint8_t* d, std::uint32_t value, int count) {
    int i = 0;
#if defined(TOBI_HAVE_AVX2_KERNELS)
    if (cpu_features::HasAvx2()) {
        const std::size_t done = Fill32Avx2(d, value, static_cast<std::size_t>(count) * 4);
        // For count = 21 (84 bytes), AVX2 fills 64 bytes, so i = 16. The SSE2 16-pixel loop is
        // skipped, the 4-pixel loop reaches i = 20, and the scalar loop writes the last pixel.
        i = static_cast<int>(done / 4);
        d += done;
    }
#endif
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(static_cast<int>(value));
    for (; i + 16 <= count; i += 16, d += 64) {
        StoreV(d, v);
        StoreV(d + 16, v);
        StoreV(d + 32, v);
        StoreV(d + 48, v);
    }
    for (; i + 4 <= count; i += 4, d += 16) StoreV(d, v);
#endif
    for (; i < count; ++i, d += 4) Store32(d, value);
}

void Fill16(std::uint8_t* d, std::uint16_t value, int count) {
    int i = 0;
#if defined(TOBI_HAVE_AVX2_KERNELS)
    if (cpu_features::HasAvx2()) {
        const std::size_t done = Fill16Avx2(d, value, static_cast<std::size_t>(count) * 2);
        i = static_cast<int>(done / 2);
        d += done;
    }
#endif
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi16(static_cast<short>(value));
    for (; i + 32 <= count; i += 32, d += 64) {
        StoreV(d, v);
        StoreV(d + 16, v);
        StoreV(d + 32, v);
        StoreV(d + 48, v);
    }
    for (; i + 8 <= count; i += 8, d += 16) StoreV(d, v);
#endif
    for (; i < count; ++i, d += 2) Store16(d, value);
}

void ConvertRGB565ToXRGB8888(const std::uint8_t* s, std::uint8_t* d, int count) {
    int i = 0;
#if defined(__SSE2__)
    // Blue bits 0-4 move to the top of byte 0, green bits 5-10 to byte 1 and red bits 11-15 to
    // byte 2; for w = 0xFFFF that gives 0xF8, 0xFC, 0xF8.
    const __m128i mask5 = _mm_set1_epi16(0xF8), mask6 = _mm_set1_epi16(0xFC);
    for (; i + 8 <= count; i += 8, s += 16, d += 32) {
        const __m128i w = LoadV(s);
        const __m128i b = _mm_and_si128(_mm_slli_epi16(w, 3), mask5);
        const __m128i g = _mm_and_si128(_mm_srli_epi16(w, 3), mask6);
        const __m128i r = _mm_and_si128(_mm_srli_epi16(w, 8), mask5);
        // Each 16-bit lane of bg is B then G. Interleaving with r, whose high byte is zero, gives
        // B, G, R, 0 for each pixel in source order.
        const __m128i bg = _mm_or_si128(b, _mm_slli_epi16(g, 8));
        StoreV(d, _mm_unpacklo_epi16(bg, r));
        StoreV(d + 16, _mm_unpackhi_epi16(bg, r));
    }
#endif
    for (; i < count; ++i, s += 2, d += 4) {
        const std::uint32_t w = Load16(s);
        Store32(d, ((w << 3) & 0xF8) | (((w >> 3) & 0xFC) << 8) | (((w >> 8) & 0xF8) << 16));
    }
}

void AddColourBytes32(std::uint8_t* d, std::uint32_t colour, int count) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i c = _mm_set1_epi32(static_cast<int>(colour));
    // _mm_adds_epu8 stops every byte at 255. Because byte 3 of colour is 0, the alpha or X byte
    // keeps its value.
    for (; i + 4 <= count; i += 4, d += 16) StoreV(d, _mm_adds_epu8(LoadV(d), c));
#endif
    for (; i < count; ++i, d += 4) Store32(d, carry_mask::AddBytes(Load32(d), colour));
}

void FadeXRGB8888(std::uint8_t* d, std::uint8_t rate, int count) {
    int i = 0;
#if defined(__SSE2__)
    // The vector form computes the products the table holds; before the
    // tables are built (all zero) only the table gives the same bytes.
    const bool tablesBuilt = MulTable[255][255] == 255;
    // A byte times a rate is at most 65025, which fits an unsigned 16-bit lane, so the low half
    // from mullo is the whole product. packus cannot clip, since every quotient is at most 255.
    // The AND clears byte 3, as the scalar loop does.
    const __m128i r = _mm_set1_epi16(rate);
    const __m128i zero = _mm_setzero_si128();
    const __m128i colourBytes = _mm_set1_epi32(0x00FFFFFF);
    for (; tablesBuilt && i + 4 <= count; i += 4, d += 16) {
        const __m128i v = LoadV(d);
        const __m128i lo = DivideBy255(_mm_mullo_epi16(_mm_unpacklo_epi8(v, zero), r));
        const __m128i hi = DivideBy255(_mm_mullo_epi16(_mm_unpackhi_epi8(v, zero), r));
        StoreV(d, _mm_and_si128(_mm_packus_epi16(lo, hi), colourBytes));
    }
#endif
    // Finishes the vector loop's leftovers. Before the tables are built, this loop handles every
    // pixel, because tablesBuilt is false.
    const std::uint8_t* mul = MulTable[rate];
    for (; i < count; ++i, d += 4) {
        d[0] = mul[d[0]];
        d[1] = mul[d[1]];
        d[2] = mul[d[2]];
        d[3] = 0;
    }
}

}  // namespace tobikumoGameSDK3rd::simd_rows
