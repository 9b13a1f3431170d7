// The polygon blit on small worked examples: which destination pixels a
// polygon covers and which source pixel each one shows, clipped and not,
// with and without the step bias; the input the blit refuses or repairs;
// the dispatcher's results and locks; single pixels of every kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "blit/core/blend_tables.h"
#include "blit/morph/blt_morph.h"
#include "surface/morph_polygon.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using platform::DWORD;
using T = SurfaceType;

// Every destination pixel starts as this value. A source pixel holds x | y << 12, with x and y
// below 128 here, which never equals it, so any pixel the blit writes reads as drawn.
constexpr std::uint32_t kUntouched = 0xFFFFFFFFu;
// Sentinel for Draw's count, meaning the full length of the destination list; it differs from
// every count the tests pass.
constexpr int kAllPoints = -0x7FFFFFFF;

// An XRGB8888 source whose pixel (x, y) holds x | y << 12, and an XRGB8888
// destination of untouched pixels; Sample tells which source pixel a
// destination pixel shows.
class MorphGrid {
public:
    // Pixels are written as 32-bit values through Put, and an XRGB8888 copy onto XRGB8888 keeps
    // all four bytes, so Get on a drawn destination pixel returns the value of the source pixel it
    // shows.
    MorphGrid(int srcSize = 128, int dstWidth = 16, int dstHeight = 16)
        : src_(srcSize, srcSize, T::XRGB8888, 12), dst_(dstWidth, dstHeight, T::XRGB8888, 8) {
        for (int y = 0; y < srcSize; ++y) {
            // x fills the low 12 bits and y the bits above, so SourceX and SourceY recover the
            // sampled coordinates.
            for (int x = 0; x < srcSize; ++x) Put(src_.pixel(x, y), static_cast<std::uint32_t>(x | y << 12));
        }
        for (int y = 0; y < dstHeight; ++y) {
            for (int x = 0; x < dstWidth; ++x) Put(dst_.pixel(x, y), kUntouched);
        }
        // Snapshot taken after the fill; it is the baseline for Unchanged and OutsidePixelsKept.
        before_ = dst_.bytes();
    }

    BltResult Draw(std::initializer_list<POINT> dstPoints, std::initializer_list<POINT> srcPoints,
                   const RECT* clip = nullptr, std::uint8_t bias = 0, int count = kAllPoints) {
        // The points are copied into members so that the pointers handed to the polygon stay valid
        // for the call.
        dstPoints_.assign(dstPoints);
        srcPoints_.assign(srcPoints);
        MorphPolygon polygon;
        polygon.DstPoints = dstPoints_.data();
        polygon.SrcPoints = srcPoints_.data();
        polygon.ClipRect = clip;
        polygon.StepBias = bias;
        // An explicit count lets a test pass a PointCount that disagrees with the arrays' length,
        // such as 0 or a negative number.
        polygon.PointCount = count != kAllPoints ? count : static_cast<std::int32_t>(dstPoints_.size());
        // Always a plain copy, with the fourth argument 0.
        return dst_.info().GeneralMorph(BltKind::Copy, &src_.info(), &polygon, 0);
    }

