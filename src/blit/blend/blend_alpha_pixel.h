#pragma once

#include "blit/blend/blend_channels.h"

// Blend by the source's own alpha, one destination pixel at a time:
// BlendAlphaPixel<Src, Dst>{}(d, s) changes d and returns it. Every pair
// keeps the channel layout of its source, so colours meet position by
// position. Onto a plain destination it is source-over; onto an alpha
// destination the two coverages are composited and the colours weighted by
// their share of the new alpha.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct BlendAlphaPixel;

// A 4-bit level onto its plain 16-bit form: the level picks two fade rows
// that add up to 15, so no channel can carry into the next.
template <class Src, class Dst>
    requires(Src::HasLevel && Dst::Size == 2)
struct BlendAlphaPixel<Src, Dst> {
    Dst& operator()(Dst& d, const Src& s) const {
        const int a = s.Level();
        d.value = static_cast<WORD>(blend_detail::FadeRow<Dst>(15 - a)[d.value] + blend_detail::FadeRow<Dst>(a)[s.Word()]);
        return d;
    }
};

// An 8-bit alpha onto a plain byte format of the same channel order. A
// colour blended onto itself stays as it is (the rounded-down sum would
// darken it), X byte included.
template <class Src, class Dst>
    requires(!Src::HasLevel && Src::HasAlpha && !Dst::HasAlpha)
struct BlendAlphaPixel<Src, Dst> {
    Dst& operator()(Dst& d, const Src& s) const {
        if (!blend_detail::SameColour(s, d)) blend_detail::MixOver(d, s, s.Alpha());
        return d;
    }
};

// 4-bit levels composited. Levels count as level * 16, so an opaque level
// is 240 against the table's 255: an opaque destination under a
// translucent source drops to level 14.
template <class F>
    requires(F::HasLevel)
struct BlendAlphaPixel<F, F> {
    F& operator()(F& d, const F& s) const {
        const int as = s.Level() * 16;
        const int t = MulTable[d.Level() * 16][240 - as];
        const int sum = as + t;
        d.SetLevel(static_cast<BYTE>(sum / 16));
        if (sum == 0) return d;
        const int ws = 15 * as / sum;
        const int wd = 15 * t / sum;
        d.SetWord(static_cast<WORD>(blend_detail::FadeRow<F>(ws)[s.Word()] + blend_detail::FadeRow<F>(wd)[d.Word()]));
        return d;
    }
};

// 8-bit alphas composited; an opaque destination stays opaque.
template <class F>
    requires(!F::HasLevel && F::HasAlpha)
struct BlendAlphaPixel<F, F> {
    F& operator()(F& d, const F& s) const {
        const int as = s.Alpha();
        const int t = MulTable[d.Alpha()][255 - as];
        const int sum = as + t;
        if (sum == 0) return d;
        const std::uint8_t* ms = MulTable[255 * as / sum];
        const std::uint8_t* md = MulTable[255 * t / sum];
        d.SetRGBA(static_cast<BYTE>(ms[s.Red()] + md[d.Red()]), static_cast<BYTE>(ms[s.Green()] + md[d.Green()]),
                  static_cast<BYTE>(ms[s.Blue()] + md[d.Blue()]), static_cast<BYTE>(sum));
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
