#pragma once

#include <cstddef>
#include <cstring>

#include "blit/core/blend_tables.h"
#include "blit/core/pixel_classes.h"
#include "blit/core/simd_keyed_rows.h"
#include "blit/core/simd_rows.h"
#include "blit/core/stream_rows.h"

// Per-pixel operations of the plain and the colour-keyed copy (kinds 0, 1).
namespace tobikumoGameSDK3rd {

// The palette format as a copy destination only (RGB555 onto PAL8).
struct PalettePixelSlot {
    static constexpr SurfaceType Type = SurfaceType::PAL8;
    static constexpr int Size = 1;
};

// Through 8-bit channels: narrowed by dropping low bits, widened with zero
// low bits; alpha goes to an alpha destination, a source without alpha
// counts as opaque.
template <class Src, class Dst>
struct ConvertCopyOp {
    static constexpr int SrcSize = Src::Size;
    static constexpr int DstSize = Dst::Size;
    static constexpr bool FromSourceOnly = Dst::StoredBytes == Dst::Size;
    void operator()(const BYTE* s, BYTE* d) const {
        const Src p = Src::Load(s);
        Dst q;
        q.SetRGBA(p.Red(), p.Green(), p.Blue(), p.Alpha());
        q.Store(d);
    }
};

// Same format: every byte moves, the X byte and the top bit of RGB555 too.
template <int kSize>
struct RawCopyOp {
    static constexpr int SrcSize = kSize;
    static constexpr int DstSize = kSize;
    static constexpr bool FromSourceOnly = true;
    void operator()(const BYTE* s, BYTE* d) const { std::memcpy(d, s, kSize); }
    void Row(const BYTE* s, BYTE* d, int width) const { simd_rows::Copy(s, d, static_cast<std::size_t>(width) * kSize); }
    void Rect(const BYTE* s, std::ptrdiff_t srcPitch, BYTE* d, std::ptrdiff_t dstPitch, int width, int height) const {
        stream_rows::CopyRect(s, srcPitch, d, dstPitch, static_cast<std::size_t>(width) * kSize, height);
    }
};

// ARGB4565/ARGB4555 onto itself: word and level move, byte 3 is never written.
struct WordLevelCopyOp {
    static constexpr int SrcSize = 4;
    static constexpr int DstSize = 4;
    void operator()(const BYTE* s, BYTE* d) const { std::memcpy(d, s, 3); }
};

// RGB565 onto ARGB4565 (RGB555 onto ARGB4555): the word unchanged, level 15.
struct WordToWordLevelCopyOp {
    static constexpr int SrcSize = 2;
    static constexpr int DstSize = 4;
    void operator()(const BYTE* s, BYTE* d) const {
        std::memcpy(d, s, 2);
        d[2] = 15;
    }
};

// RGB555 onto PAL8: the nearest palette entry of the 15 colour bits.
struct PaletteCopyOp {
    static constexpr int SrcSize = 2;
    static constexpr int DstSize = 1;
    static constexpr bool FromSourceOnly = true;
    void operator()(const BYTE* s, BYTE* d) const {
        *d = PaletteIndexTableRGB555[PixelRGB555::Load(s).value & 0x7FFF];
    }
};

// Which operation copies Src onto Dst.
template <class Src, class Dst>
struct CopyOpFor {
    using Type = ConvertCopyOp<Src, Dst>;
};
template <>
struct CopyOpFor<PixelRGB565, PixelRGB565> {
    using Type = RawCopyOp<2>;
};
// The conversion the screen does most (16-bit pictures onto a 32-bit desktop).
struct ConvertRGB565ToXRGB8888Op : ConvertCopyOp<PixelRGB565, PixelXRGB8888> {
    void Row(const BYTE* s, BYTE* d, int width) const { simd_rows::ConvertRGB565ToXRGB8888(s, d, width); }
};
template <>
struct CopyOpFor<PixelRGB565, PixelXRGB8888> {
    using Type = ConvertRGB565ToXRGB8888Op;
};
template <>
struct CopyOpFor<PixelRGB888, PixelRGB888> {
    using Type = RawCopyOp<3>;
};
template <>
struct CopyOpFor<PixelBGR888, PixelBGR888> {
    using Type = RawCopyOp<3>;
};
template <>
struct CopyOpFor<PixelXRGB8888, PixelXRGB8888> {
    using Type = RawCopyOp<4>;
};
template <>
struct CopyOpFor<PixelARGB8888, PixelARGB8888> {
    using Type = RawCopyOp<4>;
};
template <>
struct CopyOpFor<PixelARGB4565, PixelARGB4565> {
    using Type = WordLevelCopyOp;
};
template <>
struct CopyOpFor<PixelRGB565, PixelARGB4565> {
    using Type = WordToWordLevelCopyOp;
};
template <>
struct CopyOpFor<PixelRGB555, PalettePixelSlot> {
    using Type = PaletteCopyOp;
};

// Leaves the destination alone where the source pixel's key bits equal the
// key's; the test is on the raw stored source bits, before any conversion.
template <class Src, class Op>
struct KeyedOp {
    static constexpr int SrcSize = Op::SrcSize;
    static constexpr int DstSize = Op::DstSize;
    Op op;
    DWORD key;
    void operator()(const BYTE* s, BYTE* d) const {
        if (((static_cast<DWORD>(Src::Load(s).value) ^ key) & Src::KeyMask) != 0) op(s, d);
    }
};

// Sprites onto the same format: the whole rectangle in one kernel call.
template <class Src, int kSize>
    requires(kSize == 2 || kSize == 4)
struct KeyedOp<Src, RawCopyOp<kSize>> {
    static constexpr int SrcSize = kSize;
    static constexpr int DstSize = kSize;
    RawCopyOp<kSize> op;
    DWORD key;
    void operator()(const BYTE* s, BYTE* d) const {
        if (((static_cast<DWORD>(Src::Load(s).value) ^ key) & Src::KeyMask) != 0) op(s, d);
    }
    void Rect(const BYTE* s, std::ptrdiff_t srcPitch, BYTE* d, std::ptrdiff_t dstPitch, int width, int height) const {
        if constexpr (kSize == 4) {
            simd_keyed_rows::CopyKeyed32(s, srcPitch, d, dstPitch, width, height, key, Src::KeyMask);
        } else {
            simd_keyed_rows::CopyKeyed16(s, srcPitch, d, dstPitch, width, height, key, Src::KeyMask);
        }
    }
};

}  // namespace tobikumoGameSDK3rd
