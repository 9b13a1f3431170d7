#pragma once

#include <cstdint>
#include <memory>

#include "surface/morph_polygon.h"

// The scan conversion of a texture-mapped polygon, apart from the pixels:
// the two chains of edges from the top vertex to the bottom vertex, walked
// row by row in 14.18 fixed point, each row's span clipped, with the source
// position of its first pixel and the source steps along it.
//
// What the caller of the polygon blit may get wrong is refused here, so that
// the pixel loop needs no test: a polygon of fewer than two points, of no
// height, or whose sides do not run downwards draws nothing, as does one with
// a source point outside the source; zero-height edges are left out of the
// chains, never divided by; the clip rectangle is cut to the destination.
// Positions are kept in 64 bits, so no coordinate a POINT can hold
// overflows. Within those rules every source pixel sampled lies in the
// bounding box of the source points, and every destination pixel in the cut
// clip rectangle.
namespace tobikumoGameSDK3rd {

// One edge of a chain: (x0, y0) to (x1, y1); the source side of the same
// edge holds (u0, v0) to (u1, v1) in the same fields.
struct MorphEdge {
    std::int32_t x0, y0, x1, y1;
};

// One row's span: destination pixels xl to xr of row y (none when xl > xr);
// the first one samples source pixel (u + (aU >> 18), v + (aV >> 18)), and
// each next one adds sU and sV to the accumulators.
struct MorphSpan {
    std::int32_t y = 0, xl = 1, xr = 0;
    std::int32_t u = 0, v = 0;
    std::int64_t aU = 0, aV = 0, sU = 0, sV = 0;
};

class CMorphScan {
public:
    static constexpr int kFractionBits = 18;
    static constexpr std::int64_t kHalf = std::int64_t{1} << (kFractionBits - 1);

    // Builds the chains and the starting state; false when nothing can be
    // drawn (or an edge table could not be allocated).
    bool Start(const MorphPolygon& polygon, std::int32_t srcWidth, std::int32_t srcHeight, std::int32_t dstWidth,
               std::int32_t dstHeight);
    // The next row's span; false past the last row.
    bool NextRow(MorphSpan& span);

private:
    struct Side {
        const MorphEdge* dst = nullptr;  // the chain's edges and, after them, a copy of the last
        const MorphEdge* src = nullptr;
        std::int32_t count = 0;
        std::int32_t next = 0;
        std::int64_t x = 0, u = 0, v = 0, dx = 0, du = 0, dv = 0;

        void Enter(std::int32_t edge, std::int64_t bias);
        void Advance(std::int32_t row, std::int64_t bias);
    };

    std::unique_ptr<MorphEdge[]> tables_[4];  // left destination, right destination, left source, right source
    Side left_, right_;
    platform::RECT clip_{};
    std::int64_t bias_ = 0;
    std::int32_t row_ = 0, lastRow_ = -1;
};

}  // namespace tobikumoGameSDK3rd
