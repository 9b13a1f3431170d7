// The saturating blits through CSurfaceInfo::GeneralBlt: one-pixel cases
// that pin what each family of pairs does to colour, alpha and the bytes
// beside the colour, and the row forms (two-pixel words, whole-row kernels)
// at every width and start column against the reference model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>

#include "blit/addsub/blt_addsub.h"
#include "blit/core/blend_tables.h"
#include "blt_random_cases.h"
#include "surface/surface_info.h"
#include "reference_addsub.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

// One 1x1 blit case. src and dst hold the pixel's bytes in a word, and only the pixel type's byte
// count of that word is used. param reaches GeneralBlt by address. colorKey is set on the source.
struct OnePixel {
    const char* name;
    int kind;
    T srcType;
    std::uint32_t src;
    T dstType;
    std::uint32_t dst;
    std::uint32_t param;
    std::uint32_t colorKey;
    std::uint32_t want;  // the destination pixel's bytes afterwards
};

// Builds 1x1 surfaces of both types, loads the case's pixels, sets the key and blits with an empty
// placement. It checks that GeneralBlt returns Ok, then returns the destination pixel's bytes.
std::uint32_t BlitOnePixel(const OnePixel& c) {
    TestSurface src(1, 1, c.srcType), dst(1, 1, c.dstType);
    // Copying BytesPerPixel bytes from the start of the word takes its low-order bytes on a
    // little-endian host. So an RGB565 case only uses the low 16 bits of src.
    std::memcpy(src.pixel(0, 0), &c.src, static_cast<std::size_t>(BytesPerPixel(c.srcType)));
    std::memcpy(dst.pixel(0, 0), &c.dst, static_cast<std::size_t>(BytesPerPixel(c.dstType)));
    src.info().SetColorKey(c.colorKey);
    const BltPlacement placement{};
    EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(c.kind), &src.info(), &placement, &c.param), BltResult::Ok)
        << c.name;
    // Starting from zero means the bytes beyond a 2- or 3-byte pixel read back as zero. That is
    // why want has clear high bytes for those types.
    std::uint32_t out = 0;
    std::memcpy(&out, dst.pixel(0, 0), static_cast<std::size_t>(BytesPerPixel(c.dstType)));
    return out;
}

