// CSurfaceInfo::GeneralEffect: refusals, the cases worth a name, and every
// kind on every format against the reference model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blit/core/blend_tables.h"
#include "foundation/ktl/exception.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using platform::DWORD;
using T = SurfaceType;

class SurfaceEffects : public ::testing::Test {
protected:
    // BuildBlendTables runs once before the suite's first test; the fade test below zeroes
    // MulTable and then restores it, relying on this build.
    static void SetUpTestSuite() { BuildBlendTables(); }
};

// Takes the kind as an int so tests can pass values outside EffectKind, such as 6 and -1, and
// returns GeneralEffect's code unchanged.
int Effect(TestSurface& s, int kind, const RECT* rect, const void* param) {
    return s.info().GeneralEffect(static_cast<EffectKind>(kind), rect, param);
}

// A refusal returns 1 and writes nothing. The refused cases are unknown kinds, kinds 1, 2, 3 and 5
// with a null parameter, and mosaic with a block of 0 or of -3 stored in a DWORD.
TEST_F(SurfaceEffects, RefusedKindsParametersAndLocks) {
    TestSurface s(4, 4, T::RGB565);
    const std::vector<std::uint8_t> before = s.bytes();
    const DWORD zero = 0, negative = static_cast<DWORD>(-3), two = 2;
    EXPECT_EQ(Effect(s, 6, nullptr, &two), 1);
    EXPECT_EQ(Effect(s, -1, nullptr, &two), 1);
    for (int kind : {1, 2, 3, 5}) EXPECT_EQ(Effect(s, kind, nullptr, nullptr), 1) << kind;
    EXPECT_EQ(Effect(s, 5, nullptr, &zero), 1);
    EXPECT_EQ(Effect(s, 5, nullptr, &negative), 1);
    // One comparison after all the refusals shows that none of them wrote a pixel.
    EXPECT_EQ(s.bytes(), before);

    // Fill and negative never read the parameter.
    EXPECT_EQ(Effect(s, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Effect(s, 4, nullptr, nullptr), 0);

    // A released surface is refused even for negative, which needs no parameter.
    TestSurface invalid(4, 4, T::RGB565);
    invalid.info().ReleaseSurface();
    EXPECT_EQ(Effect(invalid, 4, nullptr, nullptr), 1);

    // When the caller already holds the lock, GeneralEffect throws instead of returning a code and
    // leaves the caller's lock in place. The Unlock at the end returns the surface to unlocked.
    ASSERT_EQ(s.info().Lock(), 0);
    EXPECT_THROW(Effect(s, 4, nullptr, nullptr), KTL::CRuntimeException);
    EXPECT_TRUE(s.info().IsLocked());  // the caller's lock stays
    s.info().Unlock();
}

TEST_F(SurfaceEffects, FormatsWithoutARoutineAndEmptyRectanglesChangeNothing) {
    const DWORD rate = 7;
    // Type codes with no effect routine return 0 for every kind. The rate of 7 keeps the parameter
    // checks from refusing first. Bytes stay unchanged and no lock is left behind.
    for (int code : {2, 9, 1, 42}) {
        TestSurface s(4, 4, static_cast<T>(code));
        const std::vector<std::uint8_t> before = s.bytes();
        for (int kind = 0; kind <= 5; ++kind) EXPECT_EQ(Effect(s, kind, nullptr, &rate), 0) << code;
        EXPECT_EQ(s.bytes(), before);
        EXPECT_FALSE(s.info().IsLocked());
    }
    TestSurface s(640, 2, T::RGB565);
    const std::vector<std::uint8_t> before = s.bytes();
    // Left 700 lies past the 640-pixel width, so clamping leaves left above right. The inverted
    // rectangle is empty in the same way, and both succeed without writing.
    const RECT outside{700, 0, 800, 10};
    const RECT inverted{5, 1, 3, 2};
    EXPECT_EQ(Effect(s, 4, &outside, nullptr), 0);
    EXPECT_EQ(Effect(s, 4, &inverted, nullptr), 0);
    EXPECT_EQ(s.bytes(), before);
}

TEST_F(SurfaceEffects, NamedCases) {
    struct Case {
        const char* name;
        T type;
        int kind;
        DWORD value;  // fill colour or parameter
        std::vector<std::uint8_t> pixel, expected;
    };
    // Bytes are listed in memory order, so RGB565 0x4208 is {0x08, 0x42}. Fading white by 64 turns
    // red 31 into 8, green 63 into 16 and blue 31 into 8. For the ARGB4565 fill, alpha 0x80
    // becomes level 8 in byte 2, while byte 3 stays 0x77. Adding 0x080808 to RGB555 0x8000 puts 1
    // in each five-bit field, giving 0x8421.
    const Case cases[] = {
        {"fill RGB565 white", T::RGB565, 0, 0x00FFFFFF, {0x12, 0x34}, {0xFF, 0xFF}},
        {"fill ARGB4565 keeps byte 3", T::ARGB4565, 0, 0x80FF0000, {1, 2, 3, 0x77}, {0x00, 0xF8, 0x08, 0x77}},
        {"fade 64 RGB565", T::RGB565, 1, 64, {0xFF, 0xFF}, {0x08, 0x42}},
        {"fade 64 RGB888", T::RGB888, 1, 64, {255, 255, 255}, {64, 64, 64}},
        {"fade 64 ARGB8888 dims the alpha only", T::ARGB8888, 1, 64, {1, 2, 3, 255}, {1, 2, 3, 64}},
        {"fade 255 RGB565 unchanged", T::RGB565, 1, 255, {0x34, 0x12}, {0x34, 0x12}},
        {"fade 0 XRGB8888 black, X cleared", T::XRGB8888, 1, 0, {9, 9, 9, 9}, {0, 0, 0, 0}},
        {"fade 0 ARGB4565 transparent", T::ARGB4565, 1, 0, {1, 2, 15, 5}, {1, 2, 0, 5}},
        {"fade ARGB4565 stray level bit", T::ARGB4565, 1, 255, {1, 2, 0x1F, 5}, {1, 2, 15, 5}},
        {"add white RGB565", T::RGB565, 2, 0x00FFFFFF, {0x21, 0x08}, {0xFF, 0xFF}},
        {"subtract white RGB565", T::RGB565, 3, 0x00FFFFFF, {0xFF, 0xFF}, {0, 0}},
        {"add below the field's step", T::RGB565, 2, 0x00000008, {0x1F, 0x00}, {0x1F, 0x00}},
        {"add 7 does nothing to RGB565", T::RGB565, 2, 0x00000007, {0x00, 0x00}, {0x00, 0x00}},
        {"add onto ARGB8888 is opaque", T::ARGB8888, 2, 0x00010203, {0, 0, 0, 9}, {3, 2, 1, 255}},
        {"subtract onto ARGB4565 keeps the level", T::ARGB4565, 3, 0x00FFFFFF, {0xFF, 0xFF, 3, 4}, {0, 0, 3, 4}},
        {"add onto RGB555 keeps bit 15", T::RGB555, 2, 0x00080808, {0x00, 0x80}, {0x21, 0x84}},
        {"add onto XRGB8888 keeps X", T::XRGB8888, 2, 0x00FF0000, {1, 2, 3, 0x44}, {1, 2, 255, 0x44}},
        {"negative RGB555 keeps bit 15", T::RGB555, 4, 0, {0x00, 0x80}, {0xFF, 0xFF}},
        {"negative ARGB4565 level 15", T::ARGB4565, 4, 0, {0, 0, 3, 8}, {0xFF, 0xFF, 15, 8}},
        {"negative ARGB8888 opaque", T::ARGB8888, 4, 0, {0x10, 0x20, 0x30, 0x40}, {0xEF, 0xDF, 0xCF, 0xFF}},
        {"negative XRGB8888 keeps X", T::XRGB8888, 4, 0, {0x10, 0x20, 0x30, 0x40}, {0xEF, 0xDF, 0xCF, 0x40}},
    };
    for (const Case& c : cases) {
        TestSurface s(1, 1, c.type);
        std::memcpy(s.pixel(0, 0), c.pixel.data(), c.pixel.size());
        // One value serves as both the fill colour and the parameter, so each case needs only one
        // field.
        s.info().SetFillColor(c.value);
        EXPECT_EQ(Effect(s, c.kind, nullptr, &c.value), 0) << c.name;
        // Only the pixel's own bytes are compared.
        EXPECT_EQ(std::vector<std::uint8_t>(s.pixel(0, 0), s.pixel(0, 0) + c.expected.size()), c.expected) << c.name;
    }
}

TEST_F(SurfaceEffects, FadeBeforeTheTablesAreBuiltGivesBlackOnEveryRowLength) {
    // The tables start all zero; the vector rows must give what the table gives.
    std::vector<std::uint8_t> saved(&MulTable[0][0], &MulTable[0][0] + sizeof MulTable);
    // MulTable is zeroed, so any fade path that reads the table gives black. The width of 37 makes
    // rows that are not whole vector blocks. Black in every byte, X included, shows that the
    // vector path matches the table path.
    std::memset(MulTable, 0, sizeof MulTable);
    TestSurface s(37, 2, T::XRGB8888);
    std::mt19937 rng(4);
    s.FillRandom(rng);
    const DWORD rate = 200;
    Effect(s, 1, nullptr, &rate);
    // The table is restored before the assertions, so a failure cannot leave MulTable zeroed for
    // later tests.
    std::memcpy(MulTable, saved.data(), saved.size());
    for (int x = 0; x < 37; ++x) {
        for (int i = 0; i < 4; ++i) ASSERT_EQ(s.pixel(x, 1)[i], 0) << x;
    }
}

TEST_F(SurfaceEffects, MosaicBlocksAreCutAtTheRectangleEdges) {
    TestSurface s(3, 3, T::RGB565);
    for (int i = 0; i < 9; ++i) {
        const std::uint16_t v = static_cast<std::uint16_t>(i + 1);
        std::memcpy(s.pixel(i % 3, i / 3), &v, 2);
    }
    const DWORD n = 2;
    // With blocks of 2, each block takes its top-left pixel, and blocks are cut at the edges.
    // Column 2 keeps 3 in rows 0 and 1, row 2 takes 7 across columns 0 and 1, and the corner keeps
    // 9.
    ASSERT_EQ(Effect(s, 5, nullptr, &n), 0);
    const std::uint16_t expected[9] = {1, 1, 3, 1, 1, 3, 7, 7, 9};
    for (int i = 0; i < 9; ++i) {
        std::uint16_t v;
        std::memcpy(&v, s.pixel(i % 3, i / 3), 2);
        EXPECT_EQ(v, expected[i]) << i;
    }
    const DWORD huge = 0x7FFFFFFF;  // one block over everything; no edge may wrap
    // A single block covers the whole surface, so the far corner (2, 2) must take the top-left
    // value 1.
    ASSERT_EQ(Effect(s, 5, nullptr, &huge), 0);
    std::uint16_t last;
    std::memcpy(&last, s.pixel(2, 2), 2);
    EXPECT_EQ(last, 1);
}

TEST_F(SurfaceEffects, EveryKindOnEveryFormatMatchesTheModel) {
    const T types[] = {T::RGB565, T::RGB555, T::RGB888, T::BGR888, T::XRGB8888,
                       T::XBGR8888, T::ARGB4565, T::ARGB4555, T::ARGB8888, T::ABGR8888};
    std::mt19937 rng(2024);
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    for (T type : types) {
        for (int kind = 0; kind <= 5; ++kind) {
            for (int seed = 0; seed < 30; ++seed) {
                // Random widths up to 90 and paddings up to 7 give row lengths and pitches that do
                // not line up with any block size.
                TestSurface s(pick(1, 90), pick(1, 30), type, pick(0, 7));  // rows past every vector block
                s.FillRandom(rng);
                DWORD value = rng();
                // Mosaic takes a small block size from 1 to 9 because 0 would be refused.
                if (kind == 5) value = static_cast<DWORD>(pick(1, 9));
                s.info().SetFillColor(value);
                // Coordinates from -5 to 45 produce rectangles that are partly outside, wholly
                // outside or inverted. One case in four passes null for the whole surface.
                RECT rect{pick(-5, 40), pick(-5, 30), pick(-5, 45), pick(-5, 35)};
                const RECT* r = pick(0, 3) == 0 ? nullptr : &rect;
                std::vector<std::uint8_t> expected = s.bytes();
                // The model's view starts past the guard bytes. Comparing all the bytes afterwards
                // also checks that the guards stayed untouched.
                reference::Effect(kind, {expected.data() + TestSurface::kGuard, s.pitch(), s.width(), s.height(), type},
                                  r, value);
                ASSERT_EQ(Effect(s, kind, r, &value), 0);
                ASSERT_EQ(s.bytes(), expected) << "kind " << kind << " type " << static_cast<int>(type) << " seed "
                                               << seed;
            }
        }
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
