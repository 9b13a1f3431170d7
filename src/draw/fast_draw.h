#pragma once

#include <cstdint>
#include <list>

#include "app/window.h"
#include "draw/direct_draw.h"
#include "draw/draw_device.h"
#include "draw/draw_listener.h"
#include "draw/fast_plane.h"
#include "foundation/thread/critical_section.h"

namespace tobikumoGameSDK3rd {

// The screen of one application thread: it opens DirectDraw (emulation
// only), sets the display mode (in a window in the desktop's format, or full
// screen), owns the primary surface and the secondary plane every frame is
// drawn into, presents the secondary to the window, and restores every plane
// made on it after a lost surface or a display change.
class CFastDraw : public CWindowHookBase, public CDrawDeviceBase {
public:
    // Becomes the calling thread's screen; sets no display mode.
    CFastDraw();
    ~CFastDraw() noexcept(false) override;
    CFastDraw(const CFastDraw&) = delete;
    CFastDraw& operator=(const CFastDraw&) = delete;

    // WM_ACTIVATEAPP (activated) marks a restore as pending, WM_PALETTECHANGED
    // rebuilds the palette table; always 0.
    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;
    // Copies the secondary plane (or rect of it) to the window; the result of
    // the final copy, 0 when nothing was presented.
    virtual platform::HRESULT Present(const RECT* rect, bool runListeners);
    std::int32_t IsDrawDevice() override { return 1; }

    // 0 always; a zero size keeps the stored one, bpp 0 means 16.
    std::int32_t SetDisplay(bool fullScreen, std::int32_t width, std::int32_t height, std::int32_t bpp);
    // 0 done, 1 no DirectDraw, 2 no mode could be set.
    std::int32_t ChangeDisplay(bool fullScreen);
    std::int32_t BeginChangeDisplay();
    std::int32_t TestDisplayMode(std::int32_t width, std::int32_t height, bool fullScreen, std::int32_t bpp);
    std::int32_t EndChangeDisplay();
    std::int32_t RestoreIfLost();
    void RestoreAllPlanes();

    void GetDisplaySize(std::int32_t* width, std::int32_t* height);
    bool IsFullScreen() const { return FullScreen; }
    CFastPlane* GetPrimary() { return &PrimaryPlane; }
    CFastPlane* GetSecondary() { return &SecondaryPlane; }
    platform::IDirectDraw* GetDirectDraw() const { return DirectDraw.Get(); }
    CDrawListenerList* GetListeners(int which) { return &Listeners[which < 0 || which > 2 ? 0 : which]; }
    std::int32_t GetMenuHeight() const { return MenuHeight; }

    // The planes that made pixels on this screen, in order; not owned.
    void AddPlane(CFastPlane* plane) { Planes.push_back(plane); }
    void RemovePlane(CFastPlane* plane);
    std::size_t GetPlaneCount() const { return Planes.size(); }

    // The calling thread's screen, or null.
    static CFastDraw* GetThreadFastDraw();

private:
    CDirectDraw DirectDraw{true};
    bool FullScreen = false;
    std::int32_t Width = 640;
    std::int32_t Height = 480;
    std::int32_t BitsPerPixel = 16;
    bool ChangeInProgress = false;
    bool ModeSwitched = false;
    platform::HWND Window = nullptr;
    std::int32_t MenuHeight = 0;
    CDrawListenerList Listeners[3];
    bool RestorePending = false;
    std::list<CFastPlane*> Planes;
    CFastPlane PrimaryPlane{this};
    CFastPlane IntermediatePlane{this};
    CFastPlane SecondaryPlane{this};
    CDirectDrawClipper Clipper;
    CCriticalSection ChangeLock;
};

// The destructor body of a list of pointers: the nodes go, the objects stay.
template <class T>
void DestroyPtrList(std::list<T*>& list) {
    list.clear();
}

}  // namespace tobikumoGameSDK3rd
