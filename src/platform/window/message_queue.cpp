/*
 * Implements posting, sending, peeking and dispatching on top of the per-thread queues and the
 * shared window table. PeekMessageA is where a thread's pending work happens: it syncs stale
 * devices, pumps backend events and runs messages sent from other threads, and only then scans its
 * posted queue under the queue's lock. DispatchMessageA copies the window procedure out under the
 * table lock and calls it after releasing the lock, so a procedure may itself create, destroy or
 * send to windows.
 */
#include "platform/window/message_queue.h"

#include "platform/fault_injection.h"
#include "platform/kernel/kernel_time.h"
#include "platform/window/window.h"
#include "platform/window/window_table.h"

namespace platform {

using namespace window_detail;

namespace {

// A filter of 0, 0 matches every message, including WM_QUIT.
bool InRange(UINT message, UINT first, UINT last) {
    if (first == 0 && last == 0) return true;
    return message >= first && message <= last;
}

}  // namespace

BOOL PeekMessageA(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove) {
    if (msg == nullptr) return FALSE;
    auto self = CurrentQueue();
    SyncStaleDevices();
    GetWindowBackend().PumpEvents();
    RunSentMessages();

    std::lock_guard guard(self->lock);
    for (auto it = self->posted.begin(); it != self->posted.end(); ++it) {
        if ((hwnd == nullptr || it->hwnd == hwnd) && InRange(it->message, first, last)) {
            *msg = *it;
            // The function returns right after the erase, so the invalidated iterator is never
            // advanced; without PM_REMOVE the same message comes back on the next peek.
            if (remove & PM_REMOVE) self->posted.erase(it);
            return TRUE;
        }
    }
    // WM_QUIT is made up only when no posted message matched and no window filter is set, so a
    // quit never overtakes messages already queued.
    if (self->quit && hwnd == nullptr && InRange(WM_QUIT, first, last)) {
        *msg = MSG{};
        msg->message = WM_QUIT;
        msg->wParam = static_cast<WPARAM>(self->quitCode);
        msg->time = GetTickCount();
        if (remove & PM_REMOVE) self->quit = false;
        return TRUE;
    }
    return FALSE;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Record("PostMessageA");
    if (ShouldFail("PostMessageA")) return FALSE;
    // A null hwnd queues a thread message on the caller's own queue; DispatchMessageA ignores it
    // because it has no window.
    if (hwnd == nullptr) {
        auto self = CurrentQueue();
        MSG msg;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        msg.time = GetTickCount();
        std::lock_guard guard(self->lock);
        self->posted.push_back(msg);
        return TRUE;
    }
    return Post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Record("SendMessageA");
    return Deliver(hwnd, message, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    Record("PostQuitMessage");
    auto self = CurrentQueue();
    std::lock_guard guard(self->lock);
    self->quit = true;
    self->quitCode = exitCode;
}

LRESULT DispatchMessageA(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard guard(Table().lock);
        auto window = FindLocked(msg->hwnd);
        if (!window || window->foreign) return 0;
        proc = window->proc;
    }
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL TranslateMessage(const MSG*) { return FALSE; }

int TranslateAcceleratorA(HWND, HACCEL, MSG*) { return 0; }

LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
    if (message == WM_CLOSE) DestroyWindow(hwnd);
    return 0;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, message, wParam, lParam) : 0;
}

}  // namespace platform
