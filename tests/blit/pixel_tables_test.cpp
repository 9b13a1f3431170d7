// The pixel classes' packing and every entry of the lookup tables.
#include <gtest/gtest.h>

#include "blit/core/blend_tables.h"
#include "blit/core/pixel_classes.h"

namespace tobikumoGameSDK3rd {
namespace {

// Each case packs by truncation: (8, 4, 8) keeps the top 5, 6 and 5 bits of its channels, giving
// fields 1, 1, 1, which is 0x0821 in RGB565, while (7, 3, 7) drops below every step and packs to
// 0.
TEST(PixelClasses, PackingTruncatesAndSetsTheBytesBesideTheColour) {
    struct Case {
        const char* name;
        DWORD value, expected;
    };
    // The pixel is taken by value, so each case starts from a value-initialised pixel. The packed
    // word is widened to DWORD so that 16-, 24- and 32-bit classes compare alike.
    const auto rgb = [](auto px, int r, int g, int b) {
        px.SetRGB(static_cast<BYTE>(r), static_cast<BYTE>(g), static_cast<BYTE>(b));
        return static_cast<DWORD>(px.value);
    };
    // The level sits in the low four bits of byte 2. The expectations match the alpha shifted
    // right by four: 255 gives level 15 and 15 gives level 0. Byte 3 (0xAA or 0x00) and the colour
    // word 0xF800 are expected to come through unchanged.
    PixelARGB4565 level;
    level.value = 0xAA05F800;
    level.SetAlpha(255);
    PixelARGB4565 levelLow;
    levelLow.value = 0x0009F800;
    levelLow.SetAlpha(15);
    // Byte 3 starts at 0xFF so that the case can show SetRGB clearing it.
    PixelXRGB8888 x;
    x.value = 0xFF000000;
    x.SetRGB(1, 2, 3);
    const Case cases[] = {
        {"RGB565 white", rgb(PixelRGB565{}, 255, 255, 255), 0xFFFF},
        {"RGB565 lowest bits", rgb(PixelRGB565{}, 8, 4, 8), 0x0821},
        {"RGB565 below every step", rgb(PixelRGB565{}, 7, 3, 7), 0},
        {"RGB555 white", rgb(PixelRGB555{}, 255, 255, 255), 0x7FFF},
        {"RGB555 lowest bits", rgb(PixelRGB555{}, 8, 8, 8), 0x0421},
        {"RGB888 bytes B, G, R", rgb(PixelRGB888{}, 1, 2, 3), 0x010203},
        {"BGR888 bytes R, G, B", rgb(PixelBGR888{}, 1, 2, 3), 0x030201},
        {"ARGB8888 opaque", rgb(PixelARGB8888{}, 1, 2, 3), 0xFF010203},
        {"ABGR8888 opaque", rgb(PixelABGR8888{}, 1, 2, 3), 0xFF030201},
        {"XRGB8888 clears X", x.value, 0x00010203},
        {"ARGB4565 alpha 255 is level 15, word and byte 3 stay", level.value, 0xAA0FF800},
        {"ARGB4565 alpha 15 is level 0", levelLow.value, 0x0000F800},
    };
    // The case name is streamed with each failure, so one loop still shows which packing broke.
    for (const Case& c : cases) EXPECT_EQ(c.value, c.expected) << c.name;
}

// Load and Store use little-endian byte order: {1, 2, 3} reads as 0x030201.
TEST(PixelClasses, ThreeBytePixelsTouchOnlyTheirThreeBytes) {
    BYTE row[4] = {1, 2, 3, 0xEE};
    PixelRGB888 p = PixelRGB888::Load(row);
    EXPECT_EQ(p.value, 0x030201u);
    p.SetRGB(9, 8, 7);
    p.Store(row);
    // row[3] is a sentinel: a four-byte store of a three-byte pixel would overwrite it.
    EXPECT_EQ(row[3], 0xEE);
    PixelARGB4565 q;
    q.value = 0x11223344;
    BYTE wide[4] = {0, 0, 0, 0x99};
    q.Store(wide);
    EXPECT_EQ(wide[3], 0x99);  // byte 3 of a word-and-level pixel is never written
}

// SetUpTestSuite runs once before the first test of the suite. The table tests therefore see
// filled tables without each test building them again.
class BlendTables : public ::testing::Test {
protected:
    static void SetUpTestSuite() { BuildBlendTables(); }
};

// All 65536 entries are checked. MulTable holds floor(i * j / 255), and MulInvTable weights j by
// 255 - i. For example, 200 * 100 = 20000 and 20000 / 255 gives 78; 100 * 55 = 5500 and 5500 / 255
// gives 21.
TEST_F(BlendTables, EveryProductEntry) {
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            ASSERT_EQ(MulTable[i][j], i * j / 255) << i << "," << j;
            ASSERT_EQ(MulInvTable[i][j], j * (255 - i) / 255) << i << "," << j;
        }
    }
    EXPECT_EQ(MulTable[128][255], 128);
    EXPECT_EQ(MulTable[200][100], 78);
    EXPECT_EQ(MulInvTable[128][255], 127);
    EXPECT_EQ(MulInvTable[200][100], 21);
}

// Each field is scaled by n / 15 and rounded down. For n = 8 and 0xFFFF in RGB565: red 31 * 8 / 15
// = 16, green 63 * 8 / 15 = 33 and blue 16, so the result is 0x8000 | 0x420 | 0x10 = 0x8430.
TEST_F(BlendTables, EveryFadeEntry) {
    for (int n = 0; n < 16; ++n) {
        for (int j = 0; j < 65536; ++j) {
            const int want565 = (((j >> 11) * n / 15) << 11) | ((((j >> 5) & 63) * n / 15) << 5) | ((j & 31) * n / 15);
            const int want555 =
                ((((j >> 10) & 31) * n / 15) << 10) | ((((j >> 5) & 31) * n / 15) << 5) | ((j & 31) * n / 15);
            ASSERT_EQ(FadeTableRGB565[n][j], want565) << n << "," << j;
            ASSERT_EQ(FadeTableRGB555[n][j], want555) << n << "," << j;
        }
    }
    EXPECT_EQ(FadeTableRGB565[8][0xFFFF], 0x8430);
    EXPECT_EQ(FadeTableRGB555[8][0x7FFF], 0x4210);
    // The RGB555 table ignores bit 15, so 0xFFFF fades exactly like 0x7FFF.
    EXPECT_EQ(FadeTableRGB555[8][0xFFFF], 0x4210);
}

// 0x7FFF matches entry 5 exactly and 0x0000 matches entry 7 exactly. 0x0001 is equally far from
// entries 3 and 7, and the lower index is expected to win.
TEST(PaletteIndexTable, NearestEntryFirstOfEqualsAndNoEntriesKeepTheTable) {
    PaletteColour palette[8] = {};
    for (int k = 0; k < 8; ++k) palette[k] = {static_cast<BYTE>(200 + k), 0, 0};
    palette[3] = {0, 0, 16};  // distance 8 from (0, 0, 8)
    palette[7] = {0, 0, 0};   // distance 8 too: the first of them wins
    palette[5] = {248, 248, 248};
    FillPaletteIndexTable(palette, 8);
    EXPECT_EQ(PaletteIndexTableRGB555[0x0001], 3);
    EXPECT_EQ(PaletteIndexTableRGB555[0x7FFF], 5);
    EXPECT_EQ(PaletteIndexTableRGB555[0x0000], 7);
    // With a count of 0 the table is expected to keep its previous contents.
    FillPaletteIndexTable(palette, 0);
    EXPECT_EQ(PaletteIndexTableRGB555[0x7FFF], 5);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
