#pragma once

#include <type_traits>

#include "blit/core/blend_tables.h"
#include "blit/core/pixel_classes.h"

// What the per-pixel blend operations share: the fade table of a 16-bit
// layout, the colour comparison and the weights taken from alpha.
namespace tobikumoGameSDK3rd::blend_detail {

template <class F>
inline constexpr bool kIs565 = std::is_same_v<F, PixelRGB565> || std::is_same_v<F, PixelARGB4565>;

// Row `level` (0 to 15) of the fade table of a 16-bit colour layout.
template <class F>
inline const std::uint16_t* FadeRow(int level) {
    return kIs565<F> ? FadeTableRGB565[level] : FadeTableRGB555[level];
}

// The three colour channels of two pixels, matched by colour, never by byte.
template <class A, class B>
inline bool SameColour(const A& a, const B& b) {
    return a.Red() == b.Red() && a.Green() == b.Green() && a.Blue() == b.Blue();
}

// Source over destination at weight a (0 to 255), channel by channel: the
// two table terms never add up past 255. Writes d's colour as its SetRGB
// does (an X byte 0, an alpha byte 255, a 4-bit level kept).
template <class S, class D>
inline void MixOver(D& d, const S& s, int a) {
    const std::uint8_t* mul = MulTable[a];
    const std::uint8_t* inv = MulInvTable[a];
    d.SetRGB(static_cast<BYTE>(mul[s.Red()] + inv[d.Red()]), static_cast<BYTE>(mul[s.Green()] + inv[d.Green()]),
             static_cast<BYTE>(mul[s.Blue()] + inv[d.Blue()]));
}

// A rate scaled by a pixel's alpha: its 8-bit alpha, its 4-bit level taken
// as level * 16, or none (the rate itself).
template <class F>
inline int RateWeight(const F& p, int rate) {
    if constexpr (F::HasLevel) {
        return MulTable[p.Level() * 16][rate];
    } else if constexpr (F::HasAlpha) {
        return MulTable[p.Alpha()][rate];
    } else {
        return rate;
    }
}

}  // namespace tobikumoGameSDK3rd::blend_detail
