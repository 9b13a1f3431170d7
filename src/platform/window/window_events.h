#pragma once

#include "platform/window/window_types.h"

// What a backend reports of its device's window events. Each becomes a
// posted message on the window's owner queue, after the window state has
// been brought up to date, so the SDK sees it at its next PeekMessageA.
namespace platform {

// The user asked to close the window: WM_CLOSE.
void DeviceCloseRequested(HWND hwnd);

// The window gained (true) or lost the desktop's focus: it becomes (stops
// being) the active window and gets WM_ACTIVATEAPP with wParam 1 (0).
void DeviceActivated(HWND hwnd, bool active);

// The client area got this size: WM_SIZE SIZE_RESTORED.
void DeviceResized(HWND hwnd, int width, int height);

// Minimized (WM_SIZE SIZE_MINIMIZED) or restored (WM_SIZE SIZE_RESTORED).
void DeviceMinimized(HWND hwnd, bool minimized);

// Part of the window must be drawn again: WM_PAINT.
void DeviceExposed(HWND hwnd);

}  // namespace platform
