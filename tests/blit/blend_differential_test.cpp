// Every entry of the blend dispatch tables (kinds 10 and 14 to 17) against
// the reference model: seeded random surfaces with padded pitches and guard
// bytes, key pixels and near misses, rates from the edges and at random
// (with stray high bits in the parameter words), random placements; the
// whole buffers compared byte for byte. Kind 14 of XRGB8888 onto itself runs
// once on the vector routine and once with the processor's features taken
// away, on the table loop; the pairs with vector kernels run once more with
// each narrower vector unit. BLIT_DIFF_SEEDS raises the seeds per entry.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>

#include "blit/blend/blend_rows.h"
#include "blit/core/blend_tables.h"
#include "surface/surface_info.h"
#include "foundation/cpu_features.h"
#include "platform/fault_injection.h"
#include "blt_random_cases.h"
#include "reference_blend.h"
#include "test_surface.h"
#include "without_processor_features.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

std::uint32_t RandomParam(std::mt19937& rng) {
    static const int kEdges[] = {0, 1, 15, 16, 127, 128, 129, 239, 240, 254, 255};
    const std::uint32_t high = static_cast<std::uint32_t>(rng()) & 0xFFFFFF00u;
    if (Pick(rng, 0, 1) == 0) return high | static_cast<std::uint32_t>(kEdges[Pick(rng, 0, 10)]);
    return static_cast<std::uint32_t>(rng());
}

// Key pixels, near misses (one bit off) and opaque or clear alphas among
// random ones.
void PlantPixels(TestSurface& src, std::uint32_t packedKey, std::mt19937& rng) {
    const int bpp = BytesPerPixel(src.type());
    for (int y = 0; y < src.height(); ++y) {
        for (int x = 0; x < src.width(); ++x) {
            std::uint8_t* p = src.pixel(x, y);
            const int roll = Pick(rng, 0, 7);
            if (roll <= 1) {
                for (int i = 0; i < bpp; ++i) p[i] = static_cast<std::uint8_t>(packedKey >> (8 * i));
                if (roll == 1) p[Pick(rng, 0, bpp - 1)] ^= static_cast<std::uint8_t>(1u << Pick(rng, 0, 7));
            } else if (roll == 2 && (src.type() == T::ARGB8888 || src.type() == T::ABGR8888)) {
                p[3] = Pick(rng, 0, 1) ? 255 : 0;
            }
        }
    }
}

// Gives a quarter of the destination pixels a placement shows the colour of
// the source pixel that lands on them (their fourth byte kept), so that the
// equality tests are met often.
void PlantEqualColours(TestSurface& src, TestSurface& dst, const BltPlacement& placement, std::mt19937& rng) {
    const auto redFirst = [](T t) { return t == T::BGR888 || t == T::XBGR8888 || t == T::ABGR8888; };
    for (const reference::MappedPixel& m :
         reference::MapPlacement(dst.width(), dst.height(), src.width(), src.height(), placement)) {
        if (Pick(rng, 0, 3) != 0) continue;
        const std::uint8_t* s = src.pixel(m.srcX, m.srcY);
        std::uint8_t* d = dst.pixel(m.dstX, m.dstY);
        if (BytesPerPixel(src.type()) == 2 || src.type() == T::ARGB4565 || src.type() == T::ARGB4555) {
            d[0] = s[0], d[1] = s[1];  // the pairs join 16-bit words of one layout
        } else if (redFirst(src.type()) == redFirst(dst.type())) {
            d[0] = s[0], d[1] = s[1], d[2] = s[2];
        } else {
            d[0] = s[2], d[1] = s[1], d[2] = s[0];
        }
    }
}

