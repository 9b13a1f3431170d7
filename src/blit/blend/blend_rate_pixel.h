#pragma once

#include "blit/blend/blend_channels.h"

// Blend at one constant rate (255 all source, 0 all destination), scaled by
// the source's alpha where it has one: BlendRatePixel<Src, Dst>{rate}(d, s)
// changes d and returns it. Channels meet by colour, whatever their byte
// positions. A 4-bit level weighs as level * 16, so an opaque level never
// reaches full weight.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct BlendRatePixel;

// A 16-bit format onto itself: two fade rows whose levels add up to 15.
// A destination word equal to the source word is left as it is.
template <class F>
    requires(F::Size == 2)
struct BlendRatePixel<F, F> {
    int rate;
    F& operator()(F& d, const F& s) const {
        if (d.value == s.value) return d;
        const int g = rate >> 4;
        d.value = static_cast<WORD>(blend_detail::FadeRow<F>(15 - g)[d.value] + blend_detail::FadeRow<F>(g)[s.value]);
        return d;
    }
};

// A 4-bit level onto its plain 16-bit form: the rate times the level picks
// the fade rows; there is no equality test.
template <class Src, class Dst>
    requires(Src::HasLevel && Dst::Size == 2)
struct BlendRatePixel<Src, Dst> {
    int rate;
    Dst& operator()(Dst& d, const Src& s) const {
        const int g = MulTable[rate][s.Level() * 16] >> 4;
        d.value = static_cast<WORD>(blend_detail::FadeRow<Dst>(15 - g)[d.value] + blend_detail::FadeRow<Dst>(g)[s.Word()]);
        return d;
    }
};

// Onto a 4-bit level destination: channels widened, blended and narrowed by
// truncation; the destination keeps its level and byte 3.
template <class Src, class Dst>
    requires(Dst::HasLevel)
struct BlendRatePixel<Src, Dst> {
    int rate;
    Dst& operator()(Dst& d, const Src& s) const {
        const int w = blend_detail::RateWeight(s, rate);
        const std::uint8_t* mul = MulTable[w];
        const std::uint8_t* inv = MulInvTable[w];
        d.SetRGB(static_cast<BYTE>(mul[s.Red()] + inv[d.Red()]), static_cast<BYTE>(mul[s.Green()] + inv[d.Green()]),
                 static_cast<BYTE>(mul[s.Blue()] + inv[d.Blue()]));
        return d;
    }
};

// Pairs of 8-bit channels. Equal colours are left alone, fourth byte
// included; a blended pixel gets X = 0 or alpha 255 from SetRGB.
template <class Src, class Dst>
    requires(Src::Size >= 3 && Dst::Size >= 3 && !Src::HasLevel && !Dst::HasLevel)
struct BlendRatePixel<Src, Dst> {
    int rate;
    Dst& operator()(Dst& d, const Src& s) const {
        if (blend_detail::SameColour(s, d)) return d;
        const int w = blend_detail::RateWeight(s, rate);
        const std::uint8_t* mul = MulTable[w];
        const std::uint8_t* inv = MulInvTable[w];
        d.SetRGB(static_cast<BYTE>(mul[s.Red()] + inv[d.Red()]), static_cast<BYTE>(mul[s.Green()] + inv[d.Green()]),
                 static_cast<BYTE>(mul[s.Blue()] + inv[d.Blue()]));
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