    bool Drawn(int x, int y) { return Get(dst_.pixel(x, y)) != kUntouched; }
    int SourceX(int x, int y) { return static_cast<int>(Get(dst_.pixel(x, y)) & 0xFFF); }
    int SourceY(int x, int y) { return static_cast<int>(Get(dst_.pixel(x, y)) >> 12); }
    // Source columns shown by x0..x1 of row y.
    std::vector<int> Columns(int y, int x0, int x1) {
        std::vector<int> out;
        // -1 marks an undrawn column, distinct from any source column.
        for (int x = x0; x <= x1; ++x) out.push_back(Drawn(x, y) ? SourceX(x, y) : -1);
        return out;
    }
    // First and last drawn column of row y, or {-1, -1}.
    std::pair<int, int> Span(int y) {
        int first = -1, last = -1;
        for (int x = 0; x < dst_.width(); ++x) {
            if (!Drawn(x, y)) continue;
            if (first < 0) first = x;
            last = x;
        }
        return {first, last};
    }
    int DrawnCount() {
        int n = 0;
        for (int y = 0; y < dst_.height(); ++y) {
            for (int x = 0; x < dst_.width(); ++x) n += Drawn(x, y);
        }
        return n;
    }
    // Nothing but pixels changed: the guard bytes and the pitch padding kept.
    bool OutsidePixelsKept() {
        std::vector<std::uint8_t> now = dst_.bytes();
        for (int y = 0; y < dst_.height(); ++y) {
            // Each row's width * 4 pixel bytes are restored from the snapshot, so only the pitch
            // padding and guard bytes are left to compare.
            std::memcpy(now.data() + dst_.offset(0, y), before_.data() + dst_.offset(0, y), dst_.width() * 4u);
        }
        return now == before_;
    }
    bool Unchanged() { return dst_.bytes() == before_; }
    TestSurface& src() { return src_; }
    TestSurface& dst() { return dst_; }

private:
    // memcpy reads and writes the four bytes at any alignment.
    static void Put(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
    static std::uint32_t Get(const std::uint8_t* p) {
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    TestSurface src_, dst_;
    std::vector<std::uint8_t> before_;
    std::vector<POINT> dstPoints_, srcPoints_;
};

// Corners are inclusive: the square covers columns and rows 0 to 10, 11 by 11 pixels.
const std::initializer_list<POINT> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};

TEST(MorphScan, SquareCopiesItsElevenByElevenBlockOneToOneInEitherWinding) {
    // Both windings of the same square must give the identity mapping on every one of the 121
    // pixels.
    for (bool reversed : {false, true}) {
        MorphGrid grid;
        if (reversed) {
            grid.Draw({{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {{0, 10}, {10, 10}, {10, 0}, {0, 0}});
        } else {
            grid.Draw(kSquare, kSquare);
        }
        EXPECT_EQ(grid.DrawnCount(), 121) << reversed;
        for (int y = 0; y <= 10; ++y) {
            for (int x = 0; x <= 10; ++x) {
                ASSERT_TRUE(grid.Drawn(x, y)) << x << "," << y;
                EXPECT_EQ(grid.SourceX(x, y), x);
                EXPECT_EQ(grid.SourceY(x, y), y);
            }
        }
        EXPECT_TRUE(grid.OutsidePixelsKept());
    }
}

TEST(MorphScan, StepBiasStopsOneStepShortOfTheEndPoints) {
    MorphGrid grid;
    grid.Draw(kSquare, kSquare, nullptr, 1);
    // With bias 1, the 11 columns step only from 0 to 9, so source column 5 is shown twice; rows
    // follow the same pattern through SourceY.
    const std::vector<int> pattern = {0, 1, 2, 3, 4, 5, 5, 6, 7, 8, 9};
    EXPECT_EQ(grid.DrawnCount(), 121);
    for (int y = 0; y <= 10; ++y) {
        EXPECT_EQ(grid.Columns(y, 0, 10), pattern) << "row " << y;
        EXPECT_EQ(grid.SourceY(0, y), pattern[y]);
    }
}

TEST(MorphScan, MirroredSourcePointsDrawTheSourceMirrored) {
    MorphGrid grid;
    // Listing the source corners right to left reverses each row: column 0 shows source 10 and
    // column 10 shows source 0.
    grid.Draw(kSquare, {{10, 0}, {0, 0}, {0, 10}, {10, 10}});
    EXPECT_EQ(grid.Columns(0, 0, 10), (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}));
}

TEST(MorphScan, TriangleWithOneTopVertexWidensRowByRow) {
    MorphGrid grid;
    // The sides leave the apex at x = 5 - y / 2 and x = 5 + y / 2. Row 1's half-pixel ends, 4.5
    // and 5.5, give the span 5 to 6; row 2 gives exactly 4 to 6, and row 10 reaches the full base.
    grid.Draw({{5, 0}, {10, 10}, {0, 10}}, {{5, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(grid.Span(0), std::make_pair(5, 5));
    EXPECT_EQ(grid.Span(1), std::make_pair(5, 6));
    EXPECT_EQ(grid.Span(2), std::make_pair(4, 6));
    EXPECT_EQ(grid.Span(10), std::make_pair(0, 10));
    EXPECT_EQ(grid.Span(11), std::make_pair(-1, -1));
}

TEST(MorphScan, LeftClipSamplesTheRoundedDownPosition) {
    const RECT clip = {3, 0, 16, 16};
    MorphGrid unclipped, clipped;
    unclipped.Draw(kSquare, {{0, 0}, {5, 0}, {5, 5}, {0, 5}});
    clipped.Draw(kSquare, {{0, 0}, {5, 0}, {5, 5}, {0, 5}}, &clip);
    // Unclipped, ten columns cover five source columns, half a source pixel per column, so column
    // 3 sits at 1.5 and shows 2. Clipped at column 3, the span starts there and shows 1, the
    // rounded-down position. Each later clipped column then shows what the unclipped row showed
    // one column earlier.
    EXPECT_EQ(unclipped.Columns(0, 3, 10), (std::vector<int>{2, 2, 3, 3, 4, 4, 5, 5}));
    EXPECT_EQ(clipped.Columns(0, 0, 10), (std::vector<int>{-1, -1, -1, 1, 2, 2, 3, 3, 4, 4, 5}));
}

TEST(MorphScan, LeftClipOfASlantedSpanTakesTheLeftNeighboursSample) {
    const std::initializer_list<POINT> trapezoid = {{0, 0}, {10, 0}, {13, 10}, {3, 10}};
    const std::initializer_list<POINT> source = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    const RECT clip = {5, 0, 16, 16};
    MorphGrid unclipped, clipped;
    unclipped.Draw(trapezoid, source);
    clipped.Draw(trapezoid, source, &clip);
    // At row 4 the left side is at x = 1.2 and the right side at 11.2, giving the span 1 to 11,
    // ten source columns per destination column, and source row 40.
    EXPECT_EQ(unclipped.Span(4), std::make_pair(1, 11));
    EXPECT_EQ(unclipped.Columns(4, 1, 11), (std::vector<int>{0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100}));
    EXPECT_EQ(unclipped.SourceY(1, 4), 40);
    EXPECT_EQ(clipped.Span(4), std::make_pair(5, 11));
    // Clipped at column 5, the row starts with 30, which is what unclipped column 4 shows, and it
    // keeps lagging one column, up to 90 at column 11.
    EXPECT_EQ(clipped.Columns(4, 5, 11), (std::vector<int>{30, 40, 50, 60, 70, 80, 90}));
}

TEST(MorphScan, TopClipSamplesWhatTheUnclippedRowSamples) {
    const RECT clip = {0, 4, 16, 16};
    MorphGrid grid;
    grid.Draw(kSquare, {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, &clip);
    // Rows 0 to 3 are cut away; rows 4 to 10 stay drawn.
    for (int y = 0; y < 16; ++y) EXPECT_EQ(grid.Span(y).first, y >= 4 && y <= 10 ? 0 : -1) << "row " << y;
    // The source is twice the square's size, so row 4 shows source row 8 and its columns step by
    // 2, just as they would without the clip.
    EXPECT_EQ(grid.Columns(4, 0, 10), (std::vector<int>{0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
    EXPECT_EQ(grid.SourceY(0, 4), 8);
}

TEST(MorphScan, PolygonOutsideTheClipOrAnEmptyClipDrawsNothing) {
    // Clips wholly below and wholly right of the square, and clips of zero height or zero width.
    const RECT clips[] = {{0, 11, 16, 16}, {0, 0, 16, 0}, {11, 0, 16, 16}, {4, 4, 4, 9}, {4, 4, 9, 4}};
    // Squares wholly above, below, left and right of the destination.
    const std::initializer_list<POINT> shifted[] = {
        {{0, -20}, {10, -20}, {10, -12}, {0, -12}}, {{0, 20}, {10, 20}, {10, 30}, {0, 30}},
        {{-20, 0}, {-12, 0}, {-12, 10}, {-20, 10}}, {{20, 0}, {30, 0}, {30, 10}, {20, 10}}};
    for (const RECT& clip : clips) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(kSquare, kSquare, &clip), BltResult::Ok);
        EXPECT_TRUE(grid.Unchanged()) << clip.left << "," << clip.top << "," << clip.right << "," << clip.bottom;
    }
    for (const auto& points : shifted) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(points, kSquare), BltResult::Ok);
        EXPECT_TRUE(grid.Unchanged());
    }
}

TEST(MorphScan, TwoPointPolygonDrawsALineOnePixelWide) {
    MorphGrid grid;
    // Two points trace the diagonal from (0, 0) to (10, 10): one pixel per row, eleven in all,
    // each showing its own source column.
    grid.Draw({{0, 0}, {10, 10}}, {{0, 0}, {10, 10}});
    EXPECT_EQ(grid.DrawnCount(), 11);
    for (int y = 0; y <= 10; ++y) {
        EXPECT_EQ(grid.Span(y), std::make_pair(y, y));
        EXPECT_EQ(grid.SourceX(y, y), y);
    }
}

TEST(MorphScan, NullPointersDrawNothing) {
    MorphGrid grid;
    // Through the dispatcher, a null polygon returns Ok and draws nothing, as does a polygon left
    // with its constructed point pointers and a count of 4. MorphCopy called directly answers -1
    // when the polygon, the source or the destination is null.
    EXPECT_EQ(grid.dst().info().GeneralMorph(BltKind::Copy, &grid.src().info(), nullptr, 0), BltResult::Ok);
    EXPECT_TRUE(grid.Unchanged());
    MorphPolygon polygon;
    polygon.PointCount = 4;
    EXPECT_EQ(grid.dst().info().GeneralMorph(BltKind::Copy, &grid.src().info(), &polygon, 0), BltResult::Ok);
    EXPECT_TRUE(grid.Unchanged());
    EXPECT_EQ((MorphCopy<PixelXRGB8888, PixelXRGB8888>(&grid.src().info(), &grid.dst().info(), 0, nullptr)), -1);
    EXPECT_EQ((MorphCopy<PixelXRGB8888, PixelXRGB8888>(nullptr, &grid.dst().info(), 0, &polygon)), -1);
    EXPECT_EQ((MorphCopy<PixelXRGB8888, PixelXRGB8888>(&grid.src().info(), nullptr, 0, &polygon)), -1);
}

// Input the caller was told to avoid: each is refused or repaired, never
// divided by zero or read outside the surfaces.
TEST(MorphScan, FewerThanTwoPointsDrawNothing) {
    // Counts of 1 and below, negative ones included, return Ok and draw nothing, although the
    // arrays hold four points.
    for (int count : {1, 0, -1, -100}) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(kSquare, kSquare, nullptr, 0, count), BltResult::Ok);
        EXPECT_TRUE(grid.Unchanged()) << count;
    }
}

TEST(MorphScan, ZeroHeightEdgesAreLeftOutOfTheSides) {
    struct Case {
        const char* what;
        std::initializer_list<POINT> points;
    };
    // Each case adds a vertex that makes a zero-height edge: collinear on the top or bottom row, a
    // repeated corner, or the first corner repeated at the end. All must still draw the full
    // square, with column 10 showing source 10.
    const Case cases[] = {
        {"three vertices on the top row", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"three vertices on the bottom row", {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {0, 10}}},
        {"a repeated vertex", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 10}}},
        {"a horizontal edge at the top of the left side", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
    };
    for (const Case& c : cases) {
        MorphGrid grid;
        grid.Draw(c.points, c.points);
        EXPECT_EQ(grid.DrawnCount(), 121) << c.what;
        for (int y = 0; y <= 10; ++y) {
            EXPECT_EQ(grid.Span(y), std::make_pair(0, 10)) << c.what << " row " << y;
            EXPECT_EQ(grid.SourceX(10, y), 10) << c.what;
        }
    }
}

TEST(MorphScan, PolygonsOfNoHeightOrWithAnUpwardSideDrawNothing) {
    // All points on row 5, or one point given twice: no height, so nothing is drawn.
    const std::initializer_list<POINT> flat[] = {{{0, 5}, {10, 5}}, {{0, 5}, {10, 5}, {4, 5}}, {{3, 3}, {3, 3}}};
    for (const auto& points : flat) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(points, points), BltResult::Ok);
        EXPECT_TRUE(grid.Unchanged());
    }
    // A bow tie's sides turn back upwards.
    const std::initializer_list<POINT> zigzag = {{0, 0}, {10, 10}, {10, 2}, {0, 12}};
    MorphGrid grid;
    EXPECT_EQ(grid.Draw(zigzag, zigzag), BltResult::Ok);
    EXPECT_TRUE(grid.Unchanged());
}

