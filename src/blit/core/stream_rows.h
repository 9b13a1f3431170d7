#pragma once

#include <cstddef>
#include <cstdint>

// Fills and same-format copies of whole rectangles. A destination too large
// to stay in the core's cache is written with streaming (non-temporal)
// stores, which skip reading each line before overwriting it and leave the
// cache to what the caller draws next; a smaller one is written through the
// cache. Rows that follow each other without a gap are done as one run.
// The bytes written are those of the row kernels either way.
namespace tobikumoGameSDK3rd::stream_rows {

// Bytes read and written from which a rectangle is streamed: the core's own
// cache, decided once per process. A fill writes its destination; a copy
// also reads as many bytes from its source.
std::size_t StreamingThreshold();

// `height` rows of `rowBytes` bytes, `srcPitch` and `dstPitch` bytes apart
// (source and destination never overlap).
void CopyRect(const std::uint8_t* s, std::ptrdiff_t srcPitch, std::uint8_t* d, std::ptrdiff_t dstPitch,
              std::size_t rowBytes, int height, std::size_t threshold = StreamingThreshold());

// `height` rows of `width` pixels of 4 (2) bytes set to `value`.
void FillRect32(std::uint8_t* d, std::ptrdiff_t pitch, std::uint32_t value, int width, int height,
                std::size_t threshold = StreamingThreshold());
void FillRect16(std::uint8_t* d, std::ptrdiff_t pitch, std::uint16_t value, int width, int height,
                std::size_t threshold = StreamingThreshold());

}  // namespace tobikumoGameSDK3rd::stream_rows
