/*
 * Converts a row of pixels from one surface format to another through a loop chosen for each pair
 * of formats. Each Format specialisation reads a pixel into 8-bit Rgba channels and writes one
 * back. ConvertLoop joins a source reader to a destination writer, with raw copies where the
 * layouts already match. FindConverter picks the loop by source and then by destination: RGB555,
 * RGB888 and ARGB8888 sources reach any of the ten formats, six other sources reach only RGB888 or
 * ARGB8888, and all other pairs have none. ConvertPixelRow runs the chosen loop over count pixels,
 * or returns 1 without writing.
 */
#include "surface/pixel_row_convert.h"

#include <cstring>

namespace tobikumoGameSDK3rd {
namespace {

using Byte = std::uint8_t;

// Channels are held in 32 bits, but each carries a value from 0 to 255.
struct Rgba {
    std::uint32_t r, g, b, a;
};

// Declared only: a format without a specialisation cannot be instantiated.
template <SurfaceType T>
struct Format;

// Reading: 8-bit channels, and alpha when the format has one.
template <>
struct Format<SurfaceType::RGB565> {
    static constexpr int kBytes = 2;
    static constexpr bool kAlpha = false;
    // A little-endian 5-6-5 word, with each field shifted to the top of its byte and the low bits
    // zero: full red 0xF800 reads as r = 0xF8 = 248, not 255.
    static Rgba Read(const Byte* p) {
        std::uint32_t v = p[0] | (p[1] << 8);
        return {(v >> 8) & 0xF8, (v >> 3) & 0xFC, (v << 3) & 0xF8, 255};
    }
    static void Write(Byte* p, Rgba c, bool) {
        // The low bits of each channel are dropped: r 255 keeps 0xF8, g 255 keeps 0xFC, and b 255
        // becomes 0x1F.
        std::uint32_t v = ((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3);
        p[0] = static_cast<Byte>(v);
        p[1] = static_cast<Byte>(v >> 8);
    }
};

template <>
struct Format<SurfaceType::RGB555> {
    static constexpr int kBytes = 2;
    static constexpr bool kAlpha = false;
    static Rgba Read(const Byte* p) {
        std::uint32_t v = p[0] | (p[1] << 8);
        // Bit 15 is ignored; red comes from bits 14 to 10.
        return {(v >> 7) & 0xF8, (v >> 2) & 0xF8, (v << 3) & 0xF8, 255};
    }
    static void Write(Byte* p, Rgba c, bool) {
        // Bit 15 is written as 0.
        std::uint32_t v = ((c.r & 0xF8) << 7) | ((c.g & 0xF8) << 2) | (c.b >> 3);
        p[0] = static_cast<Byte>(v);
        p[1] = static_cast<Byte>(v >> 8);
    }
};

template <>
struct Format<SurfaceType::RGB888> {
    static constexpr int kBytes = 3;
    static constexpr bool kAlpha = false;
    // Memory order is blue, green, red.
    static Rgba Read(const Byte* p) { return {p[2], p[1], p[0], 255}; }
    static void Write(Byte* p, Rgba c, bool) {
        p[0] = static_cast<Byte>(c.b);
        p[1] = static_cast<Byte>(c.g);
        p[2] = static_cast<Byte>(c.r);
    }
};

template <>
struct Format<SurfaceType::BGR888> {
    static constexpr int kBytes = 3;
    static constexpr bool kAlpha = false;
    // Memory order is red, green, blue.
    static Rgba Read(const Byte* p) { return {p[0], p[1], p[2], 255}; }
    static void Write(Byte* p, Rgba c, bool) {
        p[0] = static_cast<Byte>(c.r);
        p[1] = static_cast<Byte>(c.g);
        p[2] = static_cast<Byte>(c.b);
    }
};

template <>
struct Format<SurfaceType::XRGB8888> {
    static constexpr int kBytes = 4;
    static constexpr bool kAlpha = false;
    // The fourth byte is ignored on reading and written as 0.
    static Rgba Read(const Byte* p) { return {p[2], p[1], p[0], 255}; }
    static void Write(Byte* p, Rgba c, bool) {
        Format<SurfaceType::RGB888>::Write(p, c, false);
        p[3] = 0;
    }
};

template <>
struct Format<SurfaceType::XBGR8888> {
    static constexpr int kBytes = 4;
    static constexpr bool kAlpha = false;
    static Rgba Read(const Byte* p) { return {p[0], p[1], p[2], 255}; }
    static void Write(Byte* p, Rgba c, bool) {
        Format<SurfaceType::BGR888>::Write(p, c, false);
        p[3] = 0;
    }
};

// The 4-bit alpha formats: a 16-bit colour word, the level in byte 2, byte 3
// left alone. A source without alpha gives the full level 15.
template <>
struct Format<SurfaceType::ARGB4565> {
    static constexpr int kBytes = 4;
    static constexpr bool kAlpha = true;
    static Rgba Read(const Byte* p) {
        Rgba c = Format<SurfaceType::RGB565>::Read(p);
        // The level in byte 2's low nibble becomes the top nibble: level 15 reads as 0xF0 = 240,
        // and writing 240 gives 240 >> 4 = 15 again.
        c.a = (static_cast<std::uint32_t>(p[2]) << 4) & 0xF0;
        return c;
    }
    static void Write(Byte* p, Rgba c, bool sourceAlpha) {
        Format<SurfaceType::RGB565>::Write(p, c, false);
        p[2] = static_cast<Byte>(sourceAlpha ? c.a >> 4 : 15);
    }
};

template <>
struct Format<SurfaceType::ARGB4555> {
    static constexpr int kBytes = 4;
    static constexpr bool kAlpha = true;
    static Rgba Read(const Byte* p) {
        Rgba c = Format<SurfaceType::RGB555>::Read(p);
        c.a = (static_cast<std::uint32_t>(p[2]) << 4) & 0xF0;
        return c;
    }
    static void Write(Byte* p, Rgba c, bool sourceAlpha) {
        Format<SurfaceType::RGB555>::Write(p, c, false);
        p[2] = static_cast<Byte>(sourceAlpha ? c.a >> 4 : 15);
    }
};

template <>
struct Format<SurfaceType::ARGB8888> {
    static constexpr int kBytes = 4;
    static constexpr bool kAlpha = true;
    // Alpha is byte 3, after blue, green and red.
    static Rgba Read(const Byte* p) { return {p[2], p[1], p[0], p[3]}; }
    static void Write(Byte* p, Rgba c, bool sourceAlpha) {
        Format<SurfaceType::RGB888>::Write(p, c, false);
        p[3] = static_cast<Byte>(sourceAlpha ? c.a : 255);
    }
};

template <>
struct Format<SurfaceType::ABGR8888> {
    static constexpr int kBytes = 4;
    // Memory order is red, green, blue, then alpha.
    static Rgba Read(const Byte* p) { return {p[0], p[1], p[2], p[3]}; }
    static void Write(Byte* p, Rgba c, bool sourceAlpha) {
        Format<SurfaceType::BGR888>::Write(p, c, false);
        p[3] = static_cast<Byte>(sourceAlpha ? c.a : 255);
    }
};

template <SurfaceType S, SurfaceType D>
void ConvertLoop(const Byte* s, Byte* d, std::int32_t count) {
    using Src = Format<S>;
    using Dst = Format<D>;
    // s and d step by each format's own byte size, so a 2-byte source can feed a 4-byte
    // destination.
    for (std::int32_t i = 0; i < count; ++i, s += Src::kBytes, d += Dst::kBytes) {
        if constexpr (S == SurfaceType::RGB555 && (D == SurfaceType::RGB555 || D == SurfaceType::ARGB4555)) {
            // The stored value is carried over whole, bit 15 included.
            d[0] = s[0];
            d[1] = s[1];
            if constexpr (D == SurfaceType::ARGB4555) d[2] = 15;
        } else if constexpr (S == D && (S == SurfaceType::RGB888 || S == SurfaceType::ARGB8888)) {
            // Identical layouts copy the pixel's bytes directly.
            std::memcpy(d, s, Src::kBytes);
        } else {
            // Every other pair goes through Rgba. The third argument tells the writer whether the
            // source carries alpha, so a source without it writes full opacity into an alpha
            // destination.
            Dst::Write(d, Src::Read(s), Src::kAlpha);
        }
    }
}

using RowConverter = void (*)(const Byte*, Byte*, std::int32_t);

// From a file layout to any drawable format.
template <SurfaceType S>
RowConverter ToAnyFormat(SurfaceType d) {
    switch (d) {
    case SurfaceType::RGB565: return ConvertLoop<S, SurfaceType::RGB565>;
    case SurfaceType::RGB555: return ConvertLoop<S, SurfaceType::RGB555>;
    case SurfaceType::RGB888: return ConvertLoop<S, SurfaceType::RGB888>;
    case SurfaceType::BGR888: return ConvertLoop<S, SurfaceType::BGR888>;
    case SurfaceType::XRGB8888: return ConvertLoop<S, SurfaceType::XRGB8888>;
    case SurfaceType::XBGR8888: return ConvertLoop<S, SurfaceType::XBGR8888>;
    case SurfaceType::ARGB4565: return ConvertLoop<S, SurfaceType::ARGB4565>;
    case SurfaceType::ARGB4555: return ConvertLoop<S, SurfaceType::ARGB4555>;
    case SurfaceType::ARGB8888: return ConvertLoop<S, SurfaceType::ARGB8888>;
    case SurfaceType::ABGR8888: return ConvertLoop<S, SurfaceType::ABGR8888>;
    // Any other destination has no loop and yields nullptr.
    default: return nullptr;
    }
}

// From a surface format to a file layout that a writer produces.
template <SurfaceType S>
RowConverter ToFileLayout(SurfaceType d) {
    switch (d) {
    case SurfaceType::RGB888: return ConvertLoop<S, SurfaceType::RGB888>;
    case SurfaceType::ARGB8888: return ConvertLoop<S, SurfaceType::ARGB8888>;
    // These sources produce only RGB888 or ARGB8888; any other destination yields nullptr.
    default: return nullptr;
    }
}

RowConverter FindConverter(SurfaceType s, SurfaceType d) {
    // The source decides which table is searched; ABGR8888 or an unknown type as the source has no
    // converter.
    switch (s) {
    case SurfaceType::RGB555: return ToAnyFormat<SurfaceType::RGB555>(d);
    case SurfaceType::RGB888: return ToAnyFormat<SurfaceType::RGB888>(d);
    case SurfaceType::ARGB8888: return ToAnyFormat<SurfaceType::ARGB8888>(d);
    case SurfaceType::RGB565: return ToFileLayout<SurfaceType::RGB565>(d);
    case SurfaceType::BGR888: return ToFileLayout<SurfaceType::BGR888>(d);
    case SurfaceType::XRGB8888: return ToFileLayout<SurfaceType::XRGB8888>(d);
    case SurfaceType::XBGR8888: return ToFileLayout<SurfaceType::XBGR8888>(d);
    case SurfaceType::ARGB4565: return ToFileLayout<SurfaceType::ARGB4565>(d);
    case SurfaceType::ARGB4555: return ToFileLayout<SurfaceType::ARGB4555>(d);
    default: return nullptr;
    }
}

}  // namespace

bool CanConvertPixelRow(SurfaceType sourceType, SurfaceType destinationType) {
    // True when ConvertPixelRow would find a loop for the pair; count plays no part.
    return FindConverter(sourceType, destinationType) != nullptr;
}

std::int32_t ConvertPixelRow(const void* source, SurfaceType sourceType, void* destination,
                             SurfaceType destinationType, std::int32_t count) {
    RowConverter convert = FindConverter(sourceType, destinationType);
    // An unsupported pair returns 1 and leaves the destination untouched.
    if (!convert) return 1;
    // A count of 0 or less writes nothing, yet still returns 0 for a supported pair.
    if (count > 0) convert(static_cast<const Byte*>(source), static_cast<Byte*>(destination), count);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
