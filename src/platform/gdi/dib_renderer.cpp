/*
 * Parses a DIB information header into a DibDescription and draws its pixel rows into a
 * PixelTarget. ParseDibInfo checks the header, picks the pixel layout and copies the colour table.
 * RenderDib builds a Placement from the destination and source rectangles. It then hands the scan
 * lines to RenderPlain for uncompressed rows, or to RenderRunLength for RLE4/RLE8 streams. Both
 * readers decode pixels through PlainPixel or TableColor and map each source pixel with Placement,
 * which drops any pixel outside the DIB, the source rectangle or the target. DibBitsSize gives
 * callers the byte count that uncompressed rows need.
 */
#include "platform/gdi/dib_renderer.h"

#include <algorithm>
#include <cstring>

namespace platform {
namespace {

// Larger bitmaps are refused: no file of the SDK comes near, and it keeps
// every size product inside 64 bits.
constexpr LONG kMaxDimension = 1 << 20;

// The top byte is widened to DWORD before the 24-bit shift so it never shifts into the sign bit of
// an int.
DWORD ReadLe32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<DWORD>(p[3]) << 24); }
WORD ReadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// Maps the part of the source rectangle that a scan line covers onto the
// target; shared by the plain and the run-length readers.
struct Placement {
    // Destination origin, source origin and rectangle size as the caller gave them; w and h are
    // held as long long so sums with the int origins stay in range.
    PixelTarget* target;
    int xDest, yDest, xSrc, ySrc;
    long long w, h;
    LONG dibWidth, dibHeight;
    bool topDown;

    // Target row of DIB scan `scan`, or false when the scan is outside the rectangle.
    bool RowOf(long long scan, int* destY) const {
        if (scan < 0 || scan >= dibHeight) return false;
        long long j = topDown ? scan - ySrc : (static_cast<long long>(ySrc) + h - 1) - scan;
        if (j < 0 || j >= h) return false;
        long long y = yDest + j;
        if (y < 0 || y >= target->height) return false;
        *destY = static_cast<int>(y);
        return true;
    }
    // The same test for a column: x must lie inside the DIB width, the source rectangle and the
    // target width.
    bool ColumnOf(long long x, int* destX) const {
        if (x < 0 || x >= dibWidth) return false;
        long long i = x - xSrc;
        if (i < 0 || i >= w) return false;
        long long dx = xDest + i;
        if (dx < 0 || dx >= target->width) return false;
        *destX = static_cast<int>(dx);
        return true;
    }
};

// An index past the colour table draws black (0) instead of reading beyond the table.
COLORREF TableColor(const DibDescription& dib, unsigned index) {
    if (index >= dib.colors.size()) return 0;
    const RGBQUAD& q = dib.colors[index];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
}

