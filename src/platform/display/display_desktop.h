#pragma once

#include <vector>

#include "platform/gdi/gdi_pixel_format.h"
#include "platform/win_types.h"

// The virtual desktop behind the DirectDraw display: the memory of the
// primary surface, in the desktop's pixel format, with the application
// window's client rectangle placed on it. Tests choose its size and format
// and read its pixels; the devices show the client area.
namespace platform {

// Replaces the desktop (and the mode RestoreDisplayMode returns to); every
// surface is lost. Any bit count is accepted, so formats GDI cannot draw can
// be presented to the SDK's format detection.
void SetDesktop(int width, int height, const PixelLayout& layout);
void GetDesktop(int* width, int* height, PixelLayout* layout);

// A window's client rectangle on the desktop, as the window service places
// it. For a handle the window service does not know (tests of the display
// alone), the rectangle set here stands in.
RECT ClientRectOnDesktop(HWND window);
void SetClientOrigin(POINT origin);
POINT GetClientOrigin();
void SetClientSize(SIZE size);

// Marks every surface lost, as when another application took the display.
void LoseSurfaces();

// The desktop pixel at (x, y) as a raw value of its format (0 outside).
DWORD ReadDesktopPixel(int x, int y);
// The 0x00RRGGBB colour of that pixel (an 8-bit desktop through the system palette).
DWORD ReadDesktopColor(int x, int y);

// Counts of display calls since the last reset, for tests of presentation.
int PresentCount();
void ResetPresentCount();

}  // namespace platform
