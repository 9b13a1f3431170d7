#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window/window_backend.h"

// The headless backend's desktop: a virtual screen (1024 by 768 unless a
// test sets another size), the windows of other processes as a table, and
// scripted device events (use the functions of platform/window/window_events.h:
// DeviceCloseRequested, DeviceActivated, ...). Our windows exist only in the
// layer's model; inspect them with GetWindowRect, IsWindowVisible, ...
namespace platform::headless {

void SetScreenSize(int width, int height);

// Other processes' top-level windows, in enumeration order.
void SetForeignWindows(std::vector<ForeignWindow> windows);

// What was asked of the foreign windows, in order.
struct ForeignWindowCall {
    std::uint64_t id = 0;
    std::string call;   // "ShowWindow" or "SetForegroundWindow"
    int command = 0;    // the show command
};
std::vector<ForeignWindowCall> ForeignWindowCalls();

// The cursor display counter as the device last saw it.
int DeviceCursorCount();

// Where GetCursorPos finds the mouse cursor (screen coordinates).
void SetCursorPosition(POINT position);

// Back to the defaults: screen size, no foreign windows, no calls, the
// cursor at the screen's origin.
void ResetDesktop();

}  // namespace platform::headless
