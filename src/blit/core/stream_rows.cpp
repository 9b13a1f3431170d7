#include "blit/core/stream_rows.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "blit/core/cpu_features.h"
#include "blit/core/simd_rows.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TOBI_HAVE_STREAMING_STORES 1
#endif

namespace tobikumoGameSDK3rd::stream_rows {

namespace {

#if defined(TOBI_HAVE_STREAMING_STORES)
using cpu_features::HasAvx2;

// 36 bytes of a pattern of period 4 (a 32-bit pixel, or a 16-bit one
// twice): any 32 of them starting at offset k continue a run at byte k.
struct Pattern {
    std::uint8_t bytes[36];
    explicit Pattern(std::uint32_t value) {
        for (int i = 0; i < 36; i += 4) std::memcpy(bytes + i, &value, 4);
    }
};

// The unaligned head and tail are stored through the cache; the aligned
// middle streams. Every form ends before the fence its caller issues.
__attribute__((target("avx2"))) void StreamPatternAvx2(std::uint8_t* d, const Pattern& p, std::size_t bytes) {
    std::size_t i = (32 - reinterpret_cast<std::uintptr_t>(d) % 32) % 32;
    if (i > bytes) i = bytes;
    std::memcpy(d, p.bytes, i);
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p.bytes + i % 4));
    for (; i + 128 <= bytes; i += 128) {
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 32), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 64), v);
        _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i + 96), v);
    }
    for (; i + 32 <= bytes; i += 32) _mm256_stream_si256(reinterpret_cast<__m256i*>(d + i), v);
    std::memcpy(d + i, p.bytes + i % 4, bytes - i);
}

void StreamPatternSse2(std::uint8_t* d, const Pattern& p, std::size_t bytes) {
    std::size_t i = (16 - reinterpret_cast<std::uintptr_t>(d) % 16) % 16;
    if (i > bytes) i = bytes;
    std::memcpy(d, p.bytes, i);
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p.bytes + i % 4));
    for (; i + 64 <= bytes; i += 64) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 16), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 32), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i + 48), v);
    }
    for (; i + 16 <= bytes; i += 16) _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), v);
    std::memcpy(d + i, p.bytes + i % 4, bytes - i);
}

// 16-byte streaming stores: on a cold source and destination this copy
// measured 15-20% faster than the same loop with 32-byte loads and stores.
void StreamCopySse2(const std::uint8_t* s, std::uint8_t* d, std::size_t bytes) {
    std::size_t i = (16 - reinterpret_cast<std::uintptr_t>(d) % 16) % 16;
    if (i > bytes) i = bytes;
    std::memcpy(d, s, i);
    for (; i + 16 <= bytes; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(d + i), _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)));
    }
    std::memcpy(d + i, s + i, bytes - i);
}

void StreamPattern(std::uint8_t* d, const Pattern& p, std::size_t bytes) {
    if (HasAvx2()) return StreamPatternAvx2(d, p, bytes);
    StreamPatternSse2(d, p, bytes);
}
// Streaming stores are weakly ordered: without the fence another thread
// (the presenter) could read older bytes after seeing the call return.
void Fence() { _mm_sfence(); }
#endif

// Rows of one rectangle: one run when they follow each other without a
// gap and the run's pixel count fits the row kernels' int.
struct Runs {
    std::size_t bytes;
    int count;
};
Runs Merge(std::ptrdiff_t srcPitch, std::ptrdiff_t dstPitch, std::size_t rowBytes, int height, int bytesPerPixel) {
    const bool joined = srcPitch == dstPitch && dstPitch == static_cast<std::ptrdiff_t>(rowBytes) &&
                        rowBytes * static_cast<std::size_t>(height) / static_cast<std::size_t>(bytesPerPixel) <=
                            static_cast<std::size_t>(INT_MAX);
    return joined ? Runs{rowBytes * static_cast<std::size_t>(height), 1} : Runs{rowBytes, height};
}

#if defined(TOBI_HAVE_STREAMING_STORES)
// With fast strings a long `rep stos` is as fast as the vector loop where
// the destination is cached, and faster where it is not.
void RepeatStore32(std::uint8_t* d, std::uint32_t value, std::size_t count) {
    asm volatile("rep stosl" : "+D"(d), "+c"(count) : "a"(value) : "memory");
}
#endif

// Below this a string store's start-up costs more than the vector loop.
constexpr std::size_t kStringStoreBytes = 2048;

template <int kSize>
void FillRun(std::uint8_t* d, std::uint32_t value, std::size_t bytes) {
#if defined(TOBI_HAVE_STREAMING_STORES)
    if (bytes >= kStringStoreBytes && cpu_features::HasFastStrings()) {
        const std::uint32_t pattern = kSize == 2 ? (value & 0xFFFFu) * 0x10001u : value;
        RepeatStore32(d, pattern, bytes / 4);
        if (bytes % 4 != 0) std::memcpy(d + bytes - 2, &pattern, 2);
        return;
    }
#endif
    if constexpr (kSize == 2) simd_rows::Fill16(d, static_cast<std::uint16_t>(value), static_cast<int>(bytes / 2));
    else simd_rows::Fill32(d, value, static_cast<int>(bytes / 4));
}

