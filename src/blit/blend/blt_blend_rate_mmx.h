#pragma once

#include <cstdint>

#include "surface/blit_records.h"
#include "blit/core/pixel_classes.h"

// The constant-rate blend of XRGB8888 onto itself as the processor's vector
// unit does it: per colour byte (s * rate + d * (255 - rate)) >> 8, the two
// products added in one 16-bit lane and shifted once, and byte 3 = 0. It
// differs from the table loop, which rounds each weighted value down by 255
// on its own: a channel may come out one higher or one lower; it has no
// equality test (at rate 255 a channel becomes one less than the source's,
// at rate 0 one less than the destination's, 0 staying 0), and its stretch
// samples a source pixel before stepping where the table walk steps first.
// Same arguments and results as the table loop (1 when nothing is visible,
// else 0).
namespace tobikumoGameSDK3rd {

class CSurfaceInfo;

template <class Src, class Dst>
std::int32_t BltBlendRateMMX(const CSurfaceInfo& src, CSurfaceInfo& dst, RateParam pack,
                             const BltPlacement* placement);

template <>
std::int32_t BltBlendRateMMX<PixelXRGB8888, PixelXRGB8888>(const CSurfaceInfo& src, CSurfaceInfo& dst,
                                                           RateParam pack, const BltPlacement* placement);

}  // namespace tobikumoGameSDK3rd
