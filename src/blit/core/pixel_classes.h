#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

#include "blit/core/blend_tables.h"
#include "platform/win_types.h"
#include "surface/surface_type.h"

// One small value class per pixel format. Every blit loop is a template over
// two of them, so the loop body is written once and each (source,
// destination) pair compiles to straight-line code. A pixel is loaded from
// and stored to memory with memcpy of exactly its own bytes (a 3-byte pixel
// is never touched as 4), and each class knows which of its bytes a full
// write may change (ARGB4565/ARGB4555 never write byte 3).
//
// Channels are 8-bit values: narrower fields are shifted to the top of the
// byte with the low bits zero; packing truncates, never rounds. A format
// without alpha reads as opaque (255); a 4-bit alpha level L reads as L * 16.
namespace tobikumoGameSDK3rd {

static_assert(std::endian::native == std::endian::little, "pixel words are little-endian");

using platform::BYTE;
using platform::DWORD;
using platform::WORD;

namespace pixel_detail {

inline DWORD LoadBytes(const BYTE* p, int n) {
    DWORD v = 0;
    std::memcpy(&v, p, static_cast<std::size_t>(n));
    return v;
}
inline void StoreBytes(BYTE* p, DWORD v, int n) { std::memcpy(p, &v, static_cast<std::size_t>(n)); }

inline constexpr WORD Pack565(BYTE r, BYTE g, BYTE b) {
    return static_cast<WORD>(((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3));
}
inline constexpr WORD Pack555(BYTE r, BYTE g, BYTE b) {
    return static_cast<WORD>(((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3));
}
inline constexpr BYTE Red565(DWORD w) { return static_cast<BYTE>((w >> 8) & 0xF8); }
inline constexpr BYTE Green565(DWORD w) { return static_cast<BYTE>((w >> 3) & 0xFC); }
inline constexpr BYTE Red555(DWORD w) { return static_cast<BYTE>((w >> 7) & 0xF8); }
inline constexpr BYTE Green555(DWORD w) { return static_cast<BYTE>((w >> 2) & 0xF8); }
inline constexpr BYTE Blue5(DWORD w) { return static_cast<BYTE>((w << 3) & 0xF8); }

// Bytes in memory order B, G, R (the "RGB" byte order) or R, G, B ("BGR").
inline constexpr DWORD PackBGRBytes(BYTE r, BYTE g, BYTE b) {
    return static_cast<DWORD>(b) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(r) << 16);
}
inline constexpr DWORD PackRGBBytes(BYTE r, BYTE g, BYTE b) {
    return static_cast<DWORD>(r) | (static_cast<DWORD>(g) << 8) | (static_cast<DWORD>(b) << 16);
}

// Common shape: `value` holds the pixel's bytes as a little-endian number.
template <class Derived, class Value, int kSize, int kStored>
struct PixelBase {
    static constexpr int Size = kSize;          // bytes per pixel
    static constexpr int StoredBytes = kStored; // bytes a full write changes
    static constexpr bool HasLevel = false;     // a 4-bit alpha level in byte 2
    Value value = 0;

    static Derived Load(const BYTE* p) {
        Derived px;
        px.value = static_cast<Value>(LoadBytes(p, kSize));
        return px;
    }
    void Store(BYTE* p) const { StoreBytes(p, static_cast<DWORD>(value), kStored); }
};

}  // namespace pixel_detail

struct PixelRGB565 : pixel_detail::PixelBase<PixelRGB565, WORD, 2, 2> {
    static constexpr SurfaceType Type = SurfaceType::RGB565;
    static constexpr bool HasAlpha = false;
    static constexpr DWORD KeyMask = 0xFFFF;
    BYTE Red() const { return pixel_detail::Red565(value); }
    BYTE Green() const { return pixel_detail::Green565(value); }
    BYTE Blue() const { return pixel_detail::Blue5(value); }
    BYTE Alpha() const { return 255; }
    void SetRGB(BYTE r, BYTE g, BYTE b) { value = pixel_detail::Pack565(r, g, b); }
    void SetRGBA(BYTE r, BYTE g, BYTE b, BYTE) { SetRGB(r, g, b); }
    // Scales the colour by rate / 255 in 16 levels (rate >> 4).
    void Fade(BYTE rate) { value = FadeTableRGB565[rate >> 4][value]; }
};

struct PixelRGB555 : pixel_detail::PixelBase<PixelRGB555, WORD, 2, 2> {
    static constexpr SurfaceType Type = SurfaceType::RGB555;
    static constexpr bool HasAlpha = false;
    static constexpr DWORD KeyMask = 0xFFFF;  // bit 15 included
    BYTE Red() const { return pixel_detail::Red555(value); }
    BYTE Green() const { return pixel_detail::Green555(value); }
    BYTE Blue() const { return pixel_detail::Blue5(value); }
    BYTE Alpha() const { return 255; }
    void SetRGB(BYTE r, BYTE g, BYTE b) { value = pixel_detail::Pack555(r, g, b); }
    void SetRGBA(BYTE r, BYTE g, BYTE b, BYTE) { SetRGB(r, g, b); }
    // As RGB565; bit 15 comes out clear.
    void Fade(BYTE rate) { value = FadeTableRGB555[rate >> 4][value]; }
};

// Byte-ordered formats share their layout code: kRedAt is the byte index of
// red (2 for B,G,R order, 0 for R,G,B order).
namespace pixel_detail {
template <class Derived, int kSize, int kRedAt, bool kAlpha>
struct PixelBytes : PixelBase<Derived, DWORD, kSize, kSize> {
    static constexpr bool HasAlpha = kAlpha;
    BYTE Red() const { return static_cast<BYTE>(this->value >> (8 * kRedAt)); }
    BYTE Green() const { return static_cast<BYTE>(this->value >> 8); }
    BYTE Blue() const { return static_cast<BYTE>(this->value >> (8 * (2 - kRedAt))); }
    BYTE Alpha() const { return kAlpha ? static_cast<BYTE>(this->value >> 24) : 255; }
    static constexpr DWORD PackColour(BYTE r, BYTE g, BYTE b) {
        return kRedAt == 2 ? PackBGRBytes(r, g, b) : PackRGBBytes(r, g, b);
    }
    // Four-byte formats without alpha write their X byte as 0, those with
    // alpha as opaque.
    void SetRGB(BYTE r, BYTE g, BYTE b) {
        this->value = PackColour(r, g, b) | (kAlpha ? 0xFF000000u : 0u);
    }
    void SetRGBA(BYTE r, BYTE g, BYTE b, BYTE a) {
        this->value = PackColour(r, g, b) | (kAlpha ? static_cast<DWORD>(a) << 24 : 0u);
    }
    void SetAlpha(BYTE a) { this->value = (this->value & 0x00FFFFFFu) | (static_cast<DWORD>(a) << 24); }
    // Colour bytes scaled by rate / 255; the X byte becomes 0.
    void Fade(BYTE rate)
        requires(!kAlpha)
    {
        const std::uint8_t* mul = MulTable[rate];
        this->value = mul[this->value & 0xFF] | (static_cast<DWORD>(mul[(this->value >> 8) & 0xFF]) << 8) |
                      (static_cast<DWORD>(mul[(this->value >> 16) & 0xFF]) << 16);
    }
    void ScaleAlpha(BYTE rate)
        requires(kAlpha)
    {
        SetAlpha(MulTable[rate][Alpha()]);
    }
};
}  // namespace pixel_detail

struct PixelRGB888 : pixel_detail::PixelBytes<PixelRGB888, 3, 2, false> {
    static constexpr SurfaceType Type = SurfaceType::RGB888;
    static constexpr DWORD KeyMask = 0xFFFFFF;
};
struct PixelBGR888 : pixel_detail::PixelBytes<PixelBGR888, 3, 0, false> {
    static constexpr SurfaceType Type = SurfaceType::BGR888;
    static constexpr DWORD KeyMask = 0xFFFFFF;
};
struct PixelXRGB8888 : pixel_detail::PixelBytes<PixelXRGB8888, 4, 2, false> {
    static constexpr SurfaceType Type = SurfaceType::XRGB8888;
    static constexpr DWORD KeyMask = 0xFFFFFFFF;  // X byte included
};
struct PixelXBGR8888 : pixel_detail::PixelBytes<PixelXBGR8888, 4, 0, false> {
    static constexpr SurfaceType Type = SurfaceType::XBGR8888;
    static constexpr DWORD KeyMask = 0xFFFFFFFF;
};
struct PixelARGB8888 : pixel_detail::PixelBytes<PixelARGB8888, 4, 2, true> {
    static constexpr SurfaceType Type = SurfaceType::ARGB8888;
    static constexpr DWORD KeyMask = 0xFFFFFF;  // alpha never compared
};
struct PixelABGR8888 : pixel_detail::PixelBytes<PixelABGR8888, 4, 0, true> {
    static constexpr SurfaceType Type = SurfaceType::ABGR8888;
    static constexpr DWORD KeyMask = 0xFFFFFF;
};

// A 16-bit colour word, the alpha level in byte 2 and an unused byte 3 that
// no write touches. The level is masked to 4 bits wherever it is read, so a
// stray high bit can never index past a 16-level table.
namespace pixel_detail {
template <class Derived, bool k565>
struct PixelWordLevel : PixelBase<Derived, DWORD, 4, 3> {
    static constexpr bool HasAlpha = true;
    static constexpr bool HasLevel = true;
    static constexpr DWORD KeyMask = 0xFFFF;  // the level is not compared
    WORD Word() const { return static_cast<WORD>(this->value); }
    BYTE Level() const { return static_cast<BYTE>((this->value >> 16) & 0x0F); }
    BYTE Red() const { return k565 ? Red565(this->value) : Red555(this->value); }
    BYTE Green() const { return k565 ? Green565(this->value) : Green555(this->value); }
    BYTE Blue() const { return Blue5(this->value); }
    BYTE Alpha() const { return static_cast<BYTE>(Level() << 4); }
    void SetWord(WORD w) { this->value = (this->value & 0xFFFF0000u) | w; }
    void SetLevel(BYTE level) { this->value = (this->value & 0xFF00FFFFu) | (static_cast<DWORD>(level & 0x0F) << 16); }
    // The colour word alone; the level and byte 3 stay.
    void SetRGB(BYTE r, BYTE g, BYTE b) { SetWord(k565 ? Pack565(r, g, b) : Pack555(r, g, b)); }
    void SetAlpha(BYTE a) { SetLevel(static_cast<BYTE>(a >> 4)); }
    void SetRGBA(BYTE r, BYTE g, BYTE b, BYTE a) {
        SetRGB(r, g, b);
        SetAlpha(a);
    }
    // The level widened to 8 bits, scaled by rate / 255 and narrowed again.
    void ScaleAlpha(BYTE rate) { SetLevel(static_cast<BYTE>(MulTable[rate][Alpha()] >> 4)); }
};
}  // namespace pixel_detail

struct PixelARGB4565 : pixel_detail::PixelWordLevel<PixelARGB4565, true> {
    static constexpr SurfaceType Type = SurfaceType::ARGB4565;
};
struct PixelARGB4555 : pixel_detail::PixelWordLevel<PixelARGB4555, false> {
    static constexpr SurfaceType Type = SurfaceType::ARGB4555;
};

// The colour key of a source surface (0xAARRGGBB) as one pixel of that
// source's format, for a blit onto `dst`. Onto an 8888 alpha destination an
// 8888 key is opaque; onto a format without alpha it carries the key's alpha.
// Only the source's KeyMask bits of it are ever compared.
template <class Src>
DWORD PackColorKey(DWORD colorKey, SurfaceType dst) {
    const BYTE a = static_cast<BYTE>(colorKey >> 24);
    const BYTE r = static_cast<BYTE>(colorKey >> 16);
    const BYTE g = static_cast<BYTE>(colorKey >> 8);
    const BYTE b = static_cast<BYTE>(colorKey);
    Src key;
    key.SetRGB(r, g, b);
    if constexpr (Src::HasLevel) {
        key.SetAlpha(a);
    } else if constexpr (Src::HasAlpha) {
        if (!HasAlphaChannel(dst)) key.SetAlpha(a);
    }
    return static_cast<DWORD>(key.value);
}

}  // namespace tobikumoGameSDK3rd
