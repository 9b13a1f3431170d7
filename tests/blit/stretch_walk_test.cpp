// Stretched copies and keyed copies against the reference model, for the
// operations whose repeated rows are copied (raw, converting, palette) and
// those walked row by row (a word-and-level destination, keyed): factors up
// and down on each axis, 1:1 on one axis, odd sizes, rows wider than the
// walker's inline column table, clip rectangles that cut into the first
// steps.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "blit/core/blend_tables.h"
#include "blt_random_cases.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

struct Pair {
    int kind;
    T src, dst;
};

const Pair kPairs[] = {
    {0, T::XRGB8888, T::XRGB8888}, {0, T::RGB565, T::RGB565},   {0, T::RGB565, T::XRGB8888},
    {0, T::RGB565, T::ARGB4565},   {0, T::RGB555, T::PAL8},     {0, T::RGB888, T::RGB888},
    {0, T::ARGB8888, T::RGB565},   {1, T::XRGB8888, T::XRGB8888}, {1, T::RGB565, T::RGB565},
    {1, T::ARGB4565, T::ARGB4565},
};

struct Geometry {
    int srcW, srcH, dstW, dstH;  // surfaces
    int x, y, cx, cy;            // destination point and size
    bool clip;                   // clip to (x + 2, y + 1) .. (dstW - 1, dstH - 2)
};

const Geometry kGeometries[] = {
    {1, 1, 9, 7, 0, 0, 9, 7, false},          // one pixel everywhere
    {5, 3, 12, 9, 1, 0, 10, 9, false},        // up, uneven factors
    {7, 5, 12, 9, 2, 2, 3, 2, false},         // down
    {13, 11, 20, 20, 3, 4, 13, 17, false},    // 1:1 across, stretched down the rows
    {13, 11, 20, 20, 3, 4, 19, 11, false},    // stretched across, 1:1 down
    {9, 9, 12, 12, 0, 0, 10, 8, true},        // near 1:1 both ways, clipped
    {31, 17, 70, 50, -5, -3, 64, 48, true},   // up and cut on every side
    {64, 48, 40, 30, 4, 3, 31, 17, true},     // down and clipped
    {3, 2, 1100, 3, 0, 0, 1100, 3, false},    // rows wider than the inline table
    {2, 5, 1300, 6, -40, 0, 1337, 6, true},   // wide and cut at the start
};

class StretchWalk : public ::testing::Test {
protected:
    void SetUp() override {
        BuildBlendTables();
        std::mt19937 rng(3);
        std::vector<PaletteColour> palette(256);
        for (PaletteColour& c : palette) {
            c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng())};
        }
        FillPaletteIndexTable(palette.data(), 256);
    }
};

TEST_F(StretchWalk, EveryFactorAndClipShowsWhatTheModelShows) {
    for (const Pair& pair : kPairs) {
        for (const Geometry& g : kGeometries) {
            std::mt19937 rng(static_cast<std::uint32_t>(g.srcW * 31 + g.dstW + pair.kind));
            TestSurface src(g.srcW, g.srcH, pair.src, 3), dst(g.dstW, g.dstH, pair.dst, 5);
            src.FillRandom(rng);
            dst.FillRandom(rng);
            const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
            src.info().SetColorKey(colorKey);
            if (pair.kind == 1) PlantKeys(src, reference::PackKey(pair.src, pair.dst, colorKey), rng);
            POINT point{g.x, g.y};
            SIZE size{g.cx, g.cy};
            RECT clip{g.x + 2, g.y + 1, g.dstW - 1, g.dstH - 2};
            BltPlacement placement{};
            placement.DstPoint = &point;
            placement.DstSize = &size;
            if (g.clip) placement.ClipRect = &clip;
            std::vector<std::uint8_t> expected = dst.bytes();
            reference::Blit(pair.kind, ModelView(src, src.bytes()), ModelView(dst, expected), placement, colorKey,
                            PaletteIndexTableRGB555);
            ASSERT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(pair.kind), &src.info(), &placement, nullptr),
                      BltResult::Ok);
            EXPECT_EQ(dst.bytes(), expected) << Describe(pair.kind, pair.src, pair.dst, 0) << ", " << g.srcW << "x"
                                             << g.srcH << " onto " << g.cx << "x" << g.cy << " at " << g.x << ","
                                             << g.y << (g.clip ? " clipped" : "");
        }
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
