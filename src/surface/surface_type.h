#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

// Pixel-format code of a surface. Rows are top-down; multi-byte words are
// little-endian. A code outside the named values (9, or anything a broken
// descriptor carries) is a format nobody can draw.
enum class SurfaceType : std::int32_t {
    None = -1,      // no surface
    Error = 0,      // the pixel format could not be obtained
    Unknown = 1,    // a format the system cannot draw
    PAL8 = 2,       // one palette index
    RGB565 = 3,     // word: R 11-15, G 5-10, B 0-4
    RGB555 = 4,     // word: R 10-14, G 5-9, B 0-4, bit 15 no colour
    RGB888 = 5,     // bytes B, G, R
    BGR888 = 6,     // bytes R, G, B
    XRGB8888 = 7,   // bytes B, G, R, X
    XBGR8888 = 8,   // bytes R, G, B, X
    ARGB4565 = 10,  // RGB565 word, alpha level 0..15 in byte 2, byte 3 unused
    ARGB4555 = 11,  // RGB555 word, alpha level 0..15 in byte 2, byte 3 unused
    ARGB8888 = 12,  // bytes B, G, R, A
    ABGR8888 = 13,  // bytes R, G, B, A
};

inline constexpr std::int32_t ToCode(SurfaceType type) { return static_cast<std::int32_t>(type); }

// True for the ten formats a blit loop can read or write (not PAL8).
inline constexpr bool IsPixelFormat(SurfaceType type) {
    const std::int32_t code = ToCode(type);
    return (code >= 3 && code <= 8) || (code >= 10 && code <= 13);
}

inline constexpr bool HasAlphaChannel(SurfaceType type) {
    return ToCode(type) >= 10 && ToCode(type) <= 13;
}

// The format a surface of `type` takes when it is made with alpha.
inline constexpr SurfaceType GetAlphaVariant(SurfaceType type) {
    switch (type) {
    case SurfaceType::PAL8:
    case SurfaceType::RGB555: return SurfaceType::ARGB4555;
    case SurfaceType::RGB565: return SurfaceType::ARGB4565;
    case SurfaceType::RGB888:
    case SurfaceType::XRGB8888: return SurfaceType::ARGB8888;
    case SurfaceType::BGR888:
    case SurfaceType::XBGR8888: return SurfaceType::ABGR8888;
    default: return type;
    }
}

// Bytes per pixel; 0 for codes that are no drawable format.
inline constexpr int BytesPerPixel(SurfaceType type) {
    switch (type) {
    case SurfaceType::PAL8: return 1;
    case SurfaceType::RGB565:
    case SurfaceType::RGB555: return 2;
    case SurfaceType::RGB888:
    case SurfaceType::BGR888: return 3;
    case SurfaceType::XRGB8888:
    case SurfaceType::XBGR8888:
    case SurfaceType::ARGB4565:
    case SurfaceType::ARGB4555:
    case SurfaceType::ARGB8888:
    case SurfaceType::ABGR8888: return 4;
    default: return 0;
    }
}

}  // namespace tobikumoGameSDK3rd