// Which shapes draw: the two sides from the top vertex (topmost, then
// leftmost) must both run downwards, and the winding is read at the top
// vertex from its two neighbours. A top vertex given twice leaves it no
// turn to read there: taken as clockwise, an anticlockwise polygon gets its
// sides the wrong way round and draws only where they meet.
TEST(MorphScan, WhichPolygonsDraw) {
    struct Case {
        const char* what;
        std::initializer_list<POINT> points;
        int drawn;          // pixels: the rows' widths worked out from the shape
        int row, from, to;  // one row's span, {-1, -1} for none
    };
    // Notch counts: the right side runs in to x = 5 at row 5 and back out, so rows 0 to 5 are 11,
    // 10, 9, 8, 7 and 6 wide and rows 6 to 10 are 7 to 11 wide, 96 pixels. The hourglass keeps
    // rows 0 to 5 of widths 11, 9, 7, 5, 3 and 1, 36 pixels, ending at the single pixel (5, 5).
    const Case cases[] = {
        {"clockwise square, top vertex twice", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}}, 121, 5, 0, 10},
        {"anticlockwise square, top vertex twice", {{0, 0}, {0, 0}, {0, 10}, {10, 10}, {10, 0}}, 0, 5, -1, -1},
        {"anticlockwise square, top vertex again at the end", {{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}}, 0, 5, -1,
         -1},
        {"anticlockwise triangle, apex twice: the apex only", {{5, 0}, {5, 0}, {0, 10}, {10, 10}}, 1, 0, 5, 5},
        {"anticlockwise square, bottom vertex twice", {{0, 0}, {0, 10}, {10, 10}, {10, 10}, {10, 0}}, 121, 5, 0, 10},
        {"notch into the right side", {{0, 0}, {10, 0}, {5, 5}, {10, 10}, {0, 10}}, 96, 5, 0, 5},
        {"notch into the left side", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 5}}, 96, 5, 5, 10},
        {"notch into the top edge", {{0, 0}, {5, 5}, {10, 0}, {10, 10}, {0, 10}}, 0, 5, -1, -1},
        {"notch into the bottom edge", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {0, 10}}, 0, 5, -1, -1},
        {"hourglass: the upper half only", {{0, 0}, {10, 0}, {0, 10}, {10, 10}}, 36, 5, 5, 5},
    };
    for (const Case& c : cases) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(c.points, c.points), BltResult::Ok) << c.what;
        EXPECT_EQ(grid.DrawnCount(), c.drawn) << c.what;
        EXPECT_EQ(grid.Span(c.row), std::make_pair(c.from, c.to)) << c.what;
    }
}

