#pragma once

#include "platform/gdi/gdi_pixel_format.h"
#include "platform/win_types.h"

// The device edge of the display: what a backend shows of the virtual
// desktop. The headless backend has none; the SDL backend uploads the
// window's client area after every copy onto the primary surface.
namespace platform {

class DisplayPresenter {
public:
    virtual ~DisplayPresenter() = default;
    // The device's own desktop, if it has one, to start from.
    virtual bool QueryDesktop(int* width, int* height, PixelLayout* layout) = 0;
    // The desktop has changed inside `client`, the window's client rectangle.
    virtual void Presented(HWND window, const PixelTarget& desktop, const RECT& client) = 0;
    // Nothing more will be shown in the window: what was made for it goes.
    virtual void Forget(HWND window) = 0;
};

// The presenter of the backend chosen at start-up, or null.
DisplayPresenter* ActiveDisplayPresenter();

}  // namespace platform
