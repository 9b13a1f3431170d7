/*
 * Tests the GDI device-context layer: DIB sections at each depth from 1 to 32 bits, the row order
 * that the sign of a header's height selects, creation requests that are refused, handle checks
 * and selection rules, and a system palette that only an 8-bit screen exposes. Most checks draw
 * into a DibTarget and read back through SetPixel and GetPixel. Failures are forced with
 * InjectFault, and each such test ends with ClearFaults so no forced failure leaks into later
 * tests. The palette test sets the screen back to a 32-bit format and empties the palette before
 * releasing its DC.
 */
#include "platform/gdi/gdi_dc.h"

#include <gtest/gtest.h>

#include "gdi_test_support.h"
#include "platform/fault_injection.h"

using namespace platform;
using gdi_test::DibTarget;
using gdi_test::MakeInfo;

namespace {

TEST(GdiDibSection, EveryDepthStoresAndReadsItsNearestColour) {
    // RGBQUAD lists blue, green, red, so the last entry is pure red; the 4-bit case's reddish
    // colour RGB(250, 10, 10) is expected to land on it as RGB(255, 0, 0).
    const std::vector<RGBQUAD> grey = {{0, 0, 0, 0}, {128, 128, 128, 0}, {255, 255, 255, 0}, {0, 0, 255, 0}};
    struct Depth {
        int bitCount;
        std::vector<RGBQUAD> colors;
        // written goes into SetPixel; readBack is the nearest colour the depth can hold, which
        // SetPixel returns and GetPixel then reads.
        COLORREF written, readBack;
    };
    const Depth cases[] = {
        {1, {{0, 0, 0, 0}, {255, 255, 255, 0}}, RGB(200, 200, 200), RGB(255, 255, 255)},
        {4, grey, RGB(250, 10, 10), RGB(255, 0, 0)},
        {8, grey, RGB(120, 130, 125), RGB(128, 128, 128)},
        {16, {}, RGB(0x12, 0x34, 0x56), RGB(0x10, 0x30, 0x50)},  // 5-5-5, low bits dropped
        {24, {}, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
        {32, {}, RGB(0x12, 0x34, 0x56), RGB(0x12, 0x34, 0x56)},
    };
    for (const Depth& c : cases) {
        SCOPED_TRACE(c.bitCount);
        // 5 by 3 pixels, so (4, 2) is the last pixel, x = 5 is one past the width and y = 3 one
        // past the height.
        DibTarget t(5, 3, c.bitCount, c.colors);
        ASSERT_NE(t.bits, nullptr);
        EXPECT_EQ(SetPixel(t.dc, 4, 2, c.written), c.readBack);
        EXPECT_EQ(GetPixel(t.dc, 4, 2), c.readBack);
        // Fresh pixels are expected to read black: every palette here starts with black, and the
        // direct-colour depths give 0.
        EXPECT_EQ(GetPixel(t.dc, 3, 2), c.colors.empty() ? 0u : RGB(c.colors[0].rgbRed, 0, 0));
        EXPECT_EQ(GetPixel(t.dc, 5, 0), CLR_INVALID);
        EXPECT_EQ(GetPixel(t.dc, -1, 0), CLR_INVALID);
        // Writing outside the bitmap returns the all-ones colour instead of the stored one.
        EXPECT_EQ(SetPixel(t.dc, 0, 3, c.written), static_cast<COLORREF>(-1));
    }
}

TEST(GdiDibSection, RowsLieAsTheHeaderSays) {
    for (LONG height : {2, -2}) {
        SCOPED_TRACE(height);
        auto info = MakeInfo(40, 3, height, 24, BI_RGB);
        void* bits = nullptr;
        // A positive height makes a bottom-up bitmap and a negative one a top-down bitmap; both
        // are checked by where pixel (0, 0) lands.
        HBITMAP bitmap = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(info.data()), DIB_RGB_COLORS, &bits,
                                          nullptr, 0);
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, bitmap);
        SetPixel(dc, 0, 0, RGB(1, 2, 3));
        // Rows of 9 bytes padded to 12; a bottom-up bitmap keeps its top row last.
        auto* bytes = static_cast<BYTE*>(bits);
        size_t top = height > 0 ? 12 : 0;
        // DIB pixels store blue first, so RGB(1, 2, 3) appears as the bytes 3, 2, 1.
        EXPECT_EQ(bytes[top + 0], 3);
        EXPECT_EQ(bytes[top + 1], 2);
        EXPECT_EQ(bytes[top + 2], 1);
        DeleteDC(dc);
        // Succeeds because DeleteDC has already released the bitmap from its DC.
        EXPECT_TRUE(DeleteObject(bitmap));
    }
}

