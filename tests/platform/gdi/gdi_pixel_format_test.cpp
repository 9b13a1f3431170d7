/*
 * Checks that FillPixels leaves exactly the same bytes as writing each pixel with WritePixel, for
 * each layout, rectangle and colour. Each case fills one buffer and writes pixels into a copy of
 * it, then compares the two buffers. The rectangles include ones that start at negative
 * coordinates, that overrun the 17 by 11 target, that lie wholly past its right edge, one with
 * zero width and one with left above right and top above bottom.
 */
#include "platform/gdi/gdi_pixel_format.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

// A filled rectangle leaves exactly the bytes that writing its pixels one by
// one leaves, in every layout, wherever the rectangle lies.
TEST(GdiPixels, FillingARectangleEqualsWritingEachPixel) {
    // RGBQUAD lists blue, green, red; the palette layouts pick their nearest entry from these
    // four.
    const std::vector<RGBQUAD> palette = {{0, 0, 0, 0}, {255, 255, 255, 0}, {40, 200, 90, 0}, {90, 20, 250, 0}};
    struct Layout {
        const char* name;
        PixelLayout layout;
        std::vector<RGBQUAD> colors;
    } const layouts[] = {
        {"1-bit", {1, 0, 0, 0}, {palette[0], palette[1]}},
        {"4-bit", {4, 0, 0, 0}, palette},
        {"8-bit", kLayoutPal8, palette},
        {"565", kLayoutRgb565, {}},
        {"555", kLayoutRgb555, {}},
        {"24-bit", kLayoutRgb24, {}},
        {"24-bit BGR", kLayoutBgr24, {}},
        {"32-bit", kLayoutXrgb32, {}},
        {"32-bit XBGR", kLayoutXbgr32, {}},
    };
    const RECT rects[] = {
        {3, 2, 14, 9}, {-5, -3, 4, 2}, {10, 6, 40, 30}, {0, 0, 17, 11}, {5, 5, 5, 9}, {8, 4, 2, 1}, {17, 0, 20, 11},
    };
    const COLORREF colours[] = {RGB(255, 255, 255), RGB(37, 201, 88), RGB(1, 2, 3)};
    constexpr int kWidth = 17, kHeight = 11;
    for (const Layout& l : layouts) {
        SCOPED_TRACE(l.name);
        const std::size_t stride = DibStride(kWidth, l.layout.bitCount);
        for (const RECT& r : rects)
            for (COLORREF c : colours) {
                std::vector<BYTE> filled(stride * kHeight), written;
                // A non-uniform pattern, so any stray write outside the rectangle or into a row's
                // padding, or into a neighbour's bits inside a shared 1- or 4-bit byte, changes
                // the buffer.
                for (std::size_t i = 0; i < filled.size(); ++i) filled[i] = static_cast<BYTE>(i * 37 + 11);
                written = filled;
                auto target = [&](std::vector<BYTE>& bytes) {
                    PixelTarget t;
                    // A positive stride from the start of the buffer makes row zero the first row
                    // in memory.
                    t.rowZero = bytes.data();
                    t.stride = static_cast<std::ptrdiff_t>(stride);
                    t.width = kWidth;
                    t.height = kHeight;
                    t.layout = l.layout;
                    t.colors = l.colors;
                    return t;
                };
                PixelTarget a = target(filled), b = target(written);
                FillPixels(a, r.left, r.top, r.right, r.bottom, c);
                // For the empty and inverted rectangles this loop writes nothing, so FillPixels
                // must leave the buffer alone too; off-target coordinates pass only if both calls
                // skip the same ones.
                for (int y = r.top; y < r.bottom; ++y)
                    for (int x = r.left; x < r.right; ++x) WritePixel(b, x, y, c);
                EXPECT_EQ(filled, written) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
            }
    }
}

}  // namespace
