#pragma once

#include <cstddef>
#include <cstdint>

#include "blit/morph/morph_scan.h"
#include "surface/surface_info.h"

// The pixel loop of every polygon blit: the spans of CMorphScan with one
// per-pixel operation, the same function objects the rectangle walker takes
// (SrcSize, DstSize and operator()(const BYTE* s, BYTE* d)).
namespace tobikumoGameSDK3rd {

// -1 for a null pointer (nothing drawn), else 0, drawn or not. Both surfaces
// are locked by the caller.
template <class Op>
std::int32_t WalkMorph(const CSurfaceInfo* src, CSurfaceInfo* dst, const MorphPolygon* polygon, const Op& op) {
    if (src == nullptr || dst == nullptr || polygon == nullptr) return -1;
    CMorphScan scan;
    if (!scan.Start(*polygon, src->GetWidth(), src->GetHeight(), dst->GetWidth(), dst->GetHeight())) return 0;

    constexpr int kShift = CMorphScan::kFractionBits;
    const std::ptrdiff_t srcPitch = src->GetPitch();
    const std::ptrdiff_t dstPitch = dst->GetPitch();
    MorphSpan span;
    while (scan.NextRow(span)) {
        if (span.xl > span.xr) continue;
        const platform::BYTE* base =
            src->GetPixels() + span.v * srcPitch + static_cast<std::ptrdiff_t>(span.u) * Op::SrcSize;
        platform::BYTE* d = dst->GetPixels() + span.y * dstPitch + static_cast<std::ptrdiff_t>(span.xl) * Op::DstSize;
        const int count = span.xr - span.xl + 1;
        std::int64_t aU = span.aU;
        if (span.sV == 0) {
            // A span along one source row: the row is found once.
            const platform::BYTE* row = base + (span.aV >> kShift) * srcPitch;
            for (int i = 0; i < count; ++i) {
                op(row + (aU >> kShift) * Op::SrcSize, d);
                d += Op::DstSize;
                aU += span.sU;
            }
            continue;
        }
        std::int64_t aV = span.aV;
        for (int i = 0; i < count; ++i) {
            op(base + (aV >> kShift) * srcPitch + (aU >> kShift) * Op::SrcSize, d);
            d += Op::DstSize;
            aU += span.sU;
            aV += span.sV;
        }
    }
    return 0;
}

}  // namespace tobikumoGameSDK3rd
