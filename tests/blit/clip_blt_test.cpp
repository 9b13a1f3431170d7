/*
 * Tests ClipBltSizes, which takes destination and source dimensions plus a placement (optional
 * point, size, source rectangle and clip rectangle, and a base point) and returns a code along
 * with a BltClipResult. The first test turns each table row into a BltPlacement through Clip, then
 * checks the return code and, when it is 0, the cut source and destination rectangles. The second
 * test fixes a stretch and a left clip and checks the horizontal stepping terms.
 */
#include "blit/core/clip_blt.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace tobikumoGameSDK3rd {
namespace {

// A plain four-int rectangle, so that table rows can spell out expected rectangles as braces; Same
// compares it field by field with a RECT.
struct Rect4 {
    int l, t, r, b;
};
bool Same(const RECT& a, Rect4 b) { return a.left == b.l && a.top == b.t && a.right == b.r && a.bottom == b.b; }

// Each empty optional leaves the matching BltPlacement pointer null; src and dst are only read for
// rows whose expected return is 0, so failing rows leave them empty.
struct PlacementCase {
    const char* name;
    int srcW, srcH, dstW, dstH;
    std::optional<POINT> point;
    std::optional<SIZE> size;
    std::optional<RECT> srcRect;
    std::optional<RECT> clipRect;
    int base;
    int expectedReturn;
    Rect4 src, dst;  // when 0 is returned
};

// The placement points into c's optionals, so c must outlive the call; note that ClipBltSizes
// takes the destination dimensions before the source ones.
BltClipResult Clip(const PlacementCase& c, int& ret) {
    BltPlacement p;
    if (c.point) p.DstPoint = &*c.point;
    if (c.size) p.DstSize = &*c.size;
    if (c.srcRect) p.SrcRect = &*c.srcRect;
    if (c.clipRect) p.ClipRect = &*c.clipRect;
    p.BasePoint = c.base;
    BltClipResult r;
    ret = ClipBltSizes(c.dstW, c.dstH, c.srcW, c.srcH, &p, r);
    return r;
}

// Worked rows: a point of (-10,-5) drops 10 columns and 5 rows of a 100x80 source, giving source
// (10,5)-(100,80) drawn at (0,0)-(90,75); base 4 moves a 5x5 image at (10,10) back by 5/2 = 2 to
// (8,8); base 8 makes the point the bottom-right corner, so 5x4 at (10,10) lands at (5,6)-(10,10);
// bases 9 and -1 behave as 0.
TEST(ClipBlt, PlacementsCutToSourceAndClip) {
    const PlacementCase cases[] = {
        {"zeroed", 100, 80, 640, 480, {}, {}, {}, {}, 0, 0, {0, 0, 100, 80}, {0, 0, 100, 80}},
        {"negative point", 100, 80, 640, 480, POINT{-10, -5}, {}, {}, {}, 0, 0, {10, 5, 100, 80}, {0, 0, 90, 75}},
        {"source rect cut, no shift", 100, 100, 640, 480, POINT{30, 30}, {}, RECT{-20, -20, 50, 50}, {}, 0, 0,
         {0, 0, 50, 50}, {30, 30, 80, 80}},
        {"centre base point", 5, 5, 640, 480, POINT{10, 10}, {}, {}, {}, 4, 0, {0, 0, 5, 5}, {8, 8, 13, 13}},
        {"base point 9 acts as 0", 5, 5, 640, 480, POINT{10, 10}, {}, {}, {}, 9, 0, {0, 0, 5, 5}, {10, 10, 15, 15}},
        {"base point -1 acts as 0", 5, 5, 640, 480, POINT{10, 10}, {}, {}, {}, -1, 0, {0, 0, 5, 5}, {10, 10, 15, 15}},
        {"bottom right", 5, 4, 640, 480, POINT{10, 10}, {}, {}, {}, 8, 0, {0, 0, 5, 4}, {5, 6, 10, 10}},
        {"odd negative half rounds down", 5, 5, 640, 480, POINT{0, 0}, SIZE{-5, 5}, {}, {}, 1, 1, {}, {}},
        {"size equal to cut source is same-size", 100, 100, 640, 480, {}, SIZE{50, 50}, RECT{50, 50, 200, 200}, {},
         0, 0, {50, 50, 100, 100}, {0, 0, 50, 50}},
        {"width 0", 10, 10, 64, 64, {}, SIZE{0, 10}, {}, {}, 0, 1, {}, {}},
        {"height 0", 10, 10, 64, 64, {}, SIZE{10, 0}, {}, {}, 0, 1, {}, {}},
        {"negative width", 10, 10, 64, 64, {}, SIZE{-10, 10}, {}, {}, 0, 1, {}, {}},
        {"source rect misses", 10, 10, 64, 64, {}, {}, RECT{10, 0, 20, 10}, {}, 0, 1, {}, {}},
        {"inverted source rect", 10, 10, 64, 64, {}, {}, RECT{5, 5, 5, 8}, {}, 0, 1, {}, {}},
        {"clip larger than destination", 10, 10, 64, 64, POINT{60, 60}, {}, {}, RECT{-100, -100, 1000, 1000}, 0, 0,
         {0, 0, 4, 4}, {60, 60, 64, 64}},
        {"clip outside destination", 10, 10, 64, 64, {}, {}, {}, RECT{100, 100, 200, 200}, 0, 1, {}, {}},
        {"empty source surface", 0, 10, 64, 64, {}, {}, {}, {}, 0, 1, {}, {}},
        {"far right of the destination", 10, 10, 64, 64, POINT{INT_MAX - 5, 0}, {}, {}, {}, 0, 1, {}, {}},
        {"far left, stretched back in", 10, 10, 64, 64, POINT{INT_MIN + 10, 0}, SIZE{INT_MAX, 10}, {}, {}, 0, 0,
         {9, 0, 10, 10}, {0, 0, 9, 10}},
        // A cut of about three times the int range times a source of nearly
        // the whole range: the product must not overflow 64 bits either.
        {"far left, cut by a clip far right", INT_MAX - 1, 1, 64, 64, POINT{INT_MIN, 0}, SIZE{INT_MAX, 1}, {},
         RECT{INT_MAX, 0, INT_MAX, 64}, 2, 1, {}, {}},
    };
    for (const PlacementCase& c : cases) {
        int ret = -1;
        const BltClipResult r = Clip(c, ret);
        EXPECT_EQ(ret, c.expectedReturn) << c.name;
        // The rectangles are compared only when both codes are 0, so a wrong code is not followed
        // by failures about meaningless rectangles.
        if (ret == 0 && c.expectedReturn == 0) {
            EXPECT_TRUE(Same(r.SrcRect, c.src)) << c.name << ": src " << r.SrcRect.left << "," << r.SrcRect.top << ","
                                                << r.SrcRect.right << "," << r.SrcRect.bottom;
            EXPECT_TRUE(Same(r.DstRect, c.dst)) << c.name << ": dst " << r.DstRect.left << "," << r.DstRect.top
                                                << "," << r.DstRect.right << "," << r.DstRect.bottom;
        }
    }
}

// In every row the step and remainder are the quotient and remainder of the source width by the
// destination width (20/10 is 2 rem 0, 10/20 is 0 rem 10), and the extent is the destination
// width. A clip of 3 on a 2:1 stretch skips destination columns 0 to 2, which show source 0, 0 and
// 1, so the source now starts at column 1.
TEST(ClipBlt, StretchTermsAndTheSourceEdgeAfterACut) {
    struct Case {
        const char* name;
        int srcW, dstW, clipLeft;
        int srcLeft, error, remainder, extent, step;
    };
    const Case cases[] = {
        {"10 on 20", 10, 20, 0, 0, -21, 10, 20, 0},
        {"20 on 10", 20, 10, 0, 0, -11, 0, 10, 2},
        {"10 on 20 cut by 3", 10, 20, 3, 1, -11, 10, 20, 0},
        // Equal widths with another height stretched, one column cut: the
        // source moves on with the destination (the error becomes exactly 0).
        {"equal widths cut by 1", 10, 10, 1, 1, -11, 0, 10, 1},
    };
    for (const Case& c : cases) {
        // Height 7 against a source height of 3 keeps the vertical axis stretched, so SameSize
        // must stay 0 even in the equal-widths row.
        const SIZE size{c.dstW, 7};
        // Right and bottom at 1000 cover the whole 1000x1000 destination, so only the left edge
        // cuts anything.
        const RECT clip{c.clipLeft, 0, 1000, 1000};
        BltPlacement p;
        p.DstSize = &size;
        p.ClipRect = &clip;
        BltClipResult r;
        // ASSERT ends the test on a non-zero code, because the stepping fields would then mean
        // nothing.
        ASSERT_EQ(ClipBltSizes(1000, 1000, c.srcW, 3, &p, r), 0) << c.name;
        EXPECT_EQ(r.SameSize, 0) << c.name;
        EXPECT_EQ(r.SrcRect.left, c.srcLeft) << c.name;
        EXPECT_EQ(r.DstRect.left, c.clipLeft) << c.name;
        EXPECT_EQ(r.XError, c.error) << c.name;
        EXPECT_EQ(r.XRemainder, c.remainder) << c.name;
        EXPECT_EQ(r.XExtent, c.extent) << c.name;
        EXPECT_EQ(r.XStep, c.step) << c.name;
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
