#pragma once

#include "blit/blend/blend_channels.h"

// Blend at a source rate and a destination rate, each 255 full weight and
// each scaled by its side's alpha where it has one:
// BlendTwoRatesPixel<Src, Dst>{srcRate, dstRate}(d, s) changes d and
// returns it. The two weighted parts are added without saturation: rates
// that sum above 255 wrap (16-bit words carry into the next channel up,
// 8-bit channels wrap within themselves); callers keep to the range.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct BlendTwoRatesPixel;

// A plain 16-bit format onto itself: one fade level per side, one 16-bit sum.
template <class F>
    requires(F::Size == 2)
struct BlendTwoRatesPixel<F, F> {
    int srcRate, dstRate;
    F& operator()(F& d, const F& s) const {
        d.value = static_cast<WORD>(blend_detail::FadeRow<F>(dstRate >> 4)[d.value] +
                                    blend_detail::FadeRow<F>(srcRate >> 4)[s.value]);
        return d;
    }
};

// A 4-bit level onto its plain 16-bit form; the plain destination weighs as
// an opaque level, 240.
template <class Src, class Dst>
    requires(Src::HasLevel && Dst::Size == 2)
struct BlendTwoRatesPixel<Src, Dst> {
    int srcRate, dstRate;
    Dst& operator()(Dst& d, const Src& s) const {
        const int ls = MulTable[srcRate][s.Level() * 16] >> 4;
        const int ld = MulTable[dstRate][240] >> 4;
        d.value = static_cast<WORD>(blend_detail::FadeRow<Dst>(ld)[d.value] + blend_detail::FadeRow<Dst>(ls)[s.Word()]);
        return d;
    }
};

// Onto a 4-bit level destination: widened channels, each sum modulo 256,
// narrowed by truncation; the level and byte 3 stay.
template <class Src, class Dst>
    requires(Dst::HasLevel)
struct BlendTwoRatesPixel<Src, Dst> {
    int srcRate, dstRate;
    Dst& operator()(Dst& d, const Src& s) const {
        const std::uint8_t* ms = MulTable[blend_detail::RateWeight(s, srcRate)];
        const std::uint8_t* md = MulTable[blend_detail::RateWeight(d, dstRate)];
        d.SetRGB(static_cast<BYTE>(ms[s.Red()] + md[d.Red()]), static_cast<BYTE>(ms[s.Green()] + md[d.Green()]),
                 static_cast<BYTE>(ms[s.Blue()] + md[d.Blue()]));
        return d;
    }
};

// Pairs of 8-bit channels; X becomes 0, alpha 255.
template <class Src, class Dst>
    requires(Src::Size >= 3 && Dst::Size >= 3 && !Src::HasLevel && !Dst::HasLevel)
struct BlendTwoRatesPixel<Src, Dst> {
    int srcRate, dstRate;
    Dst& operator()(Dst& d, const Src& s) const {
        const std::uint8_t* ms = MulTable[blend_detail::RateWeight(s, srcRate)];
        const std::uint8_t* md = MulTable[blend_detail::RateWeight(d, dstRate)];
        d.SetRGB(static_cast<BYTE>(ms[s.Red()] + md[d.Red()]), static_cast<BYTE>(ms[s.Green()] + md[d.Green()]),
                 static_cast<BYTE>(ms[s.Blue()] + md[d.Blue()]));
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
