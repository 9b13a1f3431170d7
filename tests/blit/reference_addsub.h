#pragma once

#include <cstdint>

#include "reference_model.h"

// The saturating add and subtract blits (kinds 2 to 9) in the reference
// model: per channel at each field's own width, weights by their closed
// formulas (floor(c * n / 15), floor(c * a / 255)), no packed arithmetic.
namespace tobikumoGameSDK3rd::reference {

// Whether kind 2 to 9 has a loop for the pair.
bool AddSubSupported(int kind, SurfaceType src, SurfaceType dst);

// The whole blit of a supported pair; `param` is the first parameter word.
void AddSubBlit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement,
                std::uint32_t colorKey, std::uint32_t param);

}  // namespace tobikumoGameSDK3rd::reference
