#pragma once

#include <cstddef>

#include "platform/gdi/gdi_pixel_format.h"
#include "platform/gdi/gdi_types.h"

// Device contexts, DIB sections and pixel access: the GDI calls the SDK makes
// to draw into memory. A DC draws into the bitmap selected into it; the
// screen DC has no pixels of its own and answers questions about the display.
namespace platform {

HDC GetDC(HWND window);  // null: the whole screen
int ReleaseDC(HWND window, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD offset);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);

COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF SetBkColor(HDC dc, COLORREF color);
int SetBkMode(HDC dc, int mode);
int GetDeviceCaps(HDC dc, int index);
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);

// Reads the header and colour table as far as the header says, and the scan
// lines from their count and width (biSizeImage for run-length data).
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                      UINT cLines, const void* bits, const BITMAPINFO* info, UINT usage);
// The same, reading no byte beyond infoBytes of the header and bitsBytes of
// the scan lines: for bitmaps that come from files.
int SetDIBitsToDeviceBounded(HDC dc, int xDest, int yDest, DWORD w, DWORD h, int xSrc, int ySrc, UINT startScan,
                             UINT cLines, const void* bits, std::size_t bitsBytes, const BITMAPINFO* info,
                             std::size_t infoBytes, UINT usage);

// --- for the platform's own services ---

// The display tells GDI its size and format, which the screen DC reports
// and on which the system palette depends.
void SetScreenFormat(int width, int height, const PixelLayout& layout);
// The 256 entries of the system palette (an 8-bit display's colours).
void SetSystemPalette(const PALETTEENTRY* entries, UINT count);
void GetSystemPalette(PALETTEENTRY entries[256]);

// A DC drawing straight into memory the caller owns (a DirectDraw surface);
// freed with DeleteDC.
HDC CreateDcOverPixels(const PixelTarget& target);
// The pixels a DC draws into, or null (screen DC, nothing selected, bad handle).
PixelTarget* DcPixels(HDC dc);

}  // namespace platform