TEST(MorphScan, ClipRectangleIsCutToTheDestination) {
    const RECT clip = {-50, -50, 500, 500};
    MorphGrid grid;
    // A clip reaching far past the destination is cut to its 16 x 16 pixels. Destination and
    // source both span 70, one to one, with the square starting at -30, so destination (0, 0)
    // shows source 30 and (15, 15) shows 45.
    grid.Draw({{-30, -30}, {40, -30}, {40, 40}, {-30, 40}}, {{0, 0}, {70, 0}, {70, 70}, {0, 70}}, &clip);
    EXPECT_EQ(grid.DrawnCount(), 16 * 16);
    EXPECT_TRUE(grid.OutsidePixelsKept());
    EXPECT_EQ(grid.SourceX(0, 0), 30);
    EXPECT_EQ(grid.SourceY(15, 15), 45);
}

TEST(MorphScan, SourcePointsOutsideTheSourceAreRefused) {
    // Each list reaches one column or row past the 128-pixel source, or before its first column or
    // row, and the whole polygon is refused with Ok and no pixel drawn.
    const std::initializer_list<POINT> outside[] = {
        {{0, 0}, {128, 0}, {128, 10}, {0, 10}}, {{-1, 0}, {10, 0}, {10, 10}, {-1, 10}},
        {{0, 0}, {10, 0}, {10, 128}, {0, 128}}, {{0, -5}, {10, -5}, {10, 10}, {0, 10}}};
    for (const auto& points : outside) {
        MorphGrid grid;
        EXPECT_EQ(grid.Draw(kSquare, points), BltResult::Ok);
        EXPECT_TRUE(grid.Unchanged());
    }
    MorphGrid grid;
    // Column and row 127 are the last inside the source and are accepted.
    grid.Draw(kSquare, {{0, 0}, {127, 0}, {127, 127}, {0, 127}});
    EXPECT_EQ(grid.SourceX(10, 10), 127) << "the last column and row are inside";
}

