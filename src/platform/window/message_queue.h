#pragma once

#include "platform/window/window_types.h"

// Per-thread message queues. Every thread has one, made on first use. A
// message posted to a window goes to its owner thread's queue; a message sent
// to a window of another thread waits until that thread next asks for
// messages (PeekMessageA) and runs there, while the sender keeps answering
// messages sent to its own thread. The backend's window events (close,
// activation, size, paint) arrive as posted messages when the owner thread
// calls PeekMessageA.
//
// Injectable: "PostMessageA" (FALSE, nothing posted).
namespace platform {

// Runs pending sent messages, then takes the first posted message for
// `hwnd` (null: any) within [first, last] (0, 0: all). WM_QUIT comes once
// the posted messages are gone.
BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);

// hwnd null posts to the calling thread. FALSE for a window that does not
// exist or belongs to another process.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the window procedure on the owner thread and returns its result; 0
// when the window does not exist or its thread ends before answering.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

void PostQuitMessage(int exitCode);
LRESULT DispatchMessageA(const MSG* msg);
// Keyboard messages need no translation here: FALSE, nothing posted.
BOOL TranslateMessage(const MSG* msg);
// No accelerator tables exist here: 0, the message is not handled.
int TranslateAcceleratorA(HWND hwnd, HACCEL table, MSG* msg);

// WM_CLOSE destroys the window; everything else answers 0.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform
