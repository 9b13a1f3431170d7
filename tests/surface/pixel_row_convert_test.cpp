/*
 * Tests ConvertPixelRow and CanConvertPixelRow. A table of one-pixel conversions checks widening,
 * narrowing, alpha levels and byte order against a prefilled destination. A matrix over all
 * drawable types pins exactly which pairs are accepted. Refused pairs and non-positive counts must
 * return without writing. A three-pixel row checks that source and destination advance at their
 * own pixel widths.
 */
#include "surface/pixel_row_convert.h"

#include <gtest/gtest.h>

#include <vector>

namespace tobikumoGameSDK3rd {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct ConvertCase {
    const char* name;
    SurfaceType from;
    Bytes source;
    SurfaceType to;
    Bytes before;    // destination bytes before the call
    Bytes expected;  // and after it
};

TEST(ConvertPixelRow, ChannelRules) {
    // Bytes are listed in memory order, so 16-bit words are low byte first and 888 colours are
    // blue, green, red. Worked 888 to 565: (10 << 11) | (13 << 5) | 2 = 0x51A2, stored as A2 51;
    // to 555: (10 << 10) | (6 << 5) | 2 = 0x28C2. Widening shifts left, so 565 white gives 31 << 3
    // = 0xF8 and 63 << 2 = 0xFC. Alpha levels are the top four bits: 0x80 >> 4 = 8, 15 << 4 = 240,
    // and 0x1F keeps its low bits as 15.
    const ConvertCase cases[] = {
        {"565 white widens by shifting", SurfaceType::RGB565, {0xFF, 0xFF}, SurfaceType::RGB888, Bytes(3),
         {0xF8, 0xFC, 0xF8}},
        {"555 white, bit 15 ignored", SurfaceType::RGB555, {0xFF, 0x7F}, SurfaceType::RGB888, Bytes(3),
         {0xF8, 0xF8, 0xF8}},
        {"555 onto 555 keeps bit 15", SurfaceType::RGB555, {0xFF, 0xFF}, SurfaceType::RGB555, Bytes(2), {0xFF, 0xFF}},
        // B=0x12, G=0x34, R=0x56 -> red 10, green 13, blue 2
        {"888 to 565 drops low bits", SurfaceType::RGB888, {0x12, 0x34, 0x56}, SurfaceType::RGB565, Bytes(2),
         {0xA2, 0x51}},
        {"888 to 555", SurfaceType::RGB888, {0x12, 0x34, 0x56}, SurfaceType::RGB555, Bytes(2), {0xC2, 0x28}},
        {"no alpha to ARGB8888 is opaque", SurfaceType::RGB888, {1, 2, 3}, SurfaceType::ARGB8888, Bytes(4),
         {1, 2, 3, 255}},
        {"no alpha to ARGB4565 is level 15, byte 3 kept", SurfaceType::RGB555, {0, 0}, SurfaceType::ARGB4565,
         {9, 9, 9, 0x77}, {0, 0, 15, 0x77}},
        {"555 to ARGB4555 copies the word", SurfaceType::RGB555, {0x34, 0x92}, SurfaceType::ARGB4555, Bytes(4),
         {0x34, 0x92, 15, 0}},
        {"to XRGB8888 the fourth byte is 0", SurfaceType::RGB888, {1, 2, 3}, SurfaceType::XRGB8888,
         {9, 9, 9, 9}, {1, 2, 3, 0}},
        {"to ABGR8888 bytes swap", SurfaceType::ARGB8888, {1, 2, 3, 4}, SurfaceType::ABGR8888, Bytes(4),
         {3, 2, 1, 4}},
        {"alpha 0x80 becomes level 8", SurfaceType::ARGB8888, {0, 0, 0, 0x80}, SurfaceType::ARGB4565, Bytes(4),
         {0, 0, 8, 0}},
        {"level 15 reads as alpha 240", SurfaceType::ARGB4565, {0, 0, 15, 0}, SurfaceType::ARGB8888, Bytes(4),
         {0, 0, 0, 240}},
        {"level byte above 15 keeps its low bits", SurfaceType::ARGB4555, {0, 0, 0x1F, 0}, SurfaceType::ARGB8888,
         Bytes(4), {0, 0, 0, 240}},
        {"BGR888 read into RGB888", SurfaceType::BGR888, {1, 2, 3}, SurfaceType::RGB888, Bytes(3), {3, 2, 1}},
        {"XBGR8888 read, X ignored", SurfaceType::XBGR8888, {1, 2, 3, 99}, SurfaceType::ARGB8888, Bytes(4),
         {3, 2, 1, 255}},
    };
    for (const ConvertCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from c.before shows which destination bytes the conversion leaves alone, such
        // as byte 3 in the ARGB4565 case.
        Bytes out = c.before;
        // A return of 0 means the pair was converted; refused pairs return 1.
        EXPECT_EQ(ConvertPixelRow(c.source.data(), c.from, out.data(), c.to, 1), 0);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ConvertPixelRow, SupportsFileLayoutsToEveryFormatAndEveryFormatToFileLayouts) {
    const SurfaceType drawable[] = {SurfaceType::RGB565,   SurfaceType::RGB555,   SurfaceType::RGB888,
                                    SurfaceType::BGR888,   SurfaceType::XRGB8888, SurfaceType::XBGR8888,
                                    SurfaceType::ARGB4565, SurfaceType::ARGB4555, SurfaceType::ARGB8888,
                                    SurfaceType::ABGR8888};
    const SurfaceType others[] = {SurfaceType::None, SurfaceType::Error, SurfaceType::Unknown, SurfaceType::PAL8,
                                  static_cast<SurfaceType>(9)};
    auto isFileLayout = [](SurfaceType t) {
        return t == SurfaceType::RGB555 || t == SurfaceType::RGB888 || t == SurfaceType::ARGB8888;
    };
    for (SurfaceType from : drawable) {
        for (SurfaceType to : drawable) {
            // ABGR8888 is never accepted as a source. Any other pair is accepted when the source
            // is RGB555, RGB888 or ARGB8888, or the destination is RGB888 or ARGB8888. So RGB565
            // to RGB555 is refused while RGB565 to RGB888 is accepted.
            const bool expected = from != SurfaceType::ABGR8888 &&
                                  (isFileLayout(from) || to == SurfaceType::RGB888 || to == SurfaceType::ARGB8888);
            EXPECT_EQ(CanConvertPixelRow(from, to), expected) << ToCode(from) << " -> " << ToCode(to);
        }
        // Every non-drawable value, including one cast from a raw integer, is refused on either
        // side.
        for (SurfaceType other : others) {
            EXPECT_FALSE(CanConvertPixelRow(from, other));
            EXPECT_FALSE(CanConvertPixelRow(other, from));
        }
    }
}

TEST(ConvertPixelRow, RefusedPairsAndEmptyRowsWriteNothing) {
    Bytes source = {0xFF, 0xFF, 0xFF, 0xFF};
    Bytes out = {7, 7, 7, 7};
    // Both pairs fail the rule checked above and return 1. A zero or negative count returns 0, as
    // an empty success. None of the four calls may change out.
    EXPECT_EQ(ConvertPixelRow(source.data(), SurfaceType::RGB565, out.data(), SurfaceType::RGB555, 1), 1);
    EXPECT_EQ(ConvertPixelRow(source.data(), SurfaceType::ABGR8888, out.data(), SurfaceType::ARGB8888, 1), 1);
    EXPECT_EQ(ConvertPixelRow(source.data(), SurfaceType::RGB888, out.data(), SurfaceType::ARGB8888, 0), 0);
    EXPECT_EQ(ConvertPixelRow(source.data(), SurfaceType::RGB888, out.data(), SurfaceType::ARGB8888, -3), 0);
    EXPECT_EQ(out, (Bytes{7, 7, 7, 7}));
}

TEST(ConvertPixelRow, WalksTheWholeRowAtEachFormatsWidth) {
    const Bytes source = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // three RGB888 pixels
    // The 0xEE fill shows that every destination byte was written, including each zero fourth
    // byte; pixel i is read at byte 3*i and written at byte 4*i.
    Bytes out(12, 0xEE);
    ASSERT_EQ(ConvertPixelRow(source.data(), SurfaceType::RGB888, out.data(), SurfaceType::XBGR8888, 3), 0);
    EXPECT_EQ(out, (Bytes{3, 2, 1, 0, 6, 5, 4, 0, 9, 8, 7, 0}));
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
