#pragma once

#include <cstdint>

#include "surface/surface_type.h"

namespace tobikumoGameSDK3rd {

// Converts `count` pixels of one row from left to right. Two families of
// pairs: from a file layout (RGB555, RGB888, ARGB8888) to every drawable
// format, and from every drawable format to RGB888 or ARGB8888. 0 for a
// supported pair (a count of 0 or less writes nothing), 1 otherwise (nothing
// written). Channels widen by shifting alone (31 becomes 248).
std::int32_t ConvertPixelRow(const void* source, SurfaceType sourceType, void* destination,
                             SurfaceType destinationType, std::int32_t count);

// True when ConvertPixelRow serves the pair.
bool CanConvertPixelRow(SurfaceType sourceType, SurfaceType destinationType);

}  // namespace tobikumoGameSDK3rd
