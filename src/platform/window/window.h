#pragma once

#include "platform/window/window_types.h"

// Window classes and windows. A window belongs to the thread that created it:
// only that thread's message calls deliver its messages, and the window is
// destroyed (without messages) when that thread ends. Positions are screen
// pixels of the backend's desktop (headless: a virtual screen). The frame
// around the client area follows the style: a caption of SM_CYCAPTION, a
// fixed frame of SM_CXDLGFRAME or a sizing frame of SM_CXFRAME, and a menu
// bar of SM_CYMENU.
//
// Injectable calls (platform/fault_injection.h), by these names:
// "RegisterClassExA", "CreateWindowExA", "SetWindowPos", "ShowWindow",
// "SetForegroundWindow", "EnumWindows", "IsWindowOnDisplay".
namespace platform {

// Registers a class; 0 when the name is taken (names ignore ASCII case),
// cbSize is not sizeof(WNDCLASSEXA) or the procedure is missing. The seven
// standard control classes ("BUTTON", "COMBOBOX", "EDIT", "LISTBOX",
// "MDICLIENT", "SCROLLBAR", "STATIC") exist from the start.
ATOM RegisterClassExA(const WNDCLASSEXA* wc);
BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR className, WNDCLASSEXA* out);

// Creates a window of a registered class owned by the calling thread; null
// when the class is unknown. x == CW_USEDEFAULT places it at a default spot.
// A top-level window created visible becomes the active window.
HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);

// Dialog templates are resources, which executables here do not carry:
// always null, as for a template that does not exist.
HWND CreateDialogParamA(HINSTANCE instance, LPCSTR templateName, HWND parent, DLGPROC proc, LPARAM param);

// Sends WM_DESTROY and WM_NCDESTROY, then removes the window; only the owner
// thread may destroy it.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Indices GWL_USERDATA, GWL_WNDPROC, GWL_STYLE, GWL_EXSTYLE; the old value
// is returned. 0 for an unknown window or index.
LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value);
LONG_PTR GetWindowLongA(HWND hwnd, int index);

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL GetWindowRect(HWND hwnd, RECT* rect);   // outer rectangle, screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* rect);   // {0, 0, width, height}
BOOL ClientToScreen(HWND hwnd, POINT* point);
int GetWindowTextA(HWND hwnd, LPSTR out, int max);

// Returns whether the window was visible before. Windows of other processes
// (from EnumWindows) are shown and raised through the backend's desktop.
BOOL ShowWindow(HWND hwnd, int command);
BOOL IsWindowVisible(HWND hwnd);
// Whether the backend's device shows the window: FALSE for a window that
// lives only in the model because no display could be opened, and for an
// unknown window. Injectable: "IsWindowOnDisplay" (FALSE).
BOOL IsWindowOnDisplay(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);

HMENU GetMenu(HWND hwnd);
BOOL SetMenu(HWND hwnd, HMENU menu);
// Menus are drawn by no device here: FALSE for an unknown window or one
// without a menu, else TRUE.
BOOL DrawMenuBar(HWND hwnd);

BOOL GetCursorPos(POINT* point);

HWND SetFocus(HWND hwnd);
HWND GetFocus();
// The process's active window when the calling thread owns it, else null.
HWND GetActiveWindow();
// Activates one of ours, or asks the desktop to bring another process's
// window to the front.
BOOL SetForegroundWindow(HWND hwnd);

// Grows a client rectangle to the outer rectangle for that style.
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
int GetSystemMetrics(int index);

// The display counter: the cursor shows while it is 0 or more.
int ShowCursor(BOOL show);

// Top-level windows: ours first, in creation order, then those of other
// processes as the backend's desktop lists them. FALSE when the callback
// stopped the walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM param);
// Returns the owner thread id (0 for another process's window).
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

// The input-method switch only records its state; returns the previous one.
BOOL WINNLSEnableIME(HWND hwnd, BOOL enable);

// Resources: executables here carry none, so FindResourceA and LoadIconA of
// a module find nothing; the system cursor and icon exist.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);
HICON LoadIconA(HINSTANCE instance, LPCSTR name);
HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name);

}  // namespace platform
