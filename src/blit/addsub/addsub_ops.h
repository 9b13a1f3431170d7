#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "blit/addsub/addsub_rows.h"
#include "blit/addsub/saturating_pair_ops.h"
#include "blit/addsub/saturating_same_format_ops.h"
#include "blit/core/blend_tables.h"
#include "blit/core/copy_ops.h"
#include "blit/core/pixel_classes.h"
#include "blit/core/saturating_pixel_ops.h"

// Per-pixel operations of the saturating add and subtract blits (kinds 2 to
// 9), walked by WalkBlt. Each takes a working copy of the source pixel,
// weights it (by nothing, by the source's own alpha, by a rate, or by both)
// and combines it with the destination pixel; the source is only read.
namespace tobikumoGameSDK3rd {

namespace addsub_detail {

template <class F>
inline constexpr bool kIsWide = F::Size == 4 && !F::HasAlpha;

// Source at full strength.
struct FullSource {
    template <class P>
    P operator()(const P& p) const {
        return p;
    }
};

// The colour of any source scaled by a rate: the formats without alpha by
// their own Fade, the alpha formats' colour the same way (their alpha is
// never read by the combine that follows).
template <class Src>
struct RateScaled {
    BYTE rate = 255;
    Src operator()(Src p) const {
        if constexpr (!Src::HasAlpha) {
            p.Fade(rate);
        } else if constexpr (Src::HasLevel) {
            const auto& table = Src::Type == SurfaceType::ARGB4565 ? FadeTableRGB565 : FadeTableRGB555;
            p.SetWord(table[rate >> 4][p.Word()]);
        } else {
            const DWORD alpha = p.value & 0xFF000000u;
            PixelXRGB8888 colour;
            colour.value = p.value;
            colour.Fade(rate);
            p.value = colour.value | alpha;
        }
        return p;
    }
};

// An alpha source onto its plain form: its colour copied into the
// destination's format and faded by its alpha (a 4-bit level L as rate
// L * 16, that is fade level L), the alpha first scaled by the rate when
// kRated.
template <class Src, class Copy, bool kRated>
struct AlphaWeighted {
    BYTE rate = 255;
    Copy operator()(Src p) const {
        if constexpr (kRated) p.ScaleAlpha(rate);
        Copy copy;
        copy.value = static_cast<decltype(copy.value)>(p.value & (Copy::Size == 3 ? 0xFFFFFFu : 0xFFFFFFFFu));
        copy.Fade(p.Alpha());
        return copy;
    }
};

// Which same-format or onto-alpha operation combines the weighted copy
// with a destination pixel of Dst.
template <class Src, class Dst, bool kAdd>
struct CombineFor {
    template <class L, class R>
    using Pick = std::conditional_t<kAdd, AddPixel<L, R>, SubtractPixel<L, R>>;
    // The plain form whose byte order the source's colour has.
    using SrcByteLayout = std::conditional_t<Src::Type == SurfaceType::RGB888 || Src::Type == SurfaceType::XRGB8888 ||
                                                 Src::Type == SurfaceType::ARGB8888,
                                             PixelRGB888, PixelBGR888>;
    static auto Select() {
        if constexpr (std::is_same_v<Dst, PixelRGB565> || std::is_same_v<Dst, PixelRGB555> ||
                      std::is_same_v<Dst, PixelRGB888> || std::is_same_v<Dst, PixelBGR888>) {
            return Pick<Dst, Dst>{};
        } else if constexpr (kIsWide<Dst>) {
            if constexpr (!kAdd && std::is_same_v<Src, PixelABGR8888>) return Pick<PixelABGR8888, PixelXBGR8888>{};
            else return Pick<PixelXRGB8888, PixelXRGB8888>{};
        } else if constexpr (std::is_same_v<Dst, PixelARGB4565>) {
            return Pick<PixelRGB565, PixelARGB4565>{};
        } else if constexpr (std::is_same_v<Dst, PixelARGB4555>) {
            return Pick<PixelRGB555, PixelARGB4555>{};
        } else {
            return Pick<SrcByteLayout, Dst>{};
        }
    }
    using Type = decltype(Select());
};

// kRated: kinds 6 to 9. An alpha source onto a destination without alpha is
// weighted by its alpha; every other source by the rate alone (or not at all).
template <class Src, class Dst, bool kRated>
using WeightFor = std::conditional_t<Src::HasAlpha && !Dst::HasAlpha, AlphaWeighted<Src, Dst, kRated>,
                                     std::conditional_t<kRated, RateScaled<Src>, FullSource>>;

}  // namespace addsub_detail

template <class Src, class Dst, bool kAdd, bool kRated>
struct SaturateOp {
    static constexpr int SrcSize = Src::Size;
    static constexpr int DstSize = Dst::Size;
    using Weight = addsub_detail::WeightFor<Src, Dst, kRated>;
    using Combine = typename addsub_detail::CombineFor<Src, Dst, kAdd>::Type;
    Weight weight;

    void operator()(const BYTE* s, BYTE* d) const {
        Dst p = Dst::Load(d);
        Combine{}(p, weight(Src::Load(s)));
        p.Store(d);
    }
};

// RGB565 and RGB555 onto themselves: two pixels per aligned destination word.
template <class F, bool kAdd, bool kRated>
    requires(std::is_same_v<F, PixelRGB565> || std::is_same_v<F, PixelRGB555>)
struct SaturateOp<F, F, kAdd, kRated> {
    static constexpr int SrcSize = 2;
    static constexpr int DstSize = 2;
    using Weight = addsub_detail::WeightFor<F, F, kRated>;
    using Combine = typename addsub_detail::CombineFor<F, F, kAdd>::Type;
    using PairCombine = std::conditional_t<kAdd, AddPixelPair<F, F>, SubtractPixelPair<F, F>>;
    Weight weight;

