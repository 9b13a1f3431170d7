#pragma once

#include <cstdint>

#include "platform/win_types.h"

namespace tobikumoGameSDK3rd {

// The polygon record of the texture-mapped blit; the planes hand it on
// without reading it.
struct MorphPolygon {
    const platform::POINT* SrcPoints = nullptr;
    const platform::POINT* DstPoints = nullptr;
    const platform::RECT* ClipRect = nullptr;  // null: the whole destination
    std::uint8_t StepBias = 0;
    std::int32_t PointCount = 0;
};

}  // namespace tobikumoGameSDK3rd
