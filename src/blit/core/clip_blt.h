#pragma once

#include <cstdint>

#include "surface/blit_records.h"

namespace tobikumoGameSDK3rd {

class CSurfaceInfo;

// Cuts a placement to the source and the clip rectangle and prepares the
// stretch stepping, once per blit, so the loops never test a position per
// pixel. Reads only the two surfaces' widths and heights (no lock needed).
// Returns 0 when something is visible, 1 when nothing is (the record is
// then incomplete and unused). A null placement is a zeroed placement.
std::int32_t ClipBlt(const CSurfaceInfo& dst, const CSurfaceInfo& src, const BltPlacement* placement,
                     BltClipResult& result);

// The same on bare sizes.
std::int32_t ClipBltSizes(std::int32_t dstWidth, std::int32_t dstHeight, std::int32_t srcWidth,
                          std::int32_t srcHeight, const BltPlacement* placement, BltClipResult& result);

}  // namespace tobikumoGameSDK3rd