// Coordinates past 14 whole bits: the fixed-point differences would wrap in
// 32 bits; in 64 the middle of a huge square shows the middle of the source.
TEST(MorphScan, CoordinatesBeyondFourteenBitsInterpolateWithoutWrapping) {
    MorphGrid grid(16);
    // The square is 40000 pixels wide, and the destination's 16 x 16 pixels lie at its middle,
    // about 20000 in. That maps to about 7.5 on a source running from 0 to 15, so both 7 and 8 are
    // accepted.
    grid.Draw({{-20000, -20000}, {20000, -20000}, {20000, 20000}, {-20000, 20000}},
              {{0, 0}, {15, 0}, {15, 15}, {0, 15}});
    EXPECT_EQ(grid.DrawnCount(), 256);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            EXPECT_TRUE(grid.SourceX(x, y) == 7 || grid.SourceX(x, y) == 8) << x << "," << y;
            EXPECT_TRUE(grid.SourceY(x, y) == 7 || grid.SourceY(x, y) == 8) << x << "," << y;
        }
    }
}

// Records lock and unlock calls of the surfaces that share it, in order.
class RecordingLocker : public CSurfaceLockerBase {
public:
    // Each lock appends L and each unlock appends U, followed by the name. Lock answers with the
    // given value, and the tests below use a nonzero answer as a failed lock.
    RecordingLocker(std::string& log, char name, std::int32_t answer) : log_(log), name_(name), answer_(answer) {}
    std::int32_t Lock() override {
        log_ += std::string("L") + name_;
        return answer_;
    }
    std::int32_t Unlock() override {
        log_ += std::string("U") + name_;
        return 0;
    }

private:
    // A reference, so the string passed in must outlive the locker.
    std::string& log_;
    char name_;
    std::int32_t answer_;
};

// Installs a new RecordingLocker on info through SetLocker, so that surface's locks and unlocks
// are written to log.
void Record(CSurfaceInfo& info, std::string& log, char name, std::int32_t answer = 0) {
    KTL::counted_ptr<CSurfaceLockerBase> locker;
    locker.attach(new RecordingLocker(log, name, answer));
    info.SetLocker(locker);
}

TEST(GeneralMorph, RefusesOtherKindsBeforeLockingAnything) {
    MorphGrid grid;
    std::string log;
    Record(grid.dst().info(), log, 'd');
    Record(grid.src().info(), log, 's');
    MorphPolygon polygon;
    // Kinds 2, 11, 14, 255 and -1 are refused with Error before any lock, and so is a null source.
    for (int kind : {2, 11, 14, 255, -1}) {
        EXPECT_EQ(grid.dst().info().GeneralMorph(static_cast<BltKind>(kind), &grid.src().info(), &polygon, 0),
                  BltResult::Error);
    }
    EXPECT_EQ(log, "");
    EXPECT_EQ(grid.dst().info().GeneralMorph(BltKind::Copy, nullptr, &polygon, 0), BltResult::Error);
    EXPECT_EQ(log, "");
}

TEST(GeneralMorph, LocksTheDestinationFirstAndReleasesTheSourceFirst) {
    struct Case {
        std::int32_t dstAnswer, srcAnswer;
        BltResult result;
        const char* log;
    };
    // The destination locks first and the source second, and release runs source first, then
    // destination. A failed destination lock stops at once; a failed source lock still unlocks the
    // destination. Both failures return Error and draw nothing.
    const Case cases[] = {
        {0, 0, BltResult::Ok, "LdLsUsUd"},
        {1, 0, BltResult::Error, "Ld"},
        {0, 1, BltResult::Error, "LdLsUd"},
    };
    for (const Case& c : cases) {
        MorphGrid grid;
        std::string log;
        Record(grid.dst().info(), log, 'd', c.dstAnswer);
        Record(grid.src().info(), log, 's', c.srcAnswer);
        EXPECT_EQ(grid.Draw(kSquare, kSquare), c.result);
        EXPECT_EQ(log, c.log);
        EXPECT_EQ(grid.DrawnCount(), c.result == BltResult::Ok ? 121 : 0);
        EXPECT_FALSE(grid.dst().info().IsLocked());
        EXPECT_FALSE(grid.src().info().IsLocked());
    }
}

TEST(GeneralMorph, SurfaceThatIsItsOwnSourceThrowsAndIsUnlocked) {
    MorphGrid grid;
    MorphPolygon polygon;
    // Passing the destination as its own source throws, and the surface is left unlocked
    // afterwards.
    EXPECT_ANY_THROW(grid.dst().info().GeneralMorph(BltKind::Copy, &grid.dst().info(), &polygon, 0));
    EXPECT_FALSE(grid.dst().info().IsLocked());
}

