#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/gdi_types.h"

// How one pixel of a bitmap or surface is stored, and a view of a block of
// such pixels that GDI drawing writes through. Shared by the DIB sections,
// the DirectDraw surfaces and the renderers so that every drawer packs a
// colour the same way.
namespace platform {

struct PixelLayout {
    int bitCount = 32;  // 1, 4, 8, 16, 24 or 32; other counts hold pixels GDI cannot draw
    DWORD redMask = 0xFF0000;
    DWORD greenMask = 0x00FF00;
    DWORD blueMask = 0x0000FF;

    int BytesPerPixel() const { return (bitCount + 7) / 8; }
    bool operator==(const PixelLayout&) const = default;
};

inline constexpr PixelLayout kLayoutPal8{8, 0, 0, 0};
inline constexpr PixelLayout kLayoutRgb565{16, 0xF800, 0x07E0, 0x001F};
inline constexpr PixelLayout kLayoutRgb555{16, 0x7C00, 0x03E0, 0x001F};
inline constexpr PixelLayout kLayoutRgb24{24, 0xFF0000, 0x00FF00, 0x0000FF};  // bytes B, G, R
inline constexpr PixelLayout kLayoutBgr24{24, 0x0000FF, 0x00FF00, 0xFF0000};  // bytes R, G, B
inline constexpr PixelLayout kLayoutXrgb32{32, 0xFF0000, 0x00FF00, 0x0000FF};
inline constexpr PixelLayout kLayoutXbgr32{32, 0x0000FF, 0x00FF00, 0xFF0000};

// A rectangle of pixels: row y starts at rowZero + y * stride (stride is
// negative for bottom-up bitmaps). Indexed layouts carry their colour table.
struct PixelTarget {
    BYTE* rowZero = nullptr;
    std::ptrdiff_t stride = 0;
    int width = 0;
    int height = 0;
    PixelLayout layout;
    std::vector<RGBQUAD> colors;

    bool Contains(int x, int y) const { return rowZero && x >= 0 && y >= 0 && x < width && y < height; }
    // GDI draws only into layouts whose every channel it can pack.
    bool Drawable() const;
};

// Whole-byte stride of a GDI bitmap row: rows are padded to 4 bytes.
std::size_t DibStride(long long width, int bitCount);

// The 0x00BBGGRR colour of a pixel; CLR_INVALID outside the target.
COLORREF ReadPixel(const PixelTarget& target, int x, int y);
// Writes the nearest representable colour; false outside the target.
bool WritePixel(PixelTarget& target, int x, int y, COLORREF color);
// WritePixel over every pixel of the rectangle (right and bottom excluded)
// inside the target, with the colour packed once.
void FillPixels(PixelTarget& target, int left, int top, int right, int bottom, COLORREF color);
// Mixes color over the pixel by coverage 0..255 (anti-aliased text).
void BlendPixel(PixelTarget& target, int x, int y, COLORREF color, int coverage);

// Channel packing by mask, for 16-, 24- and 32-bit layouts.
DWORD PackColor(const PixelLayout& layout, BYTE r, BYTE g, BYTE b);
void UnpackColor(const PixelLayout& layout, DWORD value, BYTE* r, BYTE* g, BYTE* b);
int NearestColorIndex(const std::vector<RGBQUAD>& colors, BYTE r, BYTE g, BYTE b);

}  // namespace platform