    void operator()(const BYTE* s, BYTE* d) const {
        F p = F::Load(d);
        Combine{}(p, weight(F::Load(s)));
        p.Store(d);
    }
    void Pair(const BYTE* s, BYTE* d) const {
        std::uint32_t sw, dw;
        std::memcpy(&sw, s, 4);
        std::memcpy(&dw, d, 4);
        if constexpr (kRated) {
            const auto& table = F::Type == SurfaceType::RGB565 ? FadeTableRGB565 : FadeTableRGB555;
            const std::uint16_t* level = table[weight.rate >> 4];
            sw = level[sw & 0xFFFF] | (static_cast<std::uint32_t>(level[sw >> 16]) << 16);
        }
        PairCombine{}(dw, sw);
        std::memcpy(d, &dw, 4);
    }
};

// The 32-bit formats' hottest rows run whole-row kernels: XRGB8888 onto
// itself at full strength or at a rate, ARGB8888 onto XRGB8888 (and the
// same bytes in the other byte order) weighted by its alpha.
namespace addsub_detail {
template <class Src, class Dst, bool kAdd, bool kRated>
inline constexpr bool kHasRowKernel = kAdd && kIsWide<Dst> &&
                                      ((kIsWide<Src> && std::is_same_v<Src, Dst>) ||
                                       (!kRated && Src::HasAlpha && !Src::HasLevel));
}  // namespace addsub_detail

template <class Src, class Dst, bool kAdd, bool kRated>
    requires addsub_detail::kHasRowKernel<Src, Dst, kAdd, kRated>
struct SaturateOp<Src, Dst, kAdd, kRated> {
    static constexpr int SrcSize = 4;
    static constexpr int DstSize = 4;
    using Weight = addsub_detail::WeightFor<Src, Dst, kRated>;
    using Combine = typename addsub_detail::CombineFor<Src, Dst, kAdd>::Type;
    Weight weight;

    void operator()(const BYTE* s, BYTE* d) const {
        Dst p = Dst::Load(d);
        Combine{}(p, weight(Src::Load(s)));
        p.Store(d);
    }
    // Bytes from a row to the row a few below it, in each surface (0: none).
    // Short rows (sprites) walk down faster than memory answers, so each
    // asks for its row a few below ahead of time; long rows are streamed by
    // the processor itself.
    std::ptrdiff_t srcAhead = 0, dstAhead = 0;

    void Row(const BYTE* s, BYTE* d, int width) const { KeyedRow(s, d, width, 0, 0); }
    // Pixels whose (source XOR key) AND keyMask is 0 are left alone; a
    // keyMask of 0 leaves none.
    void KeyedRow(const BYTE* s, BYTE* d, int width, DWORD key, DWORD keyMask) const {
        if (width <= 64 && srcAhead != 0) {
            // Addresses only: a prefetch never faults, also past the surface.
            const auto sa = reinterpret_cast<std::uintptr_t>(s) + static_cast<std::uintptr_t>(srcAhead);
            const auto da = reinterpret_cast<std::uintptr_t>(d) + static_cast<std::uintptr_t>(dstAhead);
            for (int offset = 0; offset < width * 4; offset += 64) {
                __builtin_prefetch(reinterpret_cast<const void*>(sa + static_cast<std::uintptr_t>(offset)));
                __builtin_prefetch(reinterpret_cast<const void*>(da + static_cast<std::uintptr_t>(offset)), 1);
            }
        }
        int done;
        if constexpr (Src::HasAlpha) done = addsub_rows::AddAlphaWeighted32(s, d, width, key, keyMask);
        else if constexpr (kRated) done = addsub_rows::AddRateScaled32(s, d, width, weight.rate, key, keyMask);
        else done = addsub_rows::AddWrapX32(s, d, width, key, keyMask);
        for (int i = done; i < width; ++i) {
            const BYTE* sp = s + 4 * i;
            if (((Src::Load(sp).value ^ key) & keyMask) != 0 || keyMask == 0) (*this)(sp, d + 4 * i);
        }
    }
};

// The colour-keyed form of any of them; the key test is on the stored
// source pixel, before any weighting.
template <class Src, class Dst, bool kAdd, bool kRated>
struct KeyedSaturateOp : KeyedOp<Src, SaturateOp<Src, Dst, kAdd, kRated>> {};

template <class Src, class Dst, bool kAdd, bool kRated>
    requires addsub_detail::kHasRowKernel<Src, Dst, kAdd, kRated>
struct KeyedSaturateOp<Src, Dst, kAdd, kRated> : KeyedOp<Src, SaturateOp<Src, Dst, kAdd, kRated>> {
    void Row(const BYTE* s, BYTE* d, int width) const {
        // The mask is never 0 for these sources.
        this->op.KeyedRow(s, d, width, this->key, Src::KeyMask);
    }
};

// The walker operations of the rate-scaled kinds by the names their loops
// know them by: an alpha source onto its plain form (kinds 6 and 7) and the
// colour-keyed same-format pairs (kinds 8 and 9).
template <class Src, class Dst>
using AddRatePixel = SaturateOp<Src, Dst, true, true>;
template <class Src, class Dst>
using SubtractRatePixel = SaturateOp<Src, Dst, false, true>;
template <class Src, class Dst>
using AddRateKeyedPixel = KeyedSaturateOp<Src, Dst, true, true>;
template <class Src, class Dst>
using SubtractRateKeyedPixel = KeyedSaturateOp<Src, Dst, false, true>;

}  // namespace tobikumoGameSDK3rd