TEST(GeneralMorph, ResultForEveryKindAndPairOfTypes) {
    const T types[] = {T::PAL8, T::RGB565, T::RGB555, T::RGB888, T::BGR888, T::XRGB8888, T::XBGR8888,
                       T::ARGB4565, T::ARGB4555, T::ARGB8888, T::ABGR8888};
    // Each format onto itself, an alpha format onto its plain forms, a
    // plain format onto its alpha forms.
    const std::vector<std::pair<T, T>> cross = {
        {T::ARGB4565, T::RGB565}, {T::ARGB4555, T::RGB555}, {T::ARGB8888, T::RGB888}, {T::ARGB8888, T::XRGB8888},
        {T::ABGR8888, T::BGR888}, {T::ABGR8888, T::XBGR8888}, {T::RGB565, T::ARGB4565}, {T::RGB555, T::ARGB4555},
        {T::RGB888, T::ARGB8888}, {T::RGB888, T::ABGR8888}, {T::BGR888, T::ARGB8888}, {T::BGR888, T::ABGR8888},
        {T::XRGB8888, T::ARGB8888}, {T::XRGB8888, T::ABGR8888}, {T::XBGR8888, T::ARGB8888},
        {T::XBGR8888, T::ABGR8888}};
    // A pair is served if it is the same type or a listed cross pair; every other pair must return
    // UnsupportedPair.
    const auto served = [&](T s, T d) {
        return s == d || std::find(cross.begin(), cross.end(), std::make_pair(s, d)) != cross.end();
    };
    for (BltKind kind : {BltKind::Copy, BltKind::CopyKeyed, BltKind::BlendAlpha}) {
        for (T s : types) {
            for (T d : types) {
                TestSurface src(4, 4, s), dst(4, 4, d);
                const std::vector<std::uint8_t> before = dst.bytes();
                const POINT square[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
                // Aggregate order: destination points, source points, clip, step bias, point
                // count.
                MorphPolygon polygon{square, square, nullptr, 0, 4};
                const BltResult expected = served(s, d) ? BltResult::Ok : BltResult::UnsupportedPair;
                EXPECT_EQ(dst.info().GeneralMorph(kind, &src.info(), &polygon, 12345), expected)
                    << static_cast<int>(kind) << " " << static_cast<int>(s) << " " << static_cast<int>(d);
                // PAL8 onto itself returns Ok yet leaves the destination's bytes as they were;
                // refused pairs must leave them as well.
                if (s == T::PAL8 || expected != BltResult::Ok) {
                    EXPECT_EQ(dst.bytes(), before);
                }
                EXPECT_FALSE(dst.info().IsLocked());
                EXPECT_FALSE(src.info().IsLocked());
            }
        }
    }
}

TEST(GeneralMorph, FourthArgumentChangesNothing) {
    MorphGrid a, b;
    const POINT square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    MorphPolygon polygon{square, square, nullptr, 0, 4};
    // The same blend, with 0 and with -7 as the fourth argument, must produce identical bytes.
    EXPECT_EQ(a.dst().info().GeneralMorph(BltKind::BlendAlpha, &a.src().info(), &polygon, 0), BltResult::Ok);
    EXPECT_EQ(b.dst().info().GeneralMorph(BltKind::BlendAlpha, &b.src().info(), &polygon, -7), BltResult::Ok);
    EXPECT_EQ(a.dst().bytes(), b.dst().bytes());
}

// One source pixel onto one destination pixel through a 2x2 polygon of
// identical pixels; the destination's pixel (0, 0) afterwards.
std::vector<std::uint8_t> OnePixel(BltKind kind, T srcType, std::vector<std::uint8_t> s, T dstType,
                                   std::vector<std::uint8_t> d, DWORD colorKey = 0) {
    // All four pixels of each surface hold the same bytes, and the square from (0, 0) to (1, 1)
    // covers the whole 2 x 2 destination, so pixel (0, 0) shows that one source pixel whichever
    // one is sampled.
    TestSurface src(2, 2, srcType), dst(2, 2, dstType);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            std::memcpy(src.pixel(x, y), s.data(), s.size());
            std::memcpy(dst.pixel(x, y), d.data(), d.size());
        }
    }
    src.info().SetColorKey(colorKey);
    const POINT square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    MorphPolygon polygon{square, square, nullptr, 0, 4};
    EXPECT_EQ(dst.info().GeneralMorph(kind, &src.info(), &polygon, 0), BltResult::Ok);
    // Only the first d.size() bytes of pixel (0, 0) are returned.
    return {dst.pixel(0, 0), dst.pixel(0, 0) + d.size()};
}

using Bytes = std::vector<std::uint8_t>;

// A source pixel onto a destination pixel and what the destination holds after.
struct PixelCase {
    T src;
    Bytes s;
    T dst;
    Bytes d, expected;
};

