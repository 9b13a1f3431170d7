#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "blit/addsub/saturating_pair_ops.h"
#include "blit/core/blend_tables.h"
#include "blit/core/carry_mask.h"
#include "blit/core/pixel_classes.h"
#include "blit/core/saturating_pixel_ops.h"
#include "blit/core/simd_rows.h"
#include "blit/core/stream_rows.h"

// In-place per-pixel operations of the single-surface effects, walked by
// WalkRect (s and d name the same pixel). Each writes only the bytes its
// format lets it change: byte 3 of ARGB4565/ARGB4555 is never written.
namespace tobikumoGameSDK3rd {

template <class F>
struct InPlaceOp {
    static constexpr int SrcSize = F::Size;
    static constexpr int DstSize = F::Size;
};

// Stores one prepared pixel; 16-bit formats store two per 32-bit word.
template <class F>
struct FillOp : InPlaceOp<F> {
    F pixel;
    void operator()(const BYTE*, BYTE* d) const { pixel.Store(d); }
};
template <class F>
    requires(F::Size == 2)
struct FillOp<F> : InPlaceOp<F> {
    F pixel;
    void operator()(const BYTE*, BYTE* d) const { pixel.Store(d); }
    void Row(const BYTE*, BYTE* d, int width) const { simd_rows::Fill16(d, pixel.value, width); }
    void Rect(const BYTE*, std::ptrdiff_t, BYTE* d, std::ptrdiff_t pitch, int width, int height) const {
        stream_rows::FillRect16(d, pitch, pixel.value, width, height);
    }
};
template <class F>
    requires(F::Size == 4 && F::StoredBytes == 4)
struct FillOp<F> : InPlaceOp<F> {
    F pixel;
    void operator()(const BYTE*, BYTE* d) const { pixel.Store(d); }
    void Row(const BYTE*, BYTE* d, int width) const { simd_rows::Fill32(d, pixel.value, width); }
    void Rect(const BYTE*, std::ptrdiff_t, BYTE* d, std::ptrdiff_t pitch, int width, int height) const {
        stream_rows::FillRect32(d, pitch, pixel.value, width, height);
    }
};

// Fade: the colour of the formats without alpha dims, the opacity of the
// alpha formats drops. The 16-bit formats use levels rate >> 4.
template <class F>
struct FadeOp : InPlaceOp<F> {
    BYTE rate;
    void operator()(const BYTE*, BYTE* d) const {
        const std::uint8_t* mul = MulTable[rate];
        F p = F::Load(d);
        if constexpr (std::is_same_v<F, PixelRGB565>) {
            p.value = FadeTableRGB565[rate >> 4][p.value];
        } else if constexpr (std::is_same_v<F, PixelRGB555>) {
            p.value = FadeTableRGB555[rate >> 4][p.value];
        } else if constexpr (F::HasLevel) {
            p.SetLevel(static_cast<BYTE>(mul[p.Level() * 16] >> 4));
        } else if constexpr (F::HasAlpha) {
            p.SetAlpha(mul[p.Alpha()]);
        } else {
            // Byte 3 of the 32-bit formats becomes 0 (3-byte formats store 3 bytes).
            p.value = mul[p.value & 0xFF] | (static_cast<DWORD>(mul[(p.value >> 8) & 0xFF]) << 8) |
                      (static_cast<DWORD>(mul[(p.value >> 16) & 0xFF]) << 16);
        }
        p.Store(d);
    }
};

// Which saturating operation adds (subtracts) a packed colour for format F.
// `colour` is F's own packing of the colour with 0 beside the channels.
template <class F, bool kAdd>
struct ColourSaturateOp : InPlaceOp<F> {
    F colour;
    void operator()(const BYTE*, BYTE* d) const {
        F p = F::Load(d);
        if constexpr (std::is_same_v<F, PixelRGB565>) {
            p.value = kAdd ? carry_mask::Add565(p.value, colour.value) : carry_mask::Subtract565(p.value, colour.value);
        } else if constexpr (std::is_same_v<F, PixelRGB555>) {
            p.value = kAdd ? carry_mask::Add555(p.value, colour.value) : carry_mask::Subtract555(p.value, colour.value);
        } else if constexpr (std::is_same_v<F, PixelARGB4565>) {
            if constexpr (kAdd) AddPixel<PixelRGB565, PixelARGB4565>{}(p, colour);
            else SubtractPixel<PixelRGB565, PixelARGB4565>{}(p, colour);
        } else if constexpr (std::is_same_v<F, PixelARGB4555>) {
            if constexpr (kAdd) AddPixel<PixelRGB555, PixelARGB4555>{}(p, colour);
            else SubtractPixel<PixelRGB555, PixelARGB4555>{}(p, colour);
        } else if constexpr (std::is_same_v<F, PixelARGB8888>) {
            if constexpr (kAdd) AddPixel<PixelRGB888, PixelARGB8888>{}(p, colour);
            else SubtractPixel<PixelRGB888, PixelARGB8888>{}(p, colour);
        } else if constexpr (std::is_same_v<F, PixelABGR8888>) {
            if constexpr (kAdd) AddPixel<PixelBGR888, PixelABGR8888>{}(p, colour);
            else SubtractPixel<PixelBGR888, PixelABGR8888>{}(p, colour);
        } else {
            // The colour's fourth byte is 0, so an X byte stays as it was.
            p.value = kAdd ? carry_mask::AddBytes(p.value, colour.value) : carry_mask::SubtractBytes(p.value, colour.value);
        }
        p.Store(d);
    }
};

// RGB565 add walks pixel pairs with the paired operation.
template <>
struct ColourSaturateOp<PixelRGB565, true> : InPlaceOp<PixelRGB565> {
    PixelRGB565 colour;
    void operator()(const BYTE*, BYTE* d) const {
        PixelRGB565 p = PixelRGB565::Load(d);
        AddPixel<PixelRGB565, PixelRGB565>{}(p, colour);
        p.Store(d);
    }
    void Pair(const BYTE*, BYTE* d) const {
        std::uint32_t both;
        std::memcpy(&both, d, 4);
        AddPixelPair<PixelRGB565, PixelRGB565>{}(both, colour.value | (static_cast<std::uint32_t>(colour.value) << 16));
        std::memcpy(d, &both, 4);
    }
};

// The 32-bit formats without alpha: whole rows at once.
template <class F>
    requires(std::is_same_v<F, PixelXRGB8888> || std::is_same_v<F, PixelXBGR8888>)
struct FadeOp<F> : InPlaceOp<F> {
    BYTE rate;
    void operator()(const BYTE* s, BYTE* d) const { Row(s, d, 1); }
    void Row(const BYTE*, BYTE* d, int width) const { simd_rows::FadeXRGB8888(d, rate, width); }
};
template <class F>
    requires(std::is_same_v<F, PixelXRGB8888> || std::is_same_v<F, PixelXBGR8888>)
struct ColourSaturateOp<F, true> : InPlaceOp<F> {
    F colour;
    void operator()(const BYTE* s, BYTE* d) const { Row(s, d, 1); }
    void Row(const BYTE*, BYTE* d, int width) const { simd_rows::AddColourBytes32(d, colour.value, width); }
};

// Negative: colour channels inverted; the alpha formats become opaque, bit
// 15 of RGB555 and the X byte stay.
template <class F>
struct NegativeOp : InPlaceOp<F> {
    void operator()(const BYTE*, BYTE* d) const {
        F p = F::Load(d);
        if constexpr (std::is_same_v<F, PixelRGB565>) {
            p.value = static_cast<WORD>(~p.value);
        } else if constexpr (std::is_same_v<F, PixelRGB555>) {
            p.value = static_cast<WORD>(p.value ^ 0x7FFF);
        } else if constexpr (std::is_same_v<F, PixelARGB4565>) {
            p.SetWord(static_cast<WORD>(~p.Word()));
            p.SetLevel(15);
        } else if constexpr (std::is_same_v<F, PixelARGB4555>) {
            p.SetWord(static_cast<WORD>(p.Word() ^ 0x7FFF));
            p.SetLevel(15);
        } else if constexpr (F::HasAlpha) {
            p.value = (p.value ^ 0x00FFFFFFu) | 0xFF000000u;
        } else {
            p.value ^= 0x00FFFFFFu;
        }
        p.Store(d);
    }
};

}  // namespace tobikumoGameSDK3rd