TEST(BltAddSub, OnePixelCases) {
    BuildBlendTables();
    // The expected words follow from saturating per channel and wrapping on the bytes outside the
    // colour. For example, in the XRGB add byte 3 is 0xC8+0x64=0x12C, which keeps 0x2C, while
    // 0x80+0x80 saturates to 0xFF. In the subtract, 0x64-0xC8 wraps to 0x9C and 0x80-0x80 gives 0.
    // In the last case, 0x0780 has green 60, and at rate 128 (level 8) it becomes 60*8/15=32, or
    // 0x0400. That equals the packed key of 0x008000, yet it is still added.
    const OnePixel cases[] = {
        // Bytes beside the colour.
        {"XRGB onto XRGB: byte 3 wraps in the add", 2, T::XRGB8888, 0xC8808080, T::XRGB8888, 0x64808080, 0, 0, 0x2CFFFFFF},
        {"XRGB onto XRGB: byte 3 wraps in the subtract", 3, T::XRGB8888, 0xC8808080, T::XRGB8888, 0x64808080, 0, 0, 0x9C000000},
        {"ARGB onto XRGB: byte 3 stays", 2, T::ARGB8888, 0xFF010203, T::XRGB8888, 0x77000000, 0, 0, 0x77010203},
        {"XRGB onto XRGB at a rate: byte 3 stays", 6, T::XRGB8888, 0xFFFFFFFF, T::XRGB8888, 0x77000000, 255, 0, 0x77FFFFFF},
        {"RGB555 onto itself: bit 15 is the exclusive or", 2, T::RGB555, 0x8001, T::RGB555, 0x8001, 0, 0, 0x0002},
        {"ARGB4555 onto RGB555: bit 15 stays", 2, T::ARGB4555, 0x000F8001, T::RGB555, 0x8001, 0, 0, 0x8002},
        // Weighting by the source's alpha.
        {"ARGB4565 level 15 adds the whole colour", 2, T::ARGB4565, 0x000F0841, T::RGB565, 0x1000, 0, 0, 0x1841},
        {"ARGB4565 level 0 adds nothing", 2, T::ARGB4565, 0x0000FFFF, T::RGB565, 0x1234, 0, 0, 0x1234},
        {"ARGB4565 level 8 halves red 31 to 16", 2, T::ARGB4565, 0x0008F800, T::RGB565, 0, 0, 0, 0x8000},
        {"only the low four bits of byte 2 are the level", 2, T::ARGB4565, 0x00F8F800, T::RGB565, 0, 0, 0, 0x8000},
        {"ARGB alpha 128 adds 128 of 255", 2, T::ARGB8888, 0x80FFFFFF, T::RGB888, 0x000000, 0, 0, 0x808080},
        {"ABGR onto XBGR: pure red lowers only red", 3, T::ABGR8888, 0xFF0000FF, T::XBGR8888, 0x55808080, 0, 0, 0x55808000},
        // Alpha destinations.
        {"ARGB onto ARGB: source alpha ignored, destination opaque", 2, T::ARGB8888, 0x00000000, T::ARGB8888, 0x10203040, 0, 0, 0xFF203040},
        {"ARGB4565 onto itself: the level and byte 3 stay", 2, T::ARGB4565, 0x00000821, T::ARGB4565, 0xAB050000, 0, 0, 0xAB050821},
        {"RGB888 onto ABGR: channels meet by name", 2, T::RGB888, 0x400000, T::ABGR8888, 0x00000000, 0, 0, 0xFF000040},
        // Rates.
        {"rate 0 leaves the destination", 6, T::RGB888, 0xFFFFFF, T::RGB888, 0x102030, 0, 0, 0x102030},
        {"only the rate word's low byte counts", 6, T::XRGB8888, 0x00FFFFFF, T::XRGB8888, 0, 0x180, 0, 0x00808080},
        {"rates below 16 add nothing on 16 bits", 6, T::RGB565, 0xFFFF, T::RGB565, 0, 15, 0, 0},
        {"but do on bytes", 6, T::XRGB8888, 0x00FFFFFF, T::XRGB8888, 0, 15, 0, 0x000F0F0F},
        {"rate 128 is level 8 on RGB555", 6, T::RGB555, 0x7C00, T::RGB555, 0, 128, 0, 0x4000},
        {"level 15 at rate 128 becomes level 7", 6, T::ARGB4565, 0x000FF800, T::RGB565, 0, 128, 0, 0x7000},
        {"rate times alpha in two table steps", 7, T::ARGB8888, 0x80FFFFFF, T::RGB888, 0xFFFFFF, 128, 0, 0xBFBFBF},
        // An alpha format onto itself is scaled by the rate too.
        {"ARGB onto ARGB at rate 0 adds nothing", 6, T::ARGB8888, 0xFFFFFFFF, T::ARGB8888, 0x00102030, 0, 0, 0xFF102030},
        {"ARGB onto ARGB at rate 128", 6, T::ARGB8888, 0x00FFFFFF, T::ARGB8888, 0x00000000, 128, 0, 0xFF808080},
        {"ARGB4555 onto itself at rate 128", 7, T::ARGB4555, 0x000F7FFF, T::ARGB4555, 0x00037FFF, 128, 0, 0x00033DEF},
        {"ABGR onto ABGR keyed at rate 255 is the keyed add", 8, T::ABGR8888, 0x00010203, T::ABGR8888, 0x00010101, 255, 0, 0xFF020304},
        // Keys: compared on the stored source pixel, before any weighting.
        {"RGB565 key 0x00FF00 skips 0x07E0", 4, T::RGB565, 0x07E0, T::RGB565, 0x0001, 0, 0x0000FF00, 0x0001},
        {"and adds 0x07E1", 4, T::RGB565, 0x07E1, T::RGB565, 0x0001, 0, 0x0000FF00, 0x07E2},
        {"key 0x00FC00 packs to the same RGB565 key", 5, T::RGB565, 0x07E0, T::RGB565, 0xFFFF, 0, 0x0000FC00, 0xFFFF},
        {"an XRGB key colour with byte 3 set is no key", 4, T::XRGB8888, 0xFF00FF00, T::XRGB8888, 0x01000000, 0, 0x0000FF00, 0x0000FF00},
        {"an ARGB4565 key colour at any level is skipped", 4, T::ARGB4565, 0x000907E0, T::RGB565, 0x0001, 0, 0x0000FF00, 0x0001},
        {"an ARGB key colour at any alpha is skipped", 9, T::ARGB8888, 0x1200FF00, T::ARGB8888, 0x00000001, 255, 0x0000FF00, 0x00000001},
        {"a pixel faded into the key is not skipped", 8, T::RGB565, 0x0780, T::RGB565, 0, 128, 0x00008000, 0x0400},
    };
    // Each case runs on fresh surfaces, so no case depends on another's result.
    for (const OnePixel& c : cases) EXPECT_EQ(BlitOnePixel(c), c.want) << c.name << " (kind " << c.kind << ")";
}

