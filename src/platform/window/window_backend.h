#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window_types.h"

// The device side of the window service. The window and queue model lives in
// the layer (window.cpp, message_queue.cpp); a backend only mirrors windows
// on a device, reports the device's events back and knows the desktop's
// other processes. Every On... call and PumpEvents run on the window's owner
// thread.
namespace platform {

// What a backend needs to know of one of our windows.
struct WindowView {
    HWND hwnd = nullptr;
    std::string caption;     // Shift-JIS
    RECT client;             // screen coordinates
    bool visible = false;
    bool minimized = false;
    bool topLevel = true;
};

// A top-level window of another process on the desktop.
struct ForeignWindow {
    std::uint64_t id = 0;    // the desktop's own window id
    DWORD processId = 0;     // 0 when the desktop does not say
};

class WindowBackend {
public:
    virtual ~WindowBackend() = default;

    virtual SIZE ScreenSize() = 0;

    virtual void OnWindowCreated(const WindowView& view) = 0;
    virtual void OnWindowChanged(const WindowView& view) = 0;
    virtual void OnWindowDestroyed(HWND hwnd) = 0;
    virtual void OnCursorCount(int count) = 0;
    // Whether the device shows this window of ours.
    virtual bool IsOnDisplay(HWND hwnd) = 0;
    // The mouse cursor on the screen, in screen coordinates.
    virtual POINT CursorPosition() = 0;

    // Turns waiting device events into messages of the calling thread's
    // windows (through the functions of window_events.h).
    virtual void PumpEvents() = 0;

    // Other processes' top-level windows, in the desktop's order.
    virtual std::vector<ForeignWindow> ListForeignWindows() = 0;
    virtual bool ShowForeignWindow(std::uint64_t id, int command) = 0;
    virtual bool ActivateForeignWindow(std::uint64_t id) = 0;
};

// The backend of the backend kind chosen at start-up.
WindowBackend& GetWindowBackend();

// The two backends, for that choice.
WindowBackend& HeadlessWindowBackend();
WindowBackend& SdlWindowBackend();

}  // namespace platform
