#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace tobikumoGameSDK3rd {

// The polygon record of the texture-mapped blit (CSurfaceInfo::GeneralMorph):
// each vertex at DstPoints[i] shows the source at SrcPoints[i]. It belongs to
// the caller and is only read.
struct MorphPolygon {
    const platform::POINT* SrcPoints = nullptr;
    const platform::POINT* DstPoints = nullptr;
    const platform::RECT* ClipRect = nullptr;  // null: the whole destination
    std::uint8_t StepBias = 0;  // not 0: source steps stop one short of the end point
    std::int32_t PointCount = 0;
};

}  // namespace tobikumoGameSDK3rd
