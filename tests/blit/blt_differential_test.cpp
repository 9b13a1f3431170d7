// Every entry of the copy dispatch tables against the reference model:
// seeded random surfaces with padded pitches and guard bytes, key pixels and
// near misses, random placements; the whole buffers compared byte for byte.
// BLIT_DIFF_SEEDS raises the number of seeds per entry (default 40).
#include <gtest/gtest.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>

#include "blit/core/blend_tables.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

const T kTypes[] = {T::PAL8, T::RGB565, T::RGB555, T::RGB888, T::BGR888, T::XRGB8888, T::XBGR8888,
                    T::ARGB4565, T::ARGB4555, T::ARGB8888, T::ABGR8888};

int SeedsPerEntry() {
    const char* env = std::getenv("BLIT_DIFF_SEEDS");
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 40;
}

int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

// A placement with its pointed-to records, drawn to hit every path: negative
// points, partial and stray source rectangles, every base point and then
// some, stretches both ways (and sizes 0 and negative), clip rectangles
// inside, across and outside.
struct RandomPlacement {
    POINT point;
    SIZE size;
    RECT srcRect, clipRect;
    BltPlacement placement;

    RandomPlacement(std::mt19937& rng, int srcW, int srcH, int dstW, int dstH) {
        if (Pick(rng, 0, 4) > 0) {
            point = {Pick(rng, -srcW - 5, dstW + 5), Pick(rng, -srcH - 5, dstH + 5)};
            placement.DstPoint = &point;
        }
        if (Pick(rng, 0, 2) == 0) {
            const int l = Pick(rng, -5, srcW), t = Pick(rng, -5, srcH);
            srcRect = {l, t, Pick(rng, l - 2, srcW + 5), Pick(rng, t - 2, srcH + 5)};
            placement.SrcRect = &srcRect;
        }
        if (Pick(rng, 0, 2) == 0) {
            size = {Pick(rng, -2, 2 * dstW + 4), Pick(rng, -2, 2 * dstH + 4)};
            // One axis as wide (high) as the cut source, the other stretched.
            int cutW = srcW, cutH = srcH;
            if (placement.SrcRect) {
                cutW = std::min(srcRect.right, srcW) - std::max(srcRect.left, 0);
                cutH = std::min(srcRect.bottom, srcH) - std::max(srcRect.top, 0);
            }
            const int roll = Pick(rng, 0, 5);
            if (roll == 0) size.cx = cutW;
            if (roll == 1) size.cy = cutH;
            placement.DstSize = &size;
        }
        if (Pick(rng, 0, 2) == 0) {
            const int l = Pick(rng, -8, dstW + 2), t = Pick(rng, -8, dstH + 2);
            clipRect = {l, t, Pick(rng, l - 3, dstW + 8), Pick(rng, t - 3, dstH + 8)};
            placement.ClipRect = &clipRect;
        }
        placement.BasePoint = Pick(rng, -1, 9);
        if (placement.DstPoint && placement.ClipRect && Pick(rng, 0, 2) == 0) {
            // A cut of a few columns and rows, where a stretch's first step is decided.
            placement.BasePoint = 0;
            clipRect.left = point.x + Pick(rng, 0, 3);
            clipRect.top = point.y + Pick(rng, 0, 3);
        }
    }
};

// Plants key pixels and near misses (one key bit off, or only bits beside
// the key changed) among the random source pixels.
void PlantKeys(TestSurface& src, std::uint32_t packedKey, std::mt19937& rng) {
    const int bpp = BytesPerPixel(src.type());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            const int roll = Pick(rng, 0, 5);
            if (roll > 2) continue;
            std::uint8_t* p = src.pixel(x, y);
            for (int i = 0; i < bpp; ++i) p[i] = static_cast<std::uint8_t>(packedKey >> (8 * i));
            if (roll == 1) p[Pick(rng, 0, bpp - 1)] ^= static_cast<std::uint8_t>(1u << Pick(rng, 0, 7));
        }
    }
}

reference::Surface ModelView(TestSurface& s, std::vector<std::uint8_t>& bytes) {
    return {bytes.data() + TestSurface::kGuard, s.pitch(), s.width(), s.height(), s.type()};
}