bool RunCase(int kind, T srcType, T dstType, int seed, bool vector) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + kind * 131 + static_cast<int>(srcType) * 17 +
                                                static_cast<int>(dstType) + (vector ? 0 : 5)));
    TestSurface src(Pick(rng, 1, 40), Pick(rng, 1, 24), srcType, Pick(rng, 0, 7));
    TestSurface dst(Pick(rng, 1, 40), Pick(rng, 1, 24), dstType, Pick(rng, 0, 7));
    src.FillRandom(rng);
    dst.FillRandom(rng);
    const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
    src.info().SetColorKey(colorKey);
    PlantPixels(src, reference::PackKey(srcType, dstType, colorKey), rng);
    RandomPlacement random(rng, src.width(), src.height(), dst.width(), dst.height());
    PlantEqualColours(src, dst, random.placement, rng);
    const platform::DWORD params[2] = {RandomParam(rng), RandomParam(rng)};

    std::vector<std::uint8_t> expected = dst.bytes();
    const std::vector<std::uint8_t> sourceBefore = src.bytes();
    reference::BlendBlit(kind, ModelView(src, src.bytes()), ModelView(dst, expected), random.placement, colorKey,
                         params[0], params[1], vector);

    const BltResult result = dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &random.placement, params);
    if (result == BltResult::Ok && dst.bytes() == expected && src.bytes() == sourceBefore && !dst.info().IsLocked() &&
        !src.info().IsLocked()) {
        return true;
    }
    std::size_t at = 0;
    while (at < expected.size() && dst.bytes()[at] == expected[at]) ++at;
    const BltPlacement& p = random.placement;
    ADD_FAILURE() << "kind " << kind << " source " << static_cast<int>(srcType) << " destination "
                  << static_cast<int>(dstType) << " seed " << seed << (vector ? " vector" : " table") << ": result "
                  << static_cast<int>(result) << ", params " << std::hex << params[0] << " " << params[1] << std::dec
                  << "; first differing byte " << at << " of " << expected.size() << " (got "
                  << (at < expected.size() ? +dst.bytes()[at] : -1) << ", expected "
                  << (at < expected.size() ? +expected[at] : -1) << "); source " << src.width() << "x" << src.height()
                  << " destination " << dst.width() << "x" << dst.height() << " point "
                  << (p.DstPoint ? std::to_string(random.point.x) + "," + std::to_string(random.point.y) : "null")
                  << " size " << (p.DstSize ? std::to_string(random.size.cx) + "," + std::to_string(random.size.cy) : "null")
                  << " srcRect "
                  << (p.SrcRect ? std::to_string(random.srcRect.left) + "," + std::to_string(random.srcRect.top) + "," +
                                      std::to_string(random.srcRect.right) + "," + std::to_string(random.srcRect.bottom)
                                : "null")
                  << " clip "
                  << (p.ClipRect ? std::to_string(random.clipRect.left) + "," + std::to_string(random.clipRect.top) +
                                       "," + std::to_string(random.clipRect.right) + "," +
                                       std::to_string(random.clipRect.bottom)
                                 : "null")
                  << " base " << p.BasePoint;
    return false;
}

class BlendDifferential : public ::testing::Test {
protected:
    void SetUp() override { BuildBlendTables(); }
};

TEST_F(BlendDifferential, EveryBlendPairMatchesTheModel) {
    const int seeds = SeedsPerEntry();
    for (int kind : {10, 14, 15, 16, 17}) {
        for (T src : kEveryType) {
            for (T dst : kEveryType) {
                if (!reference::BlendSupported(kind, src, dst)) continue;
                for (int seed = 0; seed < seeds; ++seed) {
                    if (!RunCase(kind, src, dst, seed, true)) break;
                }
            }
        }
    }
}

TEST_F(BlendDifferential, TheTableLoopRunsWithoutTheProcessorFeature) {
    ASSERT_NE(CCpuFeatures::GetInstance()->GetCpuType() & CpuTypeMmx, 0) << "the vector routine is not reached";
    WithoutProcessorFeatures noFeatures;
    EXPECT_EQ(CCpuFeatures::GetInstance()->GetCpuType(), CpuTypeNoCpuid);
    const int seeds = SeedsPerEntry();
    for (int seed = 0; seed < seeds; ++seed) {
        if (!RunCase(14, T::XRGB8888, T::XRGB8888, seed, false)) break;
    }
}

TEST_F(BlendDifferential, TheNarrowerVectorFormsMatchTheModel) {
    const int seeds = SeedsPerEntry();
    for (blend_rows::VectorWidth width : {blend_rows::VectorWidth::None, blend_rows::VectorWidth::Sse2}) {
        if (width > blend_rows::WidestVectors()) continue;
        blend_rows::LimitVectors(width);
        for (int seed = 0; seed < seeds; ++seed) {
            if (!RunCase(10, T::ARGB8888, T::XRGB8888, seed, true) || !RunCase(10, T::ABGR8888, T::XBGR8888, seed, true) ||
                !RunCase(14, T::XRGB8888, T::XRGB8888, seed, true)) {
                ADD_FAILURE() << "vector width " << static_cast<int>(width);
                break;
            }
        }
    }
    blend_rows::LimitVectors(blend_rows::VectorWidth::Avx2);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
