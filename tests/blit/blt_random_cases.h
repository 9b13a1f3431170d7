#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <random>
#include <vector>

#include "surface/blit_records.h"
#include "surface/surface_type.h"
#include "reference_model.h"
#include "test_surface.h"

// Random cases shared by the differential tests of the blit kinds.
namespace tobikumoGameSDK3rd::test {

// Every surface type the blit kinds take, the palette included.
inline constexpr SurfaceType kEveryType[] = {SurfaceType::PAL8,     SurfaceType::RGB565,   SurfaceType::RGB555,
                                             SurfaceType::RGB888,   SurfaceType::BGR888,   SurfaceType::XRGB8888,
                                             SurfaceType::XBGR8888, SurfaceType::ARGB4565, SurfaceType::ARGB4555,
                                             SurfaceType::ARGB8888, SurfaceType::ABGR8888};

// Random cases per (kind, source, destination) entry: 40, or the positive
// number in the environment variable `variable`, for a long run by hand.
inline int SeedsPerEntry(const char* variable = "BLIT_DIFF_SEEDS") {
    const char* env = std::getenv(variable);
    return env != nullptr && std::atoi(env) > 0 ? std::atoi(env) : 40;
}

inline int Pick(std::mt19937& rng, int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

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
inline void PlantKeys(TestSurface& src, std::uint32_t packedKey, std::mt19937& rng) {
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

inline reference::Surface ModelView(TestSurface& s, std::vector<std::uint8_t>& bytes) {
    return {bytes.data() + TestSurface::kGuard, s.pitch(), s.width(), s.height(), s.type()};
}


inline std::string Describe(int kind, SurfaceType src, SurfaceType dst, int seed) {
    return "kind " + std::to_string(kind) + " source " + std::to_string(static_cast<int>(src)) + " destination " +
           std::to_string(static_cast<int>(dst)) + " seed " + std::to_string(seed);
}

inline std::string Dump(const RandomPlacement& r, TestSurface& src, TestSurface& dst, const std::vector<std::uint8_t>& expected,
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

}  // namespace tobikumoGameSDK3rd::test
