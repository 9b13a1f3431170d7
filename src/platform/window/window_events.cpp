/*
 * Turns device reports into posted messages on the window's owner queue, first updating the shared
 * window table under its lock so the model matches the device before the message is read. Reports
 * for handles not in the table post nothing, and so do resize and minimize reports that change
 * nothing. Each Post runs after the table lock is released, because Post takes that lock itself.
 */
#include "platform/window/window_events.h"

#include "platform/window/window_table.h"

namespace platform {

using namespace window_detail;

void DeviceCloseRequested(HWND hwnd) { Post(hwnd, WM_CLOSE, 0, 0); }

void DeviceActivated(HWND hwnd, bool active) {
    {
        std::lock_guard guard(Table().lock);
        WindowTable& table = Table();
        if (!FindLocked(hwnd)) return;
        if (active) {
            table.active = hwnd;
        } else if (table.active == hwnd) {
            table.active = nullptr;
        }
    }
    // The device reports only real changes of focus, so each one is told.
    Post(hwnd, WM_ACTIVATEAPP, active ? 1 : 0, 0);
}

void DeviceResized(HWND hwnd, int width, int height) {
    auto window = Find(hwnd);
    if (!window) return;
    {
        std::lock_guard guard(Table().lock);
        const RECT client = ClientOf(*window);
        // Our own size changes come back from the device; they are no news.
        if (client.right - client.left == width && client.bottom - client.top == height) return;
        // The outer rectangle grows by the client's change, so the frame keeps its size: a client
        // 640 wide reported as 800 widens the outer rectangle by 160.
        window->outer.right += width - (client.right - client.left);
        window->outer.bottom += height - (client.bottom - client.top);
    }
    Post(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(width), static_cast<WORD>(height)));
}

void DeviceMinimized(HWND hwnd, bool minimized) {
    auto window = Find(hwnd);
    if (!window) return;
    RECT client;
    {
        std::lock_guard guard(Table().lock);
        // A repeated report of the same state posts no WM_SIZE.
        if (window->minimized == minimized) return;
        window->minimized = minimized;
        client = ClientOf(*window);
    }
    // The low and high words carry the client size kept in the table, which minimizing leaves
    // unchanged.
    Post(hwnd, WM_SIZE, minimized ? SIZE_MINIMIZED : SIZE_RESTORED,
         MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
}

void DeviceExposed(HWND hwnd) { Post(hwnd, WM_PAINT, 0, 0); }

}  // namespace platform
