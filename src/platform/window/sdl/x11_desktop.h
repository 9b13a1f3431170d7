#pragma once

#include <cstdint>
#include <vector>

#include "platform/window/window_backend.h"

// Other processes' top-level windows on an X11 desktop ($DISPLAY): listed
// from the window manager's _NET_CLIENT_LIST, or, without a window manager,
// from the root window's children (topmost first); each window's process
// from _NET_WM_PID. Without a display the list is empty and nothing can be
// shown or activated.
namespace platform::x11 {

std::vector<ForeignWindow> ListTopLevelWindows();

// SW_HIDE unmaps, SW_MINIMIZE / SW_SHOWMINIMIZED iconifies, every other
// command maps and raises.
bool ShowTopLevelWindow(std::uint64_t id, int command);

// Through the window manager (_NET_ACTIVE_WINDOW) where one runs, else by
// raising the window and giving it the input focus.
bool ActivateTopLevelWindow(std::uint64_t id);

}  // namespace platform::x11
