#pragma once

#include "platform/window/window_types.h"

struct SDL_Window;

// The SDL backend of the window service: each top-level window of ours is an
// SDL window showing its client area, made, changed and pumped on the
// window's owner thread (the application thread). Other backend services
// that draw into a window find its SDL window here.
namespace platform::sdl {

// Null for a child window, a window of the headless backend, or an unknown
// handle. Use it only on the window's owner thread.
SDL_Window* GetSdlWindow(HWND hwnd);

// The handle of the window that SDL knows by this id, or null.
HWND GetWindowOfSdlId(unsigned int sdlWindowId);

}  // namespace platform::sdl
