#pragma once

#include <cstddef>
#include <vector>

#include "platform/gdi/gdi_pixel_format.h"

// The software renderer behind SetDIBitsToDevice: reads a device-independent
// bitmap (1 to 32 bits, colour tables, bit fields, RLE4/RLE8, bottom-up or
// top-down, information headers of 40, 108 or 124 bytes) and draws it into a
// pixel target. Every read is checked against the byte counts it is given,
// so a lying header draws less, never reads past the data.
namespace platform {

struct DibDescription {
    LONG width = 0;
    LONG height = 0;  // rows, always positive
    bool topDown = false;
    int bitCount = 0;
    DWORD compression = BI_RGB;
    DWORD sizeImage = 0;
    PixelLayout layout;           // channel masks of 16- and 32-bit pixels
    std::vector<RGBQUAD> colors;  // colour table of 1-, 4- and 8-bit pixels
};

// Reads the information header, its masks and its colour table from the
// infoBytes bytes at info. False for a header the renderer cannot draw.
bool ParseDibInfo(const void* info, std::size_t infoBytes, DibDescription* out);

// Bytes of the uncompressed pixel rows the description needs for `rows` rows;
// 0 when that number does not fit in memory.
std::size_t DibBitsSize(const DibDescription& dib, long long rows);

// Draws the source rectangle (xSrc, ySrc, w, h) of the DIB (ySrc counted from
// the bottom row of a bottom-up DIB, from the top row of a top-down one) with
// its top-left corner at (xDest, yDest). `bits` holds the scan lines
// startScan .. startScan + cLines - 1 in bitsBytes bytes. Returns the number
// of scan lines it had, 0 when nothing could be drawn.
int RenderDib(PixelTarget& target, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc,
              UINT startScan, UINT cLines, const void* bits, std::size_t bitsBytes, const DibDescription& dib);

}  // namespace platform