// The row forms leave exactly what one pixel at a time leaves: every width
// up to 19 (word and kernel blocks with every tail), both parities of the
// destination's and the source's start column, keys planted in the rows.
TEST(BltAddSub, RowFormsAtEveryWidthAndStartColumn) {
    // The blend tables must exist before any weighted kind runs.
    BuildBlendTables();
    struct Pair {
        T src, dst;
    };
    // The pairs cover both 16-bit layouts, both 32-bit byte orders, and alpha sources onto their X
    // counterparts. A pair a kind does not serve is skipped, not counted as a failure.
    const Pair pairs[] = {{T::RGB565, T::RGB565}, {T::RGB555, T::RGB555}, {T::XRGB8888, T::XRGB8888},
                          {T::XBGR8888, T::XBGR8888}, {T::ARGB8888, T::XRGB8888}, {T::ABGR8888, T::XBGR8888}};
    // A fixed seed makes every failing width and column reproducible.
    std::mt19937 rng(12);
    for (int kind = 2; kind <= 9; ++kind) {
        for (const Pair& pair : pairs) {
            if (!reference::AddSubSupported(kind, pair.src, pair.dst)) continue;
            for (int width = 1; width <= 19; ++width) {
                for (int dstX = 0; dstX <= 1; ++dstX) {
                    for (int srcX = 0; srcX <= 1; ++srcX) {
                        // With width+2 columns, a rect starting at column 0 or 1 always fits and
                        // leaves at least one column untouched on the right. That column must
                        // still match the model. Two rows make the blit step from one row to the
                        // next.
                        TestSurface src(width + 2, 2, pair.src, 3), dst(width + 2, 2, pair.dst, 1);
                        src.FillRandom(rng);
                        dst.FillRandom(rng);
                        const std::uint32_t colorKey = rng();
                        src.info().SetColorKey(colorKey);
                        // Keys are planted for every kind, keyed or not. The unkeyed kinds must
                        // then blend key pixels like any other pixel.
                        PlantKeys(src, reference::PackKey(pair.src, pair.dst, colorKey), rng);
                        // Only the low byte is drawn here. Rates with high bytes set are covered
                        // by the single-pixel cases.
                        const std::uint32_t param = rng() & 0xFF;
                        const POINT point{dstX, 0};
                        const RECT srcRect{srcX, 0, srcX + width, 2};
                        BltPlacement placement;
                        placement.DstPoint = &point;
                        placement.SrcRect = &srcRect;
                        // The model works on a copy of the destination's bytes. The comparison
                        // therefore covers the whole buffer, including padding and the rows'
                        // unblitted columns.
                        std::vector<std::uint8_t> expected = dst.bytes();
                        reference::AddSubBlit(kind, ModelView(src, src.bytes()), ModelView(dst, expected), placement,
                                              colorKey, param);
                        // The result code is not checked here; only the bytes are compared.
                        dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &placement, &param);
                        ASSERT_EQ(dst.bytes(), expected) << "kind " << kind << " source " << static_cast<int>(pair.src)
                                                         << " width " << width << " at " << dstX << " from " << srcX;
                    }
                }
            }
        }
    }
}

// The destination point at column 9 puts the whole blit outside the 4-wide destination, so nothing
// is visible.
TEST(BltAddSub, NothingVisibleReturnsOneFromTheLoopAndZeroFromGeneralBlt) {
    TestSurface src(4, 4, T::RGB565), dst(4, 4, T::RGB565);
    const std::vector<std::uint8_t> before = dst.bytes();
    const POINT away{9, 0};
    BltPlacement placement;
    placement.DstPoint = &away;
    // Called directly, the templates report 1 for a fully clipped blit, whereas GeneralBlt maps
    // that to Ok for every kind.
    EXPECT_EQ((BltAdd<PixelRGB565, PixelRGB565>(src.info(), dst.info(), &placement)), 1);
    EXPECT_EQ((BltSubtractRateKeyed<PixelRGB565, PixelRGB565>(src.info(), dst.info(), RateKeyParam{255, 0}, &placement)),
              1);
    // Kinds 6 to 9 read a parameter through the pointer, so every kind is given a valid rate.
    const DWORD rate = 255;
    for (int kind = 2; kind <= 9; ++kind) {
        EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), &placement, &rate), BltResult::Ok);
    }
    // A clipped blit must not touch the destination.
    EXPECT_EQ(dst.bytes(), before);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
