#pragma once

#include <cstdint>

#include "surface/blit_records.h"
#include "blit/core/pixel_classes.h"

// The constant-rate blend of XRGB8888 onto itself as the processor's vector
// unit does it: per colour byte ((s * rate) >> 8) + ((d * (255 - rate)) >> 8),
// the two quotients truncated apart, and byte 3 = 0. It differs from the
// table loop: it is 0 to 2 lower per channel, has no equality test, and its
// stretch samples a source pixel before stepping where the table walk steps
// first. Same arguments and results as the table loop (1 when nothing is
// visible, else 0).
namespace tobikumoGameSDK3rd {

class CSurfaceInfo;

template <class Src, class Dst>
std::int32_t BltBlendRateMMX(const CSurfaceInfo& src, CSurfaceInfo& dst, RateParam pack,
                             const BltPlacement* placement);

template <>
std::int32_t BltBlendRateMMX<PixelXRGB8888, PixelXRGB8888>(const CSurfaceInfo& src, CSurfaceInfo& dst,
                                                           RateParam pack, const BltPlacement* placement);

}  // namespace tobikumoGameSDK3rd
