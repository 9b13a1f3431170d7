#pragma once

#include <cstdint>

// The layouts of the image files the SDK reads and writes (little-endian).
namespace tobikumoGameSDK3rd {

// The SDK's own 32-bit image file: this header, then height rows of width
// pixels, top row first, each pixel the bytes B, G, R, A; plain or packed
// as one LZSS stream.
struct TbgHeader {
    char Magic[4];              // "tbg" and a NUL
    std::int32_t Width;
    std::int32_t Height;
    std::uint32_t Packed;       // 1: the pixel data are an LZSS stream
    std::uint32_t RawSize;      // width * height * 4
    std::uint32_t StoredSize;   // bytes of pixel data after the header
};
static_assert(sizeof(TbgHeader) == 24);

inline constexpr char kTbgMagic[4] = {'t', 'b', 'g', '\0'};

// A BMP file: the 14-byte file header, then the 40-byte information header.
inline constexpr std::uint32_t kBmpFileHeaderSize = 14;
inline constexpr std::uint32_t kBmpHeadersSize = 54;

// Row bytes of an uncompressed BMP: rows are padded to 4 bytes.
inline constexpr std::int64_t BmpRowBytes(std::int64_t width, std::int64_t bitsPerPixel) {
    return (width * bitsPerPixel / 8 + 3) & ~static_cast<std::int64_t>(3);
}

}  // namespace tobikumoGameSDK3rd
