/*
 * Scan-converts a texture-mapped polygon for CMorphScan. Start checks the polygon and its source
 * points, cuts the clip rectangle to the destination, finds the top and bottom vertices, decides
 * which direction round the point list is the right side, and copies each side's non-flat edges
 * into four owned tables. NextRow then moves both sides down one row, entering a side's next edge
 * when that edge's top row is reached, and turns the two side positions into a clipped span with a
 * source start and source steps. NextRow needs a successful Start first.
 */
#include "blit/morph/morph_scan.h"

#include <algorithm>
#include <new>

namespace tobikumoGameSDK3rd {

namespace {

using platform::POINT;

constexpr int kShift = CMorphScan::kFractionBits;

// The next index round the ring of n points, wrapping both ways: step 1 from n - 1 gives 0, and
// step -1 from 0 gives n - 1.
std::int32_t Following(std::int32_t i, std::int32_t step, std::int32_t n) {
    if (step > 0) return i + 1 == n ? 0 : i + 1;
    return i == 0 ? n - 1 : i - 1;
}

// Edges of the chain from `top` to `bottom` in direction `step`, zero-height
// ones left out; -1 when an edge runs upwards.
std::int32_t CountChain(const POINT* points, std::int32_t n, std::int32_t top, std::int32_t bottom,
                        std::int32_t step) {
    std::int32_t count = 0;
    for (std::int32_t i = top; i != bottom;) {
        const std::int32_t j = Following(i, step, n);
        // An edge running upwards means the chain is not monotone, and Start draws nothing.
        if (points[j].y < points[i].y) return -1;
        if (points[j].y > points[i].y) ++count;
        i = j;
    }
    return count;
}

void FillChain(const POINT* dstPoints, const POINT* srcPoints, std::int32_t n, std::int32_t top, std::int32_t bottom,
               std::int32_t step, MorphEdge* dst, MorphEdge* src) {
    std::int32_t k = 0;
    for (std::int32_t i = top; i != bottom;) {
        const std::int32_t j = Following(i, step, n);
        if (dstPoints[j].y > dstPoints[i].y) {
            dst[k] = {dstPoints[i].x, dstPoints[i].y, dstPoints[j].x, dstPoints[j].y};
            src[k] = {srcPoints[i].x, srcPoints[i].y, srcPoints[j].x, srcPoints[j].y};
            ++k;
        }
        i = j;
    }
    // The sentinel after the last edge: its y0 is a row already passed, so Advance never re-enters
    // it. k is at least 1 here because Start refuses chains with no edges.
    dst[k] = dst[k - 1];
    src[k] = src[k - 1];
}

}  // namespace

void CMorphScan::Side::Enter(std::int32_t edge, std::int64_t bias) {
    const MorphEdge& d = dst[edge];
    const MorphEdge& s = src[edge];
    const std::int64_t height = static_cast<std::int64_t>(d.y1) - d.y0;
    // Adding kHalf to each start makes every later >> kShift round to the nearest pixel instead of
    // truncating.
    x = (std::int64_t{d.x0} << kShift) + kHalf;
    u = (std::int64_t{s.x0} << kShift) + kHalf;
    v = (std::int64_t{s.y0} << kShift) + kHalf;
    // height is never 0 because flat edges are left out. With a bias of 1 the source steps shrink:
    // height 4 over source 0..4 steps 0.8, reaching 3.2 rather than 4 on the last row.
    dx = ((std::int64_t{d.x1} - d.x0) << kShift) / height;
    du = ((std::int64_t{s.x1} - s.x0) << kShift) / (height + bias);
    dv = ((std::int64_t{s.y1} - s.y0) << kShift) / (height + bias);
    next = edge + 1;
}

void CMorphScan::Side::Advance(std::int32_t row, std::int64_t bias) {
    // Entering the next edge restarts from that edge's exact vertex, so stepping error does not
    // carry across edges.
    if (dst[next].y0 == row) {
        Enter(next, bias);
    } else {
        x += dx;
        u += du;
        v += dv;
    }
}

bool CMorphScan::Start(const MorphPolygon& polygon, std::int32_t srcWidth, std::int32_t srcHeight,
                       std::int32_t dstWidth, std::int32_t dstHeight) {
    const std::int32_t n = polygon.PointCount;
    const POINT* p = polygon.DstPoints;
    const POINT* s = polygon.SrcPoints;
    if (n < 2 || p == nullptr || s == nullptr) return false;
    for (std::int32_t i = 0; i < n; ++i) {
        // With every source point inside the source, each sampled pixel stays inside the source.
        if (s[i].x < 0 || s[i].x >= srcWidth || s[i].y < 0 || s[i].y >= srcHeight) return false;
    }

    clip_ = polygon.ClipRect ? *polygon.ClipRect : platform::RECT{0, 0, dstWidth, dstHeight};
    clip_.left = std::max<std::int32_t>(clip_.left, 0);
    clip_.top = std::max<std::int32_t>(clip_.top, 0);
    clip_.right = std::min<std::int32_t>(clip_.right, dstWidth);
    clip_.bottom = std::min<std::int32_t>(clip_.bottom, dstHeight);
    if (clip_.left >= clip_.right || clip_.top >= clip_.bottom) return false;

    // Top: smallest y, then smallest x; bottom: largest y, then largest x;
    // the first of equal points.
    std::int32_t top = 0, bottom = 0;
    for (std::int32_t i = 1; i < n; ++i) {
        if (p[i].y < p[top].y || (p[i].y == p[top].y && p[i].x < p[top].x)) top = i;
        if (p[i].y > p[bottom].y || (p[i].y == p[bottom].y && p[i].x > p[bottom].x)) bottom = i;
    }
    if (p[top].y == p[bottom].y) return false;
    if (clip_.bottom - 1 < p[top].y || p[bottom].y < clip_.top) return false;

    // Clockwise on a screen whose y grows downwards: the successors run down
    // the right side.
    const POINT& t = p[top];
    const POINT& after = p[Following(top, 1, n)];
    const POINT& before = p[Following(top, -1, n)];
    // The cross product of the two edges leaving the top vertex. For top (0,0), after (10,5) and
    // before (-10,5), turn = 5*(-10) - 5*10 = -100, so the successors form the right side.
    const std::int64_t turn = (std::int64_t{after.y} - t.y) * (std::int64_t{before.x} - t.x) -
                              (std::int64_t{before.y} - t.y) * (std::int64_t{after.x} - t.x);
    const std::int32_t rightStep = turn <= 0 ? 1 : -1;

    const std::int32_t leftCount = CountChain(p, n, top, bottom, -rightStep);
    const std::int32_t rightCount = CountChain(p, n, top, bottom, rightStep);
    if (leftCount <= 0 || rightCount <= 0) return false;
    // Each table has one extra slot for the sentinel that FillChain writes.
    const std::int32_t sizes[4] = {leftCount + 1, rightCount + 1, leftCount + 1, rightCount + 1};
    for (int i = 0; i < 4; ++i) {
        tables_[i].reset(new (std::nothrow) MorphEdge[static_cast<std::size_t>(sizes[i])]);
        if (!tables_[i]) return false;
    }
    FillChain(p, s, n, top, bottom, -rightStep, tables_[0].get(), tables_[2].get());
    FillChain(p, s, n, top, bottom, rightStep, tables_[1].get(), tables_[3].get());
    left_ = Side{tables_[0].get(), tables_[2].get(), leftCount};
    right_ = Side{tables_[1].get(), tables_[3].get(), rightCount};

    bias_ = polygon.StepBias != 0 ? 1 : 0;
    row_ = std::max(p[top].y, clip_.top);
    lastRow_ = std::min(p[bottom].y, clip_.bottom - 1);
    if (p[top].y < clip_.top) {
        // Each side starts on the row above the clip, on the edge that spans
        // it, so the first row steps exactly as it would unclipped.
        const std::int32_t above = clip_.top - 1;
        for (Side* side : {&left_, &right_}) {
            std::int32_t edge = side->count - 1;
            for (std::int32_t i = 0; i < side->count - 1; ++i) {
                if (side->dst[i].y0 <= above && side->dst[i].y1 > above) {
                    edge = i;
                    break;
                }
            }
            side->Enter(edge, bias_);
            // Stepping these rows puts the side where the row above the clip would have left it.
            // When no earlier edge spans that row, the last edge is used.
            const std::int64_t rows = std::int64_t{above} - side->dst[edge].y0;
            side->x += rows * side->dx;
            side->u += rows * side->du;
            side->v += rows * side->dv;
        }
    }
    // Start leaves row_ one row above the first row, so NextRow's increment and Advance land on
    // the first row.
    --row_;
    return true;
}

bool CMorphScan::NextRow(MorphSpan& span) {
    if (row_ >= lastRow_) return false;
    ++row_;
    left_.Advance(row_, bias_);
    right_.Advance(row_, bias_);

    span = MorphSpan{};
    span.y = row_;
    std::int64_t xl = left_.x >> kShift;
    std::int64_t xr = right_.x >> kShift;
    const std::int64_t clipLeft = (std::int64_t{clip_.left} << kShift) + kHalf;
    const std::int64_t clipRight = (std::int64_t{clip_.right} << kShift) - kHalf;
    // An empty span (xl 1, xr 0) still returns true, so the walker moves on to later rows.
    if (xr < xl || left_.x > clipRight || right_.x < clipLeft) return true;

    // Steps from the rounded source point of the left end to that of the
    // right end.
    const std::int64_t ul = left_.u >> kShift, vl = left_.v >> kShift;
    if (xr != xl) {
        // A one-pixel span leaves sU and sV at 0, and a bias of 1 widens the divisor like the edge
        // steps.
        const std::int64_t width = xr - xl + bias_;
        span.sU = (((right_.u >> kShift) - ul) << kShift) / width;
        span.sV = (((right_.v >> kShift) - vl) << kShift) / width;
    }
    span.aU = span.aV = kHalf;
    // The accumulators start cut steps in, so the visible pixels sample as they would unclipped.
    if (left_.x < clipLeft) {
        // The whole part of the distance to the clip edge, without the half.
        const std::int64_t cut = (clipLeft - left_.x) >> kShift;
        xl = clip_.left;
        span.aU = cut * span.sU;
        span.aV = cut * span.sV;
    }
    if (right_.x > clipRight) xr = clip_.right - 1;
    span.xl = static_cast<std::int32_t>(xl);
    span.xr = static_cast<std::int32_t>(xr);
    span.u = static_cast<std::int32_t>(ul);
    span.v = static_cast<std::int32_t>(vl);
    return true;
}

}  // namespace tobikumoGameSDK3rd
