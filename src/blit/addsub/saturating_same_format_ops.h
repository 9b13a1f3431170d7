#pragma once

#include <cstdint>

#include "blit/core/carry_mask.h"
#include "blit/core/pixel_classes.h"
#include "blit/core/saturating_pixel_ops.h"

// Saturating add and subtract of two pixels of one format without alpha,
// on the whole packed word (carry masks, no branch per channel). The
// destination changes in place; subtraction is destination minus source.
// Bits beside the colour take no part in the saturation: bit 15 of RGB555
// ends as the exclusive or of both inputs' bit 15, the fourth byte of the
// 32-bit formats as their wrapping sum (difference). Each byte of the byte
// formats meets the byte at the same position, so one operation serves both
// byte orders.
namespace tobikumoGameSDK3rd {

namespace saturating_detail {

template <std::uint16_t (*Op)(std::uint16_t, std::uint16_t)>
struct WordOp {
    template <class D, class S>
    D& operator()(D& d, const S& s) const {
        d.value = Op(static_cast<std::uint16_t>(d.value), static_cast<std::uint16_t>(s.value));
        return d;
    }
};

template <std::uint32_t (*Op)(std::uint32_t, std::uint32_t)>
struct BytesOp {
    template <class D, class S>
    D& operator()(D& d, const S& s) const {
        d.value = Op(static_cast<std::uint32_t>(d.value), static_cast<std::uint32_t>(s.value));
        return d;
    }
};

}  // namespace saturating_detail

template <>
struct AddPixel<PixelRGB565, PixelRGB565> : saturating_detail::WordOp<carry_mask::Add565> {};
template <>
struct SubtractPixel<PixelRGB565, PixelRGB565> : saturating_detail::WordOp<carry_mask::Subtract565> {};
template <>
struct AddPixel<PixelRGB555, PixelRGB555> : saturating_detail::WordOp<carry_mask::Add555> {};
template <>
struct SubtractPixel<PixelRGB555, PixelRGB555> : saturating_detail::WordOp<carry_mask::Subtract555> {};

// Three-byte pixels keep 0 above bit 23 through both operations.
template <>
struct AddPixel<PixelRGB888, PixelRGB888> : saturating_detail::BytesOp<carry_mask::AddBytes> {};
template <>
struct SubtractPixel<PixelRGB888, PixelRGB888> : saturating_detail::BytesOp<carry_mask::SubtractBytes> {};
template <>
struct AddPixel<PixelBGR888, PixelBGR888> : saturating_detail::BytesOp<carry_mask::AddBytes> {};
template <>
struct SubtractPixel<PixelBGR888, PixelBGR888> : saturating_detail::BytesOp<carry_mask::SubtractBytes> {};

// Serves XBGR8888 as well.
template <>
struct AddPixel<PixelXRGB8888, PixelXRGB8888> : saturating_detail::BytesOp<carry_mask::AddBytes> {};
template <>
struct SubtractPixel<PixelXRGB8888, PixelXRGB8888> : saturating_detail::BytesOp<carry_mask::SubtractBytes> {};
// A faded ABGR8888 copy (fourth byte 0) from an XBGR8888 pixel.
template <>
struct SubtractPixel<PixelABGR8888, PixelXBGR8888> : saturating_detail::BytesOp<carry_mask::SubtractBytes> {};

}  // namespace tobikumoGameSDK3rd