// 1-bit rows keep the leftmost pixel in the top bit (x 10 is bit 5 of byte 1) and 4-bit rows keep
// even pixels in the high nibble. 24-bit pixels are stored blue, green, red. 16- and 32-bit pixels
// go through the description's channel masks.
COLORREF PlainPixel(const DibDescription& dib, const BYTE* row, long long x) {
    switch (dib.bitCount) {
    case 1: return TableColor(dib, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return TableColor(dib, (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF);
    case 8: return TableColor(dib, row[x]);
    case 24: return RGB(row[x * 3 + 2], row[x * 3 + 1], row[x * 3]);
    default: {
        DWORD v = dib.bitCount == 16 ? ReadLe16(row + x * 2) : ReadLe32(row + x * 4);
        BYTE r, g, b;
        UnpackColor(dib.layout, v, &r, &g, &b);
        return RGB(r, g, b);
    }
    }
}

// Row k of bits is scan startScan + k. The scans drawn are limited to the lines asked for, the
// whole rows that bitsBytes holds and the rows left above startScan; that limit is returned even
// when no row falls in the rectangle.
int RenderPlain(const Placement& at, UINT startScan, UINT cLines, const BYTE* bits, std::size_t bitsBytes,
                const DibDescription& dib) {
    std::size_t stride = DibStride(dib.width, dib.bitCount);
    long long available = static_cast<long long>(bitsBytes / stride);
    long long scans = std::min<long long>({static_cast<long long>(cLines), available,
                                           static_cast<long long>(dib.height) - startScan});
    if (scans <= 0) return 0;
    for (long long k = 0; k < scans; ++k) {
        int destY;
        if (!at.RowOf(startScan + k, &destY)) continue;
        const BYTE* row = bits + static_cast<std::size_t>(k) * stride;
        // first and last narrow the column loop to the source rectangle, the DIB and the target
        // before ColumnOf checks each pixel: with xSrc 5 and xDest -3, first is 8, which lands on
        // target column 0.
        long long first = std::max<long long>({at.xSrc, 0, static_cast<long long>(at.xSrc) - at.xDest});
        long long last = std::min<long long>({static_cast<long long>(dib.width), at.xSrc + at.w,
                                              static_cast<long long>(at.xSrc) - at.xDest + at.target->width});
        for (long long x = first; x < last; ++x) {
            int destX;
            if (at.ColumnOf(x, &destX)) WritePixel(*at.target, destX, destY, PlainPixel(dib, row, x));
        }
    }
    return static_cast<int>(scans);
}

// Run-length data cover the whole bitmap from the bottom scan; pixels that a
// delta or an early end of line skips keep the target's colour.
int RenderRunLength(const Placement& at, UINT startScan, UINT cLines, const BYTE* bits, std::size_t bitsBytes,
                    const DibDescription& dib) {
    const bool four = dib.compression == BI_RLE4;
    // A stored image size shortens the stream, so decoding stops there even when the caller passed
    // more bytes.
    if (dib.sizeImage != 0) bitsBytes = std::min<std::size_t>(bitsBytes, dib.sizeImage);
    // x and y follow the decoder through the whole bitmap; y 0 is the bottom scan, since
    // ParseDibInfo refuses top-down run-length bitmaps.
    long long x = 0, y = 0;
    // Scans outside startScan .. bandEnd - 1 are decoded but not drawn, so the position is right
    // when the band is reached.
    long long bandEnd = static_cast<long long>(startScan) + cLines;
    // Advances x for every decoded pixel, drawn or not, so clipped pixels still move along the
    // line.
    auto put = [&](unsigned index) {
        int destX, destY;
        if (y >= startScan && y < bandEnd && at.ColumnOf(x, &destX) && at.RowOf(y, &destY))
            WritePixel(*at.target, destX, destY, TableColor(dib, index));
        ++x;
    };
    std::size_t pos = 0;
    // Decoding stops when fewer than two bytes remain or the position has passed the top scan.
    while (pos + 2 <= bitsBytes && y < dib.height) {
        BYTE count = bits[pos], value = bits[pos + 1];
        pos += 2;
        if (count > 0) {
            // An encoded run repeats one index; RLE4 alternates the high and low nibble, so count
            // 5 with value 0x12 draws 1, 2, 1, 2, 1.
            for (int i = 0; i < count; ++i) put(four ? ((i & 1) ? (value & 0xF) : (value >> 4)) : value);
            continue;
        }
        if (value == 0) {  // end of line
            x = 0;
            ++y;
        } else if (value == 1) {  // end of bitmap
            break;
        } else if (value == 2) {  // delta
            // A delta needs two more bytes, the right and up offsets; a truncated one ends the
            // decode.
            if (pos + 2 > bitsBytes) break;
            x += bits[pos];
            y += bits[pos + 1];
            pos += 2;
        } else {  // absolute run of `value` pixels, padded to a 16-bit boundary
            // RLE4 packs two pixels in a byte, so 5 pixels take 3 bytes, and the padding below
            // rounds 3 up to 4. A run reaching past the data ends the decode.
            std::size_t bytes = four ? (value + 1u) / 2u : value;
            if (pos + bytes > bitsBytes) break;
            for (int i = 0; i < value; ++i) {
                BYTE b = bits[pos + (four ? i / 2 : i)];
                put(four ? ((i & 1) ? (b & 0xF) : (b >> 4)) : b);
            }
            pos += (bytes + 1) & ~static_cast<std::size_t>(1);
        }
    }
    // The reply counts the band's scans below the top of the bitmap, however much of the stream
    // was actually there.
    long long scans = std::min<long long>(cLines, static_cast<long long>(dib.height) - startScan);
    return scans > 0 ? static_cast<int>(scans) : 0;
}

}  // namespace

// Fields are read at their fixed offsets in the 40-byte part that all three header sizes share.
// Planes other than 1, a width of 0 or less, a height of 0, or a dimension beyond kMaxDimension is
// refused.
bool ParseDibInfo(const void* info, std::size_t infoBytes, DibDescription* out) {
    if (!info || !out || infoBytes < BITMAPINFOHEADER_SIZE) return false;
    const BYTE* p = static_cast<const BYTE*>(info);
    DWORD headerSize = ReadLe32(p);
    if (headerSize != BITMAPINFOHEADER_SIZE && headerSize != BITMAPV4HEADER_SIZE && headerSize != BITMAPV5HEADER_SIZE)
        return false;
    if (infoBytes < headerSize) return false;
    DibDescription d;
    d.width = static_cast<LONG>(ReadLe32(p + 4));
    LONG height = static_cast<LONG>(ReadLe32(p + 8));
    WORD planes = ReadLe16(p + 12);
    d.bitCount = ReadLe16(p + 14);
    d.compression = ReadLe32(p + 16);
    d.sizeImage = ReadLe32(p + 20);
    DWORD colorsUsed = ReadLe32(p + 32);
    // Bounding height below by -kMaxDimension also keeps the negation below from overflowing on
    // the most negative LONG.
    if (planes != 1 || d.width <= 0 || d.width > kMaxDimension || height == 0 || height < -kMaxDimension ||
        height > kMaxDimension)
        return false;
    d.topDown = height < 0;
    d.height = d.topDown ? -height : height;

    std::size_t tableOffset = headerSize;
    switch (d.bitCount) {
    case 1:
    case 4:
    case 8:
        // Indexed pixels accept RLE8 only at 8 bits and RLE4 only at 4 bits; otherwise they must
        // be uncompressed rows.
        if (d.compression == BI_RLE8 && d.bitCount != 8) return false;
        if (d.compression == BI_RLE4 && d.bitCount != 4) return false;
        if (d.compression != BI_RGB && d.compression != BI_RLE8 && d.compression != BI_RLE4) return false;
        break;
    case 16:
    case 32:
        if (d.compression == BI_BITFIELDS) {
            const BYTE* masks = p + 40;  // in the V4/V5 header, or right after the 40-byte one
            if (headerSize == BITMAPINFOHEADER_SIZE) {
                // A 40-byte header needs its 12 bytes of masks to lie inside infoBytes.
                if (infoBytes < 52) return false;
                tableOffset = 52;
            }
            d.layout = PixelLayout{d.bitCount, ReadLe32(masks), ReadLe32(masks + 4), ReadLe32(masks + 8)};
            if (!d.layout.redMask || !d.layout.greenMask || !d.layout.blueMask) return false;
        } else if (d.compression == BI_RGB) {
            // Without masks, 16-bit pixels are read as 5-5-5 and 32-bit ones as XRGB.
            d.layout = d.bitCount == 16 ? kLayoutRgb555 : kLayoutXrgb32;
        } else {
            return false;
        }
        break;
    case 24:
        if (d.compression != BI_RGB) return false;
        d.layout = kLayoutRgb24;
        break;
    // Any other bit count, such as 0 or 2, is refused.
    default: return false;
    }
    // Compressed bitmaps are always stored bottom-up.
    if (d.topDown && (d.compression == BI_RLE8 || d.compression == BI_RLE4)) return false;

    if (d.bitCount <= 8) {
        DWORD maxColors = 1u << d.bitCount;
        // A used-colour count of 0, or one above 2^bitCount, means the full table. An 8-bit header
        // claiming 300 colours gets 256 entries, 1024 bytes, which must fit in infoBytes before
        // they are copied.
        DWORD count = (colorsUsed == 0 || colorsUsed > maxColors) ? maxColors : colorsUsed;
        if (tableOffset + static_cast<std::size_t>(count) * 4 > infoBytes) return false;
        d.colors.resize(count);
        std::memcpy(d.colors.data(), p + tableOffset, static_cast<std::size_t>(count) * 4);
        // Indexed pixels carry no channel masks, so the layout records only the bit count.
        d.layout = PixelLayout{d.bitCount, 0, 0, 0};
    }
    *out = std::move(d);
    return true;
}

// Returns 0 for no rows, a stride of 0, or a total above 2^40 bytes, so callers treat 0 as empty
// or too large.
std::size_t DibBitsSize(const DibDescription& dib, long long rows) {
    std::size_t stride = DibStride(dib.width, dib.bitCount);
    if (rows <= 0 || stride == 0) return 0;
    unsigned long long total = static_cast<unsigned long long>(stride) * static_cast<unsigned long long>(rows);
    if (total > (static_cast<unsigned long long>(1) << 40)) return 0;
    return static_cast<std::size_t>(total);
}

// Returns 0 without drawing when there are no bits, no lines, a target that cannot be drawn, or a
// startScan at or above the bitmap's height. Otherwise it returns the chosen reader's scan count.
int RenderDib(PixelTarget& target, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
              UINT cLines, const void* bits, std::size_t bitsBytes, const DibDescription& dib) {
    if (!bits || bitsBytes == 0 || cLines == 0 || !target.Drawable()) return 0;
    if (static_cast<long long>(startScan) >= dib.height) return 0;
    Placement at{&target, xDest, yDest, xSrc, ySrc, w, h, dib.width, dib.height, dib.topDown};
    const BYTE* data = static_cast<const BYTE*>(bits);
    if (dib.compression == BI_RLE8 || dib.compression == BI_RLE4)
        return RenderRunLength(at, startScan, cLines, data, bitsBytes, dib);
    return RenderPlain(at, startScan, cLines, data, bitsBytes, dib);
}

}  // namespace platform