std::string Describe(int kind, T src, T dst, int seed) {
    return "kind " + std::to_string(kind) + " source " + std::to_string(static_cast<int>(src)) + " destination " +
           std::to_string(static_cast<int>(dst)) + " seed " + std::to_string(seed);
}

std::string Dump(const RandomPlacement& r, TestSurface& src, TestSurface& dst, const std::vector<std::uint8_t>& expected,
                 std::size_t at) {
    const BltPlacement& p = r.placement;
    char buf[512];
    std::snprintf(buf, sizeof buf,
                  "\n  source %dx%d pitch %d, destination %dx%d pitch %d; point %s(%d,%d) size %s(%d,%d) "
                  "srcRect %s(%d,%d,%d,%d) clip %s(%d,%d,%d,%d) base %d; got %02x expected %02x",
                  src.width(), src.height(), src.pitch(), dst.width(), dst.height(), dst.pitch(),
                  p.DstPoint ? "" : "null", r.point.x, r.point.y, p.DstSize ? "" : "null", r.size.cx, r.size.cy,
                  p.SrcRect ? "" : "null", r.srcRect.left, r.srcRect.top, r.srcRect.right, r.srcRect.bottom,
                  p.ClipRect ? "" : "null", r.clipRect.left, r.clipRect.top, r.clipRect.right, r.clipRect.bottom,
                  p.BasePoint, at < expected.size() ? dst.bytes()[at] : 0, at < expected.size() ? expected[at] : 0);
    return buf;
}

// One seeded case; returns false (after reporting) on the first mismatch.
bool RunCase(int kind, T srcType, T dstType, int seed, const std::uint8_t* palette) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + kind * 131 + static_cast<int>(srcType) * 17 +
                                                static_cast<int>(dstType)));
    TestSurface src(Pick(rng, 1, 40), Pick(rng, 1, 40), srcType, Pick(rng, 0, 7));
    TestSurface dst(Pick(rng, 1, 40), Pick(rng, 1, 40), dstType, Pick(rng, 0, 7));
    src.FillRandom(rng);
    dst.FillRandom(rng);
    const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
    src.info().SetColorKey(colorKey);
    if (kind == 1) PlantKeys(src, reference::PackKey(srcType, dstType, colorKey), rng);
    RandomPlacement random(rng, src.width(), src.height(), dst.width(), dst.height());

    std::vector<std::uint8_t> expected = dst.bytes();
    const std::vector<std::uint8_t> sourceBefore = src.bytes();
    reference::Blit(kind, ModelView(src, src.bytes()), ModelView(dst, expected), random.placement, colorKey, palette);

    const BltResult result = dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &random.placement, nullptr);
    if (result != BltResult::Ok || dst.bytes() != expected || src.bytes() != sourceBefore ||
        dst.info().IsLocked() || src.info().IsLocked()) {
        std::size_t at = 0;
        while (at < expected.size() && dst.bytes()[at] == expected[at]) ++at;
        ADD_FAILURE() << Describe(kind, srcType, dstType, seed) << ": result " << static_cast<int>(result)
                      << ", first differing byte " << at << " of " << expected.size() << Dump(random, src, dst, expected, at);
        return false;
    }
    return true;
}

class BltDifferential : public ::testing::Test {
protected:
    void SetUp() override {
        BuildBlendTables();
        std::mt19937 rng(99);
        std::vector<PaletteColour> palette(256);
        for (PaletteColour& c : palette) c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                              static_cast<std::uint8_t>(rng())};
        FillPaletteIndexTable(palette.data(), 256);
    }
};

TEST_F(BltDifferential, EverySupportedCopyPairMatchesTheModel) {
    const int seeds = SeedsPerEntry();
    int entries = 0;
    for (int kind = 0; kind <= 1; ++kind) {
        for (T src : kTypes) {
            for (T dst : kTypes) {
                const bool supported =
                    kind == 0 ? reference::CopyStep(src, dst) != 0 : reference::KeyedCopySupported(src, dst);
                if (!supported) continue;
                ++entries;
                for (int seed = 0; seed < seeds; ++seed) {
                    if (!RunCase(kind, src, dst, seed, PaletteIndexTableRGB555)) break;
                }
            }
        }
    }
    EXPECT_EQ(entries, 85 + 26);  // the pairs both kinds serve
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
