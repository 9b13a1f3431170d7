#pragma once

#include <cstdint>

#include "surface/blit_records.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

// Cuts a placement to the source and the clip rectangle and prepares the
// stretch stepping, once per blit, so the loops never test a position per
// pixel. Returns 0 when something is visible, 1 when nothing is (the record
// is then incomplete and unused). A null placement is a zeroed placement.
std::int32_t ClipBltSizes(std::int32_t dstWidth, std::int32_t dstHeight, std::int32_t srcWidth,
                          std::int32_t srcHeight, const BltPlacement* placement, BltClipResult& result);

// The same on two surfaces: reads only their widths and heights (no lock
// needed).
inline std::int32_t ClipBlt(const CSurfaceInfo& dst, const CSurfaceInfo& src, const BltPlacement* placement,
                            BltClipResult& result) {
    return ClipBltSizes(dst.GetWidth(), dst.GetHeight(), src.GetWidth(), src.GetHeight(), placement, result);
}

}  // namespace tobikumoGameSDK3rd