// The bytes from a rectangle's lowest address to its highest: what the
// cache holds of it lies within. A pitch may be negative (rows bottom up).
struct Span {
    const std::uint8_t* low;
    std::size_t bytes;
    Span(const std::uint8_t* first, std::ptrdiff_t pitch, std::size_t rowBytes, int height)
        : low(pitch < 0 ? first + pitch * (height - 1) : first),
          bytes(static_cast<std::size_t>(pitch < 0 ? -pitch : pitch) * static_cast<std::size_t>(height - 1) + rowBytes) {}
};

template <int kSize>
void FillRect(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height, Stores stores) {
    if (width <= 0 || height <= 0) return;
    const Runs runs = Merge(pitch, pitch, static_cast<std::size_t>(width) * kSize, height, kSize);
#if defined(TOBI_HAVE_STREAMING_STORES)
    if (stores == Stores::Streamed) {
        const Pattern pattern(kSize == 2 ? (value & 0xFFFFu) * 0x10001u : value);
        for (int y = 0; y < runs.count; ++y, d += pitch) StreamPattern(d, pattern, runs.bytes);
        Fence();
        return;
    }
#else
    (void)stores;
#endif
    for (int y = 0; y < runs.count; ++y, d += pitch) FillRun<kSize>(d, value, runs.bytes);
}

}  // namespace

RecentRanges& ThreadRanges() {
    struct Sizes {
        std::size_t budget, floor;
    };
    static const Sizes sizes = [] {
        const long own = sysconf(_SC_LEVEL2_CACHE_SIZE), shared = sysconf(_SC_LEVEL3_CACHE_SIZE);
        const long cores = sysconf(_SC_NPROCESSORS_ONLN);
        const std::size_t core = own > 0 ? static_cast<std::size_t>(own) : std::size_t{1} << 20;
        const std::size_t share = shared > 0 && cores > 0 ? static_cast<std::size_t>(shared / cores) : 0;
        return Sizes{core + std::min(core, share), core / 8};
    }();
    // Per thread: no locks, and one thread's blits say nothing of another
    // core's cache.
    thread_local RecentRanges ranges(sizes.budget, sizes.floor);
    return ranges;
}

void CopyRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
              std::size_t rowBytes, int height) {
    if (rowBytes == 0 || height <= 0) return;
    const Span to(d, dstPitch, rowBytes, height), from(s, srcPitch, rowBytes, height);
    const bool stream = ThreadRanges().ShouldStream(to.low, to.bytes, 2 * rowBytes * static_cast<std::size_t>(height),
                                                    from.low, from.bytes);
    CopyRect(s, srcPitch, d, dstPitch, rowBytes, height, stream ? Stores::Streamed : Stores::Cached);
}

void CopyRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
              std::size_t rowBytes, int height, Stores stores) {
    if (rowBytes == 0 || height <= 0) return;
    const Runs runs = Merge(srcPitch, dstPitch, rowBytes, height, 1);
#if defined(TOBI_HAVE_STREAMING_STORES)
    if (stores == Stores::Streamed) {
        for (int y = 0; y < runs.count; ++y, s += srcPitch, d += dstPitch) StreamCopySse2(s, d, runs.bytes);
        Fence();
        return;
    }
#else
    (void)stores;
#endif
    // One long run is the C library's: its string moves beat the vector loop there.
    if (runs.count == 1 && runs.bytes >= kStringStoreBytes) return static_cast<void>(std::memcpy(d, s, runs.bytes));
    for (int y = 0; y < runs.count; ++y, s += srcPitch, d += dstPitch) simd_rows::Copy(s, d, runs.bytes);
}

namespace {

template <int kSize>
void FillRectChosen(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height) {
    if (width <= 0 || height <= 0) return;
    const std::size_t rowBytes = static_cast<std::size_t>(width) * kSize;
    const Span to(d, pitch, rowBytes, height);
    const bool stream = ThreadRanges().ShouldStream(to.low, to.bytes, rowBytes * static_cast<std::size_t>(height));
    FillRect<kSize>(d, pitch, value, width, height, stream ? Stores::Streamed : Stores::Cached);
}

}  // namespace

void FillRect32(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height) {
    FillRectChosen<4>(d, pitch, value, width, height);
}

void FillRect32(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height, Stores stores) {
    FillRect<4>(d, pitch, value, width, height, stores);
}

void FillRect16(std::uint8_t* d, std::ptrdiff_t pitch, std::uint16_t value, int width, int height) {
    FillRectChosen<2>(d, pitch, value, width, height);
}

void FillRect16(std::uint8_t* d, std::ptrdiff_t pitch, std::uint16_t value, int width, int height, Stores stores) {
    FillRect<2>(d, pitch, static_cast<std::uint32_t>(value), width, height, stores);
}

}  // namespace tobikumoGameSDK3rd::stream_rows