TEST(GdiDibSection, RefusedRequests) {
    auto rle = MakeInfo(40, 4, 4, 8, BI_RLE8);
    auto zero = MakeInfo(40, 0, 4, 32, BI_RGB);
    auto good = MakeInfo(40, 4, 4, 32, BI_RGB);
    // Preset to a non-null value so the check below shows that a refused request clears the out
    // pointer.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(rle.data()), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(bits, nullptr);
    // A zero width is refused just as an RLE compression is.
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(zero.data()), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    EXPECT_EQ(CreateDIBSection(nullptr, nullptr, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
    // The next call would succeed on its own, so its null result comes only from the forced
    // failure.
    InjectFault("CreateDIBSection");
    EXPECT_EQ(CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(good.data()), DIB_RGB_COLORS, &bits, nullptr, 0),
              nullptr);
    ClearFaults();
}

TEST(GdiObjects, HandlesAreCheckedAndSelectedObjectsStay) {
    DibTarget t(2, 2);
    // A bitmap selected into a DC cannot be deleted; DibTarget's destructor deletes the DC first
    // for this reason.
    EXPECT_FALSE(DeleteObject(t.bitmap)) << "still selected";
    HDC other = CreateCompatibleDC(nullptr);
    // A bitmap can be selected into only one DC at a time, so a second DC is refused.
    EXPECT_EQ(SelectObject(other, t.bitmap), nullptr) << "one DC at a time";
    DeleteDC(other);
    int bogus = 0;
    // The address of a local int was never issued as a handle, so each call below rejects it.
    EXPECT_EQ(GetPixel(reinterpret_cast<HDC>(&bogus), 0, 0), CLR_INVALID);
    EXPECT_EQ(SelectObject(t.dc, &bogus), nullptr);
    EXPECT_FALSE(DeleteObject(&bogus));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(&bogus)));
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetPixel(screen, 0, 0), CLR_INVALID) << "the screen DC has no pixels of its own";
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSX), 96);
    // The screen DC is released with a null window, and the call reports 1.
    EXPECT_EQ(ReleaseDC(nullptr, screen), 1);
    InjectFault("GetDC");
    EXPECT_EQ(GetDC(nullptr), nullptr);
    ClearFaults();
}

TEST(GdiSystemPalette, ReadableOnlyOnAnEightBitScreen) {
    HDC screen = GetDC(nullptr);
    PALETTEENTRY entries[256];
    SetScreenFormat(640, 480, kLayoutRgb565);
    // A 16-bit screen has no system palette, so no entries are returned.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 0u);
    SetScreenFormat(640, 480, kLayoutPal8);
    PALETTEENTRY custom[256] = {};
    custom[7] = PALETTEENTRY{1, 2, 3, 0};
    SetSystemPalette(custom, 256);
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 256u);
    EXPECT_EQ(entries[7].peBlue, 3);
    // Only entries 250 to 255 exist past index 250, so a request for 10 returns 6.
    EXPECT_EQ(GetSystemPaletteEntries(screen, 250, 10, entries), 6u);
    InjectFault("GetSystemPaletteEntries");
    EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 256, entries), 0u);
    ClearFaults();
    // Empties the custom palette so later tests start without it.
    SetSystemPalette(nullptr, 0);
    SetScreenFormat(1024, 768, kLayoutXrgb32);
    ReleaseDC(nullptr, screen);
}

}  // namespace
