#pragma once

#include <vector>

#include "platform/gdi_pixel_format.h"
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

// Where the window's client area lies on the desktop when no window service
// places it, and the height a menu bar adds to a window.
void SetClientOrigin(POINT origin);
POINT GetClientOrigin();
void SetClientSize(SIZE size);
void SetMenuHeight(int height);
int GetMenuHeight();

// A window service that knows its windows installs this, so the clipper
// follows the real client rectangle; it answers false for unknown windows.
using ClientRectLocator = bool (*)(HWND window, RECT* clientOnDesktop);
void SetClientRectLocator(ClientRectLocator locator);
RECT ClientRectOnDesktop(HWND window);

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