TEST(MorphPixel, CopyConvertsAndSetsTheFourthByte) {
    // ARGB onto XRGB writes 0 into the fourth byte, XRGB onto ARGB writes 0xFF, and XRGB onto XRGB
    // keeps the source's 0x5A. BGR888 bytes are reordered for ARGB8888. RGB565 onto ARGB4565 sets
    // level 15 and keeps the destination's fourth byte. ARGB4555 onto RGB555 clears bit 15, while
    // RGB555 onto itself keeps it.
    const PixelCase cases[] = {
        {T::ARGB8888, {1, 2, 3, 0x40}, T::ARGB8888, {9, 9, 9, 9}, {1, 2, 3, 0x40}},
        {T::ARGB8888, {1, 2, 3, 0x40}, T::XRGB8888, {9, 9, 9, 9}, {1, 2, 3, 0}},
        {T::ARGB8888, {1, 2, 3, 0x40}, T::RGB888, {9, 9, 9}, {1, 2, 3}},
        {T::XRGB8888, {1, 2, 3, 0x5A}, T::XRGB8888, {9, 9, 9, 9}, {1, 2, 3, 0x5A}},
        {T::XRGB8888, {1, 2, 3, 0x5A}, T::ARGB8888, {9, 9, 9, 9}, {1, 2, 3, 0xFF}},
        {T::BGR888, {0x11, 0x22, 0x33}, T::ARGB8888, {9, 9, 9, 9}, {0x33, 0x22, 0x11, 0xFF}},
        {T::BGR888, {0x11, 0x22, 0x33}, T::ABGR8888, {9, 9, 9, 9}, {0x11, 0x22, 0x33, 0xFF}},
        {T::RGB565, {0x34, 0x12}, T::ARGB4565, {9, 9, 9, 0x77}, {0x34, 0x12, 15, 0x77}},
        {T::ARGB4555, {0xFF, 0xFF, 3, 0}, T::RGB555, {0, 0}, {0xFF, 0x7F}},
        {T::RGB555, {0xFF, 0xFF}, T::RGB555, {0, 0}, {0xFF, 0xFF}},
        {T::RGB555, {0xFF, 0xFF}, T::ARGB4555, {0, 0, 0, 0x66}, {0xFF, 0xFF, 15, 0x66}},
        {T::ARGB4565, {0x34, 0x12, 0, 0}, T::RGB565, {0, 0}, {0x34, 0x12}},
        {T::ARGB4565, {0x34, 0x12, 7, 0}, T::ARGB4565, {0, 0, 0, 0x66}, {0x34, 0x12, 7, 0x66}},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(OnePixel(BltKind::Copy, c.src, c.s, c.dst, c.d), c.expected)
            << static_cast<int>(c.src) << " onto " << static_cast<int>(c.dst);
    }
}

TEST(MorphPixel, KeyedCopySkipsKeyPixelsByTheSourceFormatsRule) {
    struct Case {
        T src;
        Bytes s;
        T dst;
        DWORD key;
        bool skipped;
    };
    const Case cases[] = {
        {T::ARGB8888, {1, 2, 3, 0x00}, T::XRGB8888, 0x12030201, true},  // alpha never compared
        {T::ARGB8888, {1, 2, 3, 0xFF}, T::ARGB8888, 0x00030201, true},
        {T::XRGB8888, {1, 2, 3, 0x00}, T::XRGB8888, 0x00030201, true},
        {T::XRGB8888, {1, 2, 3, 0x01}, T::XRGB8888, 0x00030201, false},  // X byte compared
        {T::ARGB4565, {0x00, 0xF8, 9, 0}, T::RGB565, 0xFF0000, true},     // level not compared
        {T::RGB565, {0x00, 0xF8}, T::ARGB4565, 0xFF0000, true},
        {T::RGB555, {0x00, 0xFC}, T::RGB555, 0xFF0000, false},  // bit 15 set: never the key
        {T::RGB888, {1, 2, 3}, T::ABGR8888, 0x030201, true},
        {T::RGB888, {1, 2, 4}, T::ABGR8888, 0x030201, false},
    };
    for (const Case& c : cases) {
        // A skipped pixel leaves the destination's 0x5C bytes; a drawn one must equal a plain Copy
        // of the same pixel.
        const Bytes d(static_cast<std::size_t>(BytesPerPixel(c.dst)), 0x5C);
        const Bytes keyed = OnePixel(BltKind::CopyKeyed, c.src, c.s, c.dst, d, c.key);
        const Bytes plain = OnePixel(BltKind::Copy, c.src, c.s, c.dst, d);
        EXPECT_EQ(keyed, c.skipped ? d : plain) << static_cast<int>(c.src) << " onto " << static_cast<int>(c.dst);
    }
}

class MorphBlendPixel : public ::testing::Test {
protected:
    void SetUp() override { BuildBlendTables(); }
};

// Splits a little-endian 565 word into red, green and blue, at most 31, 63 and 31.
std::vector<int> Fields565(const Bytes& p) {
    const int w = p[0] | p[1] << 8;
    return {w >> 11, (w >> 5) & 63, w & 31};
}
std::vector<int> Fields555(const Bytes& p) {
    const int w = p[0] | p[1] << 8;
    return {(w >> 10) & 31, (w >> 5) & 31, w & 31};
}

