#pragma once

#include "blit/core/pixel_classes.h"

// Per-pixel saturating add and subtract, named after the source layout they
// read and the destination they write: AddPixel<Src, Dst>{}(d, s) changes d
// and returns it. Only the source's colour is read (its 16-bit word or bytes
// 0-2), never its alpha or X byte, so an alpha pixel may stand in for its
// plain form. Channels meet by name whatever the byte order.
namespace tobikumoGameSDK3rd {

template <class Src, class Dst>
struct AddPixel;
template <class Src, class Dst>
struct SubtractPixel;

namespace saturating_detail {

inline BYTE AddClamp(BYTE a, BYTE b) { return static_cast<BYTE>(a + b > 255 ? 255 : a + b); }
inline BYTE SubtractClamp(BYTE a, BYTE b) { return static_cast<BYTE>(a < b ? 0 : a - b); }

// Onto ARGB4565/ARGB4555: the channels at the top of a byte, summed in wide
// arithmetic and packed back truncated, which is the field's own saturation;
// only the colour word changes.
template <class Src, class Dst, BYTE (*Combine)(BYTE, BYTE)>
inline Dst& CombineOntoWordLevel(Dst& d, const Src& s) {
    Dst sourceColour;
    sourceColour.SetWord(static_cast<WORD>(s.value));
    d.SetRGB(Combine(d.Red(), sourceColour.Red()), Combine(d.Green(), sourceColour.Green()),
             Combine(d.Blue(), sourceColour.Blue()));
    return d;
}

// Onto ARGB8888/ABGR8888: channel by channel, and the alpha becomes opaque.
template <class SrcLayout, class Src, class Dst, BYTE (*Combine)(BYTE, BYTE)>
inline Dst& CombineOntoBytes(Dst& d, const Src& s) {
    SrcLayout source;
    source.value = static_cast<DWORD>(s.value) & 0xFFFFFF;
    d.SetRGBA(Combine(d.Red(), source.Red()), Combine(d.Green(), source.Green()), Combine(d.Blue(), source.Blue()),
              255);
    return d;
}

}  // namespace saturating_detail

#define TOBI_SATURATING_ONTO_WORD_LEVEL(SrcClass, DstClass)                                         \
    template <>                                                                                     \
    struct AddPixel<SrcClass, DstClass> {                                                           \
        template <class S>                                                                          \
        DstClass& operator()(DstClass& d, const S& s) const {                                      \
            return saturating_detail::CombineOntoWordLevel<S, DstClass, saturating_detail::AddClamp>(d, s); \
        }                                                                                           \
    };                                                                                              \
    template <>                                                                                     \
    struct SubtractPixel<SrcClass, DstClass> {                                                      \
        template <class S>                                                                          \
        DstClass& operator()(DstClass& d, const S& s) const {                                      \
            return saturating_detail::CombineOntoWordLevel<S, DstClass, saturating_detail::SubtractClamp>(d, s); \
        }                                                                                           \
    };

#define TOBI_SATURATING_ONTO_BYTES(SrcClass, DstClass)                                              \
    template <>                                                                                     \
    struct AddPixel<SrcClass, DstClass> {                                                           \
        template <class S>                                                                          \
        DstClass& operator()(DstClass& d, const S& s) const {                                      \
            return saturating_detail::CombineOntoBytes<SrcClass, S, DstClass, saturating_detail::AddClamp>(d, s); \
        }                                                                                           \
    };                                                                                              \
    template <>                                                                                     \
    struct SubtractPixel<SrcClass, DstClass> {                                                      \
        template <class S>                                                                          \
        DstClass& operator()(DstClass& d, const S& s) const {                                      \
            return saturating_detail::CombineOntoBytes<SrcClass, S, DstClass, saturating_detail::SubtractClamp>(d, s); \
        }                                                                                           \
    };

TOBI_SATURATING_ONTO_WORD_LEVEL(PixelRGB565, PixelARGB4565)
TOBI_SATURATING_ONTO_WORD_LEVEL(PixelRGB555, PixelARGB4555)
TOBI_SATURATING_ONTO_BYTES(PixelRGB888, PixelARGB8888)
TOBI_SATURATING_ONTO_BYTES(PixelBGR888, PixelARGB8888)
TOBI_SATURATING_ONTO_BYTES(PixelRGB888, PixelABGR8888)
TOBI_SATURATING_ONTO_BYTES(PixelBGR888, PixelABGR8888)

#undef TOBI_SATURATING_ONTO_WORD_LEVEL
#undef TOBI_SATURATING_ONTO_BYTES

}  // namespace tobikumoGameSDK3rd
