// Every entry of the copy dispatch tables against the reference model:
// seeded random surfaces with padded pitches and guard bytes, key pixels and
// near misses, random placements; the whole buffers compared byte for byte.
// BLIT_DIFF_SEEDS raises the number of seeds per entry (default 40).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

#include "blit/core/blend_tables.h"
#include "blt_random_cases.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

// One seeded case; returns false (after reporting) on the first mismatch.
bool RunCase(int kind, T srcType, T dstType, int seed, const std::uint8_t* palette) {
    // The seed mixes seed, kind and both types, so each entry draws its own surfaces, and a
    // reported case can be rerun from those four values. For example, seed 1, kind 1 gives
    // 7919+131 plus the type terms.
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + kind * 131 + static_cast<int>(srcType) * 17 +
                                                static_cast<int>(dstType)));
    TestSurface src(Pick(rng, 1, 40), Pick(rng, 1, 40), srcType, Pick(rng, 0, 7));
    TestSurface dst(Pick(rng, 1, 40), Pick(rng, 1, 40), dstType, Pick(rng, 0, 7));
    src.FillRandom(rng);
    dst.FillRandom(rng);
    const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
    src.info().SetColorKey(colorKey);
    // Only kind 1 is keyed among the copy kinds, so planting matters only there.
    if (kind == 1) PlantKeys(src, reference::PackKey(srcType, dstType, colorKey), rng);
    RandomPlacement random(rng, src.width(), src.height(), dst.width(), dst.height());

    std::vector<std::uint8_t> expected = dst.bytes();
    const std::vector<std::uint8_t> sourceBefore = src.bytes();
    reference::Blit(kind, ModelView(src, src.bytes()), ModelView(dst, expected), random.placement, colorKey, palette);

    // Copy kinds take no parameter word.
    const BltResult result = dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &random.placement, nullptr);
    // Beyond the bytes matching, the source must be unchanged and both surfaces left unlocked.
    if (result != BltResult::Ok || dst.bytes() != expected || src.bytes() != sourceBefore ||
        dst.info().IsLocked() || src.info().IsLocked()) {
        // If the destination matches and the failure lies elsewhere, at reaches expected.size().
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
    // The palette comes from a fixed seed, so the index table is the same on every run. Both
    // tables must be built before any case blits.
    void SetUp() override {
        BuildBlendTables();
        std::mt19937 rng(99);
        std::vector<PaletteColour> palette(256);
        for (PaletteColour& c : palette) c = {static_cast<std::uint8_t>(rng()), static_cast<std::uint8_t>(rng()),
                                              static_cast<std::uint8_t>(rng())};
        FillPaletteIndexTable(palette.data(), 256);
    }
};

// Kind 0 entries are those for which the model has a copy step; kind 1 entries are the keyed pairs
// the model supports.
TEST_F(BltDifferential, EverySupportedCopyPairMatchesTheModel) {
    const int seeds = SeedsPerEntry();
    int entries = 0;
    for (int kind = 0; kind <= 1; ++kind) {
        for (T src : kEveryType) {
            for (T dst : kEveryType) {
                const bool supported =
                    kind == 0 ? reference::CopyStep(src, dst) != 0 : reference::KeyedCopySupported(src, dst);
                if (!supported) continue;
                ++entries;
                for (int seed = 0; seed < seeds; ++seed) {
                    // The first mismatch ends that entry's seeds, so one broken entry reports once
                    // rather than once per seed.
                    if (!RunCase(kind, src, dst, seed, PaletteIndexTableRGB555)) break;
                }
            }
        }
    }
    // Counting the entries catches a change in the model's support lists that would otherwise
    // silently drop or add pairs.
    EXPECT_EQ(entries, 85 + 26);  // the pairs both kinds serve
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