TEST_F(MorphBlendPixel, SixteenBitLevelsCountAsLevelTimesSixteen) {
    const Bytes white = {0xFF, 0xFF}, black = {0, 0};
    for (int level : {1, 8, 15}) {
        // A level counts as level * 16 out of 256. White at level 15 weighs 240, so red 31 becomes
        // 29 and green 63 becomes 59; at level 8 it weighs 128, giving 15 and 31.
        const Bytes onBlack = OnePixel(BltKind::BlendAlpha, T::ARGB4565, {0xFF, 0xFF, Bytes::value_type(level), 0},
                                       T::ARGB4565, {0, 0, 3, 0x44});
        if (level == 15) {
            EXPECT_EQ(Fields565(onBlack), (std::vector<int>{29, 59, 29}));
        }
        if (level == 8) {
            EXPECT_EQ(Fields565(onBlack), (std::vector<int>{15, 31, 15}));
        }
        EXPECT_EQ(onBlack[2], 3) << "the destination's level stays";
        EXPECT_EQ(onBlack[3], 0x44);
        const Bytes onWhite = OnePixel(BltKind::BlendAlpha, T::ARGB4565, {0xFF, 0xFF, Bytes::value_type(level), 0xF0},
                                       T::ARGB4565, {0xFF, 0xFF, 0, 0});
        // White onto white comes out as 30, 62, 30 at every level tried.
        EXPECT_EQ(Fields565(onWhite), (std::vector<int>{30, 62, 30})) << level;
    }
    EXPECT_EQ(Fields555(OnePixel(BltKind::BlendAlpha, T::ARGB4555, {0xFF, 0x7F, 15, 0}, T::ARGB4555, {0, 0, 0, 0})),
              (std::vector<int>{29, 29, 29}));
    // Level 0 of ARGB4555 writes the destination back with bit 15 clear.
    EXPECT_EQ(OnePixel(BltKind::BlendAlpha, T::ARGB4555, {0xFF, 0x7F, 0, 0}, T::ARGB4555, {0x21, 0xC3, 5, 0}),
              (Bytes{0x21, 0x43, 5, 0}));
    // Onto the plain form the fade tables blend: level 8 white onto black.
    EXPECT_EQ(Fields565(OnePixel(BltKind::BlendAlpha, T::ARGB4565, {0xFF, 0xFF, 8, 0}, T::RGB565, black)),
              (std::vector<int>{16, 33, 16}));
    // Black at level 8 onto white gives 14, 29, 14, against the 16, 33, 16 of white onto black.
    EXPECT_EQ(Fields565(OnePixel(BltKind::BlendAlpha, T::ARGB4565, {0, 0, 8, 0}, T::RGB565, white)),
              (std::vector<int>{14, 29, 14}));
    // A plain 565 source blended onto ARGB4565 arrives as the same word, and the destination's
    // level 6 stays.
    EXPECT_EQ(OnePixel(BltKind::BlendAlpha, T::RGB565, {0x34, 0x12}, T::ARGB4565, {0, 0, 6, 0}),
              (Bytes{0x34, 0x12, 6, 0}));
    // Blending RGB555 onto itself clears bit 15, whereas Copy keeps it.
    EXPECT_EQ(OnePixel(BltKind::BlendAlpha, T::RGB555, {0xFF, 0xFF}, T::RGB555, {0, 0}), (Bytes{0xFF, 0x7F}));
}

TEST_F(MorphBlendPixel, ByteFormatsWeightBySourceAlphaAndLeaveEqualColours) {
    // At alpha 128, white onto black gives 128 and black onto white gives 127. Alpha 0 keeps the
    // destination's colour but sets its alpha to 255, and a source colour equal to the
    // destination's leaves the whole pixel as it was, alpha 7 included. XRGB sources overwrite a
    // different colour, writing 0 into an XRGB fourth byte and 255 into an ABGR one.
    const PixelCase cases[] = {
        {T::ARGB8888, {255, 255, 255, 128}, T::ARGB8888, {0, 0, 0, 7}, {128, 128, 128, 255}},
        {T::ARGB8888, {0, 0, 0, 128}, T::ARGB8888, {255, 255, 255, 7}, {127, 127, 127, 255}},
        {T::ARGB8888, {200, 1, 2, 0}, T::ARGB8888, {10, 20, 30, 7}, {10, 20, 30, 255}},
        {T::ARGB8888, {10, 20, 30, 9}, T::ARGB8888, {10, 20, 30, 7}, {10, 20, 30, 7}},
        {T::ARGB8888, {200, 100, 5, 128}, T::RGB888, {100, 200, 5}, {149, 149, 4}},
        {T::ARGB8888, {1, 1, 1, 1}, T::XRGB8888, {1, 1, 1, 0x3C}, {1, 1, 1, 0x3C}},
        {T::ARGB8888, {5, 6, 7, 0}, T::XRGB8888, {1, 1, 1, 0x3C}, {1, 1, 1, 0}},
        {T::XRGB8888, {86, 52, 18, 0x99}, T::ABGR8888, {86, 52, 18, 7}, {18, 52, 86, 255}},
        {T::XRGB8888, {86, 52, 18, 0x99}, T::ABGR8888, {18, 52, 86, 7}, {18, 52, 86, 7}},
        {T::XRGB8888, {1, 2, 3, 0x99}, T::XRGB8888, {4, 5, 6, 0x7F}, {1, 2, 3, 0}},
        {T::XRGB8888, {1, 2, 3, 0x99}, T::XRGB8888, {1, 2, 3, 0x7F}, {1, 2, 3, 0x7F}},
    };
    for (const PixelCase& c : cases) {
        EXPECT_EQ(OnePixel(BltKind::BlendAlpha, c.src, c.s, c.dst, c.d), c.expected)
            << static_cast<int>(c.src) << " onto " << static_cast<int>(c.dst) << " alpha " << +c.s.back();
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
