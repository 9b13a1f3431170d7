/*
 * Pixel reads and writes for any PixelTarget, by colour-table index for 1-, 4- and 8-bit layouts
 * or by channel masks for the others. ReadPixel and WritePixel look at a single pixel, while
 * FillPixels picks the index or packed value once and stores it across the rectangle. BlendPixel
 * reads the pixel, mixes it with the new colour in 8-bit RGB, and writes the result back through
 * WritePixel, so the mix passes through the same quantising as any other write. Packed values are
 * stored little-endian, low byte first, so kLayoutRgb24 puts B, G, R in memory.
 */
#include "platform/gdi/gdi_pixel_format.h"

#include <algorithm>
#include <bit>

namespace platform {
namespace {

// Places an 8-bit channel into a mask by its top bits.
DWORD PutChannel(DWORD mask, BYTE value) {
    // The top bits of the channel are kept. For 565 red (mask 0xF800, shift 11, width 5), value
    // 0xFF gives 0xFF >> 3 = 0x1F, which becomes 0xF800. Wider masks shift the value left instead.
    // An absent channel contributes nothing.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask >> shift);
    DWORD v = width >= 8 ? (static_cast<DWORD>(value) << (width - 8)) : (static_cast<DWORD>(value) >> (8 - width));
    return (v << shift) & mask;
}

// Widens a masked channel to 8 bits by shifting (low bits zero), as the
// platform's 16-bit reads do.
BYTE GetChannel(DWORD mask, DWORD value) {
    // Example for 565 red: 0xF800 gives v = 0x1F, and 0x1F << 3 is 0xF8, not 0xFF. Channels wider
    // than 8 bits keep only their top 8 bits.
    if (mask == 0) return 0;
    int shift = std::countr_zero(mask);
    int width = std::popcount(mask >> shift);
    DWORD v = (value & mask) >> shift;
    return static_cast<BYTE>(width >= 8 ? (v >> (width - 8)) : (v << (8 - width)));
}

DWORD LoadValue(const BYTE* p, int bytes) {
    DWORD v = 0;
    for (int i = 0; i < bytes; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return v;
}

void StoreValue(BYTE* p, int bytes, DWORD v) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<BYTE>(v >> (8 * i));
}

// A 1-bit row stores the leftmost pixel in the high bit (x = 0 is bit 7). A 4-bit row stores even
// x in the high nibble. Every other layout reaching here is 8-bit, one byte per pixel.
int IndexAt(const PixelTarget& t, const BYTE* row, int x) {
    switch (t.layout.bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    default: return row[x];
    }
}

// Only the bits of pixel x change; its neighbours in the same byte keep their values.
void SetIndexAt(const PixelTarget& t, BYTE* row, int x, int index) {
    switch (t.layout.bitCount) {
    case 1: {
        BYTE bit = static_cast<BYTE>(0x80 >> (x & 7));
        row[x >> 3] = static_cast<BYTE>(index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
        break;
    }
    case 4: {
        BYTE& b = row[x >> 1];
        b = (x & 1) ? static_cast<BYTE>((b & 0xF0) | (index & 0xF)) : static_cast<BYTE>((b & 0x0F) | (index << 4));
        break;
    }
    default: row[x] = static_cast<BYTE>(index); break;
    }
}

bool Indexed(const PixelLayout& l) { return l.bitCount == 1 || l.bitCount == 4 || l.bitCount == 8; }

}  // namespace

// An indexed layout counts as drawable even with an empty colour table, in which case every write
// stores index 0.
bool PixelTarget::Drawable() const {
    if (!rowZero) return false;
    if (Indexed(layout)) return true;
    return (layout.bitCount == 16 || layout.bitCount == 24 || layout.bitCount == 32) &&
           layout.redMask && layout.greenMask && layout.blueMask;
}

// Example: a width of 3 at 24 bits is 72 bits, which rounds up to 3 dwords, so 12 bytes. A width
// of 1 at 1 bit still takes 4 bytes. Non-positive inputs give 0.
std::size_t DibStride(long long width, int bitCount) {
    if (width <= 0 || bitCount <= 0) return 0;
    unsigned long long bits = static_cast<unsigned long long>(width) * static_cast<unsigned>(bitCount);
    return static_cast<std::size_t>(((bits + 31) / 32) * 4);
}

DWORD PackColor(const PixelLayout& l, BYTE r, BYTE g, BYTE b) {
    return PutChannel(l.redMask, r) | PutChannel(l.greenMask, g) | PutChannel(l.blueMask, b);
}

void UnpackColor(const PixelLayout& l, DWORD value, BYTE* r, BYTE* g, BYTE* b) {
    *r = GetChannel(l.redMask, value);
    *g = GetChannel(l.greenMask, value);
    *b = GetChannel(l.blueMask, value);
}

// This measures squared RGB distance. Ties go to the earliest entry because the comparison is
// strict. An empty table gives 0.
int NearestColorIndex(const std::vector<RGBQUAD>& colors, BYTE r, BYTE g, BYTE b) {
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < colors.size(); ++i) {
        long dr = colors[i].rgbRed - r, dg = colors[i].rgbGreen - g, db = colors[i].rgbBlue - b;
        long d = dr * dr + dg * dg + db * db;
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

COLORREF ReadPixel(const PixelTarget& t, int x, int y) {
    if (!t.Contains(x, y)) return CLR_INVALID;
    const BYTE* row = t.rowZero + y * t.stride;
    if (Indexed(t.layout)) {
        int i = IndexAt(t, row, x);
        // An index beyond the colour table reads as black.
        if (i >= static_cast<int>(t.colors.size())) return 0;
        const RGBQUAD& q = t.colors[static_cast<std::size_t>(i)];
        return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
    }
    int bytes = t.layout.BytesPerPixel();
    // At most 4 bytes are loaded, so layouts wider than 32 bits are read by their low dword.
    DWORD v = LoadValue(row + static_cast<std::ptrdiff_t>(x) * bytes, bytes > 4 ? 4 : bytes);
    BYTE r, g, b;
    UnpackColor(t.layout, v, &r, &g, &b);
    return RGB(r, g, b);
}

bool WritePixel(PixelTarget& t, int x, int y, COLORREF color) {
    if (!t.Contains(x, y) || !t.Drawable()) return false;
    BYTE* row = t.rowZero + y * t.stride;
    BYTE r = static_cast<BYTE>(GetRValue(color)), g = static_cast<BYTE>(GetGValue(color)),
         b = static_cast<BYTE>(GetBValue(color));
    if (Indexed(t.layout)) {
        SetIndexAt(t, row, x, NearestColorIndex(t.colors, r, g, b));
        return true;
    }
    int bytes = t.layout.BytesPerPixel();
    BYTE* p = row + static_cast<std::ptrdiff_t>(x) * bytes;
    // Bits outside the colour masks are cleared, as the platform's GDI does.
    StoreValue(p, bytes, PackColor(t.layout, r, g, b));
    return true;
}

// Clipping happens before the rowZero and Drawable checks, so a rectangle wholly outside the
// target, or an empty one, writes nothing.
void FillPixels(PixelTarget& t, int left, int top, int right, int bottom, COLORREF color) {
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, t.width);
    bottom = std::min(bottom, t.height);
    if (!t.rowZero || left >= right || top >= bottom || !t.Drawable()) return;
    BYTE r = static_cast<BYTE>(GetRValue(color)), g = static_cast<BYTE>(GetGValue(color)),
         b = static_cast<BYTE>(GetBValue(color));
    if (Indexed(t.layout)) {
        const int index = NearestColorIndex(t.colors, r, g, b);
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) SetIndexAt(t, t.rowZero + y * t.stride, x, index);
        return;
    }
    const int bytes = t.layout.BytesPerPixel();
    const DWORD value = PackColor(t.layout, r, g, b);
    for (int y = top; y < bottom; ++y) {
        BYTE* p = t.rowZero + y * t.stride + static_cast<std::ptrdiff_t>(left) * bytes;
        for (int x = left; x < right; ++x, p += bytes) StoreValue(p, bytes, value);
    }
}

// A coverage of 0 or less leaves the pixel alone. A coverage of 255 or more is a plain write. In
// between, each channel rounds (color*c + under*(255-c) + 127) / 255. Example: 255 over 0 at c =
// 128 gives 32767 / 255 = 128.
void BlendPixel(PixelTarget& t, int x, int y, COLORREF color, int coverage) {
    if (coverage <= 0) return;
    if (coverage >= 255) {
        WritePixel(t, x, y, color);
        return;
    }
    // The pixel underneath is read in its stored precision, so on 565 its channels already have
    // their low bits zero.
    COLORREF under = ReadPixel(t, x, y);
    if (under == CLR_INVALID) return;
    auto mix = [coverage](COLORREF a, COLORREF b) {
        return static_cast<BYTE>((a * static_cast<COLORREF>(coverage) + b * static_cast<COLORREF>(255 - coverage) + 127) / 255);
    };
    WritePixel(t, x, y,
               RGB(mix(GetRValue(color), GetRValue(under)), mix(GetGValue(color), GetGValue(under)),
                   mix(GetBValue(color), GetBValue(under))));
}

}  // namespace platform
