// Every entry of the saturating kinds' dispatch tables (kinds 2 to 9)
// against the reference model: seeded random surfaces with padded pitches
// and guard bytes (stray alpha-level bits, bit 15 of RGB555 and X bytes
// included), key pixels and near misses, rates at the fade-level edges and
// parameter words with high bytes set, random placements; the whole buffers
// compared byte for byte. BLIT_DIFF_SEEDS raises the seeds per entry.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "blit/core/blend_tables.h"
#include "blt_random_cases.h"
#include "surface/surface_info.h"
#include "reference_addsub.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

// Rates where the 16-bit fade level changes or the tables' edges lie, and
// any other; now and then with the parameter word's upper bytes set.
std::uint32_t RandomParam(std::mt19937& rng) {
    static const std::uint32_t kRates[] = {0, 1, 15, 16, 127, 128, 239, 240, 254, 255};
    std::uint32_t rate = Pick(rng, 0, 2) == 0 ? rng() & 0xFF : kRates[Pick(rng, 0, 9)];
    if (Pick(rng, 0, 3) == 0) rate |= rng() & 0xFFFFFF00u;
    return rate;
}

bool RunCase(int kind, T srcType, T dstType, int seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + kind * 131 + static_cast<int>(srcType) * 17 +
                                                static_cast<int>(dstType)));
    TestSurface src(Pick(rng, 1, 40), Pick(rng, 1, 40), srcType, Pick(rng, 0, 7));
    TestSurface dst(Pick(rng, 1, 40), Pick(rng, 1, 40), dstType, Pick(rng, 0, 7));
    src.FillRandom(rng);
    dst.FillRandom(rng);
    const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
    src.info().SetColorKey(colorKey);
    const bool keyed = kind == 4 || kind == 5 || kind == 8 || kind == 9;
    if (keyed) PlantKeys(src, reference::PackKey(srcType, dstType, colorKey), rng);
    const std::uint32_t param = RandomParam(rng);
    RandomPlacement random(rng, src.width(), src.height(), dst.width(), dst.height());

    std::vector<std::uint8_t> expected = dst.bytes();
    const std::vector<std::uint8_t> sourceBefore = src.bytes();
    reference::AddSubBlit(kind, ModelView(src, src.bytes()), ModelView(dst, expected), random.placement, colorKey,
                          param);

    const BltResult result = dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &random.placement, &param);
    if (result != BltResult::Ok || dst.bytes() != expected || src.bytes() != sourceBefore ||
        dst.info().IsLocked() || src.info().IsLocked()) {
        std::size_t at = 0;
        while (at < expected.size() && dst.bytes()[at] == expected[at]) ++at;
        ADD_FAILURE() << Describe(kind, srcType, dstType, seed) << " param " << param << ": result "
                      << static_cast<int>(result) << ", first differing byte " << at << " of " << expected.size()
                      << Dump(random, src, dst, expected, at);
        return false;
    }
    return true;
}

TEST(BltAddSubDifferential, EverySupportedPairOfKindsTwoToNineMatchesTheModel) {
    BuildBlendTables();
    const int seeds = SeedsPerEntry();
    int entries = 0;
    for (int kind = 2; kind <= 9; ++kind) {
        for (T src : kEveryType) {
            for (T dst : kEveryType) {
                if (!reference::AddSubSupported(kind, src, dst)) continue;
                ++entries;
                for (int seed = 0; seed < seeds; ++seed) {
                    if (!RunCase(kind, src, dst, seed)) break;
                }
            }
        }
    }
    EXPECT_EQ(entries, 6 * 26 + 2 * 9);  // the pairs the kinds serve
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
