#pragma once

#include "blit/blend/blend_alpha_pixel.h"
#include "blit/blend/blend_channels.h"

// The alpha blend of the polygon blit, one destination pixel at a time:
// MorphBlendAlphaPixel<Src, Dst>{}(d, s) changes d and returns it. Only the
// source's weight counts (its alpha byte, its level * 16, or 255 for a
// source without alpha); a destination's alpha neither weights the colour
// nor is combined: a 4-bit level stays, an alpha byte becomes 255 where the
// colour is written. Onto a plain form the blend is the effect blit's.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct MorphBlendAlphaPixel {
    Dst& operator()(Dst& d, const Src& s) const {
        if constexpr (Src::HasLevel && Dst::Size == 2) {
            return BlendAlphaPixel<Src, Dst>{}(d, s);
        } else if constexpr (Dst::Size == 2 || Dst::HasLevel) {
            // 16-bit colour words: every pixel is written, none compared.
            blend_detail::MixOver(d, s, s.Alpha());
        } else if (!blend_detail::SameColour(s, d)) {
            // Byte formats: a colour already there is left alone, its
            // fourth byte too.
            blend_detail::MixOver(d, s, s.Alpha());
        }
        return d;
    }
};

}  // namespace tobikumoGameSDK3rd
