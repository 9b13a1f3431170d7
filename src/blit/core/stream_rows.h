#pragma once

#include <cstddef>
#include <cstdint>

#include "blit/core/recent_ranges.h"

// Fills and same-format copies of whole rectangles. A large destination
// presumed out of cache is written with streaming (non-temporal) stores,
// which skip reading each line before overwriting it and leave the cache to
// what the caller draws next; any other is written through the cache, where
// streaming would cost a hot surface about 2.5x. Rows that follow each
// other without a gap are done as one run. The bytes written are those of
// the row kernels either way.
namespace tobikumoGameSDK3rd::stream_rows {

enum class Stores { Cached, Streamed };

// The calling thread's recent ranges, which choose the stores of the forms
// below that take no `Stores`: the budget is the core's own cache and as
// much again of the shared one, the floor an eighth of the core's cache,
// both decided once per process.
RecentRanges& ThreadRanges();

// `height` rows of `rowBytes` bytes, `srcPitch` and `dstPitch` bytes apart
// (source and destination never overlap).
void CopyRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
              std::size_t rowBytes, int height);
void CopyRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
              std::size_t rowBytes, int height, Stores stores);

// `height` rows of `width` pixels of 4 (2) bytes set to `value`.
void FillRect32(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height);
void FillRect32(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height, Stores stores);
void FillRect16(std::uint8_t* d, std::ptrdiff_t pitch, std::uint16_t value, int width, int height);
void FillRect16(std::uint8_t* d, std::ptrdiff_t pitch, std::uint16_t value, int width, int height, Stores stores);

}  // namespace tobikumoGameSDK3rd::stream_rows
