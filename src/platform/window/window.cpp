/*
 * Implements window classes, creation and destruction, geometry, visibility, focus and enumeration
 * over one shared window table guarded by a single table lock. Each call holds the lock only while
 * reading or changing records, and releases it before running window procedures (Deliver,
 * SendSize) or calling the backend, so procedures can call back into these functions. Model
 * changes are mirrored to the display through the backend: OnWindowCreated after insertion,
 * SyncDevice after geometry, style, menu or visibility changes, and OnWindowDestroyed last. Other
 * processes' windows live in the same table, are added by EnumWindows, and most calls refuse them.
 */
#include "platform/window/window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/process/process_snapshot.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_table.h"

namespace platform {

using namespace window_detail;

namespace {

// Class names are keyed by their upper-cased form, so "MyClass" and "MYCLASS" find the same entry.
std::string UpperName(LPCSTR name) {
    std::string upper(name);
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

// A pointer value of 0xFFFF or less is taken as an integer atom, not a string; the class functions
// reject such names rather than read through them.
bool IsAtom(LPCSTR name) { return reinterpret_cast<std::uintptr_t>(name) <= 0xFFFF; }

// Handles for resources of the system that the layer pretends to load.
HCURSOR StockArrowCursor() { return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(0x7F00)); }
HICON StockApplicationIcon() { return reinterpret_cast<HICON>(static_cast<std::uintptr_t>(0x7F01)); }

// Only these four commands activate a top-level window in ShowWindow; SW_SHOWNA and the minimizing
// commands leave activation alone.
bool ShowsActivating(int command) {
    return command == SW_SHOWNORMAL || command == SW_SHOW || command == SW_RESTORE || command == SW_MAXIMIZE;
}

// Width goes in the low word of lParam and height in the high word: an 800 by 600 client gives 600
// << 16 | 800.
void SendSize(HWND hwnd, WPARAM kind, const RECT& client) {
    Deliver(hwnd, WM_SIZE, kind,
            MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
}

}  // namespace

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
    Record("RegisterClassExA");
    if (ShouldFail("RegisterClassExA")) return 0;
    // A wrong cbSize, a missing procedure, or a null, atom or empty class name fails before the
    // table is touched.
    if (wc == nullptr || wc->cbSize != sizeof(WNDCLASSEXA) || wc->lpfnWndProc == nullptr ||
        wc->lpszClassName == nullptr || IsAtom(wc->lpszClassName) || wc->lpszClassName[0] == '\0') {
        return 0;
    }
    WindowTable& table = Table();
    std::lock_guard guard(table.lock);
    const std::string key = UpperName(wc->lpszClassName);
    // Registering the same name again, in any letter case, fails with 0 and keeps the first class.
    if (table.classes.count(key) != 0) return 0;
    ClassRecord record;
    record.wc = *wc;
    record.name = wc->lpszClassName;
    record.wc.lpszClassName = nullptr;  // the caller's text may not live on
    record.wc.lpszMenuName = nullptr;
    table.classes.emplace(key, record);
    // The atom is 0xC000 plus the class count after insertion, so the first class gets 0xC001 and
    // the second 0xC002.
    return static_cast<ATOM>(0xC000 + table.classes.size());
}

BOOL GetClassInfoExA(HINSTANCE, LPCSTR className, WNDCLASSEXA* out) {
    if (className == nullptr || IsAtom(className)) return FALSE;
    WindowTable& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.classes.find(UpperName(className));
    if (it == table.classes.end()) return FALSE;
    if (out != nullptr) {
        // The caller's cbSize is kept, and the name pointer is set to the caller's own string,
        // because the stored copy has both string pointers cleared.
        const UINT size = out->cbSize;
        *out = it->second.wc;
        out->cbSize = size;
        out->lpszClassName = className;
    }
    return TRUE;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR caption, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE, void*) {
    Record("CreateWindowExA");
    if (ShouldFail("CreateWindowExA")) return nullptr;
    if (className == nullptr || IsAtom(className)) return nullptr;
    auto owner = CurrentQueue();
    auto window = std::make_shared<WindowRecord>();
    {
        WindowTable& table = Table();
        std::lock_guard guard(table.lock);
        auto cls = table.classes.find(UpperName(className));
        if (cls == table.classes.end()) return nullptr;
        if (parent != nullptr && !FindLocked(parent)) return nullptr;
        // The position cycles through eight steps of 26 pixels: the first window lands at 26,26,
        // the eighth at 208,208, and the ninth at 26,26 again. The given y is overwritten, while
        // width and height are kept.
        if (x == CW_USEDEFAULT) {
            // Staggered like a desktop's default placement.
            x = 26 * (1 + table.defaultPlacement % 8);
            y = x;
            ++table.defaultPlacement;
        }
        // Each new window takes the table's next handle value, shared with foreign records, and
        // the counter moves on by 0x10.
        window->hwnd = reinterpret_cast<HWND>(table.nextHandle);
        table.nextHandle += 0x10;
        window->className = cls->second.name;
        window->caption = caption ? caption : "";
        window->proc = cls->second.wc.lpfnWndProc;
        // WS_VISIBLE is kept out of the stored style and tracked by the visible flag; if it was
        // asked for, ShowWindow runs after the backend knows the window, so the normal show path
        // (size message, activation) applies.
        window->style = style & ~WS_VISIBLE;
        window->exStyle = exStyle;
        window->outer.left = x;
        window->outer.top = y;
        window->outer.right = x + std::max(0, width);
        window->outer.bottom = y + std::max(0, height);
        window->parent = parent;
        window->menu = menu;
        window->owner = owner;
        table.windows.emplace(reinterpret_cast<std::uintptr_t>(window->hwnd), window);
    }
    // The backend hears of the window outside the table lock, once the handle can already be
    // found.
    GetWindowBackend().OnWindowCreated(ViewOf(*window));
    if (style & WS_VISIBLE) ShowWindow(window->hwnd, SW_SHOW);
    return window->hwnd;
}

HWND CreateDialogParamA(HINSTANCE, LPCSTR, HWND, DLGPROC, LPARAM) {
    Record("CreateDialogParamA");
    return nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
    Record("DestroyWindow");
    auto window = Find(hwnd);
    // Only a window that IsOwnedByCaller accepts is destroyed; otherwise FALSE is returned and no
    // message is sent.
    if (!window || !IsOwnedByCaller(*window)) return FALSE;
    // WM_DESTROY goes to this window first, then its children are destroyed, then WM_NCDESTROY is
    // sent; the record stays findable until both have been handled.
    Deliver(hwnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    {
        std::lock_guard guard(Table().lock);
        // Children are collected under the lock and destroyed after it is released, because
        // DestroyWindow takes the lock again and sends messages.
        for (auto& [handle, other] : Table().windows) {
            if (other->parent == hwnd) children.push_back(other->hwnd);
        }
    }
    for (HWND child : children) DestroyWindow(child);
    Deliver(hwnd, WM_NCDESTROY, 0, 0);
    {
        std::lock_guard guard(Table().lock);
        WindowTable& table = Table();
        table.windows.erase(reinterpret_cast<std::uintptr_t>(hwnd));
        if (table.active == hwnd) table.active = nullptr;
    }
    // Messages still posted to this handle are dropped from the owner's queue, and its focus is
    // cleared, so a later PeekMessageA returns nothing for the dead handle.
    if (auto owner = window->owner.lock()) {
        std::lock_guard guard(owner->lock);
        std::erase_if(owner->posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
        if (owner->focus == hwnd) owner->focus = nullptr;
    }
    GetWindowBackend().OnWindowDestroyed(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

LONG_PTR SetWindowLongA(HWND hwnd, int index, LONG_PTR value) {
    Record("SetWindowLongA");
    if (ShouldFail("SetWindowLongA")) return 0;
    auto window = Find(hwnd);
    if (!window || window->foreign) return 0;
    LONG_PTR previous = 0;
    bool frameChanged = false;
    {
        std::lock_guard guard(Table().lock);
        switch (index) {
            case GWL_USERDATA:
                previous = window->userData;
                window->userData = value;
                break;
            case GWL_WNDPROC:
                previous = reinterpret_cast<LONG_PTR>(window->proc);
                // A zero procedure leaves the current one in place, but the old one is still
                // returned.
                if (value != 0) window->proc = reinterpret_cast<WNDPROC>(value);
                break;
            case GWL_STYLE:
                // The returned style includes WS_VISIBLE from the visible flag, while the stored
                // style drops it, so setting GWL_STYLE never shows or hides the window.
                previous = static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
                window->style = static_cast<DWORD>(value) & ~WS_VISIBLE;
                frameChanged = true;
                break;
            case GWL_EXSTYLE:
                previous = static_cast<LONG_PTR>(window->exStyle);
                window->exStyle = static_cast<DWORD>(value);
                break;
            default:
                return 0;
        }
    }
    // Only a style change resyncs the device; user data, procedure and extended style changes do
    // not.
    if (frameChanged) SyncDevice(window);
    return previous;
}

LONG_PTR GetWindowLongA(HWND hwnd, int index) {
    if (ShouldFail("GetWindowLongA")) return 0;
    auto window = Find(hwnd);
    if (!window || window->foreign) return 0;
    std::lock_guard guard(Table().lock);
    switch (index) {
        case GWL_USERDATA: return window->userData;
        case GWL_WNDPROC: return reinterpret_cast<LONG_PTR>(window->proc);
        case GWL_STYLE: return static_cast<LONG_PTR>(window->style | (window->visible ? WS_VISIBLE : 0));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(window->exStyle);
        default: return 0;
    }
}

BOOL SetWindowPos(HWND hwnd, HWND, int x, int y, int cx, int cy, UINT flags) {
    Record("SetWindowPos");
    if (ShouldFail("SetWindowPos")) return FALSE;
    auto window = Find(hwnd);
    if (!window || window->foreign) return FALSE;
    bool resized = false;
    bool minimized = false;
    RECT client;
    {
        std::lock_guard guard(Table().lock);
        RECT& outer = window->outer;
        const LONG width = outer.right - outer.left;
        const LONG height = outer.bottom - outer.top;
        // SWP_NOMOVE keeps the top-left corner, and right and bottom are recomputed from it either
        // way. A negative size becomes 0: cx -5 gives width 0.
        if (!(flags & SWP_NOMOVE)) {
            outer.left = x;
            outer.top = y;
        }
        const LONG newWidth = (flags & SWP_NOSIZE) ? width : std::max(0, cx);
        const LONG newHeight = (flags & SWP_NOSIZE) ? height : std::max(0, cy);
        outer.right = outer.left + newWidth;
        outer.bottom = outer.top + newHeight;
        // WM_SIZE is sent only when the outer size changed, with SIZE_MINIMIZED for a minimized
        // window; a pure move sends none.
        resized = newWidth != width || newHeight != height;
        minimized = window->minimized;
        client = ClientOf(*window);
    }
    SyncDevice(window);
    if (resized) SendSize(hwnd, minimized ? SIZE_MINIMIZED : SIZE_RESTORED, client);
    // Show and hide flags go through ShowWindow after the move, so they activate or deactivate as
    // it does; with both flags set, the window ends hidden.
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    auto window = Find(hwnd);
    if (!window || window->foreign || rect == nullptr) return FALSE;
    std::lock_guard guard(Table().lock);
    *rect = window->outer;
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    auto window = Find(hwnd);
    if (!window || window->foreign || rect == nullptr) return FALSE;
    std::lock_guard guard(Table().lock);
    const RECT client = ClientOf(*window);
    *rect = RECT{0, 0, client.right - client.left, client.bottom - client.top};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    auto window = Find(hwnd);
    if (!window || window->foreign || point == nullptr) return FALSE;
    std::lock_guard guard(Table().lock);
    const RECT client = ClientOf(*window);
    // The point is moved in place by the client area's left and top: with a client at 100,50,
    // point 10,10 becomes 110,60.
    point->x += client.left;
    point->y += client.top;
    return TRUE;
}

int GetWindowTextA(HWND hwnd, LPSTR out, int max) {
    auto window = Find(hwnd);
    if (!window || window->foreign || out == nullptr || max <= 0) return 0;
    std::lock_guard guard(Table().lock);
    // At most max - 1 bytes are copied, so the terminator fits; with max 1 the buffer gets only
    // the terminator and 0 is returned.
    const int length = std::min(static_cast<int>(window->caption.size()), max - 1);
    std::memcpy(out, window->caption.data(), static_cast<std::size_t>(length));
    out[length] = '\0';
    return length;
}

BOOL ShowWindow(HWND hwnd, int command) {
    Record("ShowWindow");
    if (ShouldFail("ShowWindow")) return FALSE;
    auto window = Find(hwnd);
    if (!window) return FALSE;
    if (window->foreign) {
        // The command goes to the backend and TRUE is returned whatever it reports; no model flags
        // change for the window.
        GetWindowBackend().ShowForeignWindow(window->foreignId, command);
        return TRUE;
    }
    bool wasVisible = false;
    bool wasMinimized = false;
    bool nowMinimized = false;
    bool topLevel = false;
    RECT client;
    {
        std::lock_guard guard(Table().lock);
        wasVisible = window->visible;
        wasMinimized = window->minimized;
        // Any command but SW_HIDE makes the window visible; commands not listed below, such as
        // SW_SHOW or SW_SHOWNA, keep the minimized and maximized flags as they were.
        window->visible = command != SW_HIDE;
        if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
            window->minimized = true;
        } else if (command == SW_SHOWNORMAL || command == SW_RESTORE) {
            window->minimized = false;
            window->maximized = false;
        } else if (command == SW_MAXIMIZE) {
            window->minimized = false;
            window->maximized = true;
        }
        nowMinimized = window->minimized;
        topLevel = window->parent == nullptr;
        client = ClientOf(*window);
    }
    SyncDevice(window);
    // WM_SIZE follows only a change of minimized state, with SIZE_RESTORED on leaving it.
    if (nowMinimized != wasMinimized) SendSize(hwnd, nowMinimized ? SIZE_MINIMIZED : SIZE_RESTORED, client);
    // Only SW_HIDE and SW_MINIMIZE clear activation, and only when this window is active;
    // SW_SHOWMINIMIZED and SW_SHOWMINNOACTIVE leave it.
    if (command == SW_HIDE || command == SW_MINIMIZE) {
        if (GetActiveWindow() == hwnd) Activate(nullptr);
    } else if (topLevel && ShowsActivating(command)) {
        // As on the desktop the SDK was written for: showing a top-level
        // window activates it.
        Activate(hwnd);
    }
    // The result is whether the window was visible before the call, not whether the call worked.
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    std::lock_guard guard(Table().lock);
    auto window = FindLocked(hwnd);
    // Foreign windows always read as invisible, because the model does not track their state.
    return window && !window->foreign && window->visible ? TRUE : FALSE;
}

BOOL IsWindowOnDisplay(HWND hwnd) {
    if (ShouldFail("IsWindowOnDisplay")) return FALSE;
    auto window = Find(hwnd);
    if (!window || window->foreign) return FALSE;
    return GetWindowBackend().IsOnDisplay(hwnd) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    std::lock_guard guard(Table().lock);
    auto window = FindLocked(hwnd);
    return window && window->minimized ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    std::lock_guard guard(Table().lock);
    auto window = FindLocked(hwnd);
    return window && window->maximized ? TRUE : FALSE;
}

HMENU GetMenu(HWND hwnd) {
    auto window = Find(hwnd);
    if (!window) return nullptr;
    std::lock_guard guard(Table().lock);
    return window->menu;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Record("SetMenu");
    auto window = Find(hwnd);
    if (!window || window->foreign) return FALSE;
    {
        std::lock_guard guard(Table().lock);
        window->menu = menu;
    }
    SyncDevice(window);
    return TRUE;
}

HWND SetFocus(HWND hwnd) {
    Record("SetFocus");
    auto self = CurrentQueue();
    if (hwnd != nullptr) {
        auto window = Find(hwnd);
        // Focus can go only to a window owned by the calling thread; a null hwnd clears the
        // thread's focus and returns the previous one.
        if (!window || !IsOwnedByCaller(*window)) return nullptr;
    }
    std::lock_guard guard(self->lock);
    // Focus is held per thread queue, so each thread sees only its own.
    HWND previous = self->focus;
    self->focus = hwnd;
    return previous;
}

HWND GetFocus() {
    auto self = CurrentQueue();
    std::lock_guard guard(self->lock);
    return self->focus;
}

HWND GetActiveWindow() {
    std::lock_guard guard(Table().lock);
    auto window = FindLocked(Table().active);
    // The single table-wide active handle is reported only to a thread that owns that window; any
    // other thread gets null.
    return window && IsOwnedByCaller(*window) ? window->hwnd : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
    Record("SetForegroundWindow");
    if (ShouldFail("SetForegroundWindow")) return FALSE;
    auto window = Find(hwnd);
    if (!window) return FALSE;
    if (window->foreign) return GetWindowBackend().ActivateForeignWindow(window->foreignId) ? TRUE : FALSE;
    Activate(hwnd);
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
    if (rect == nullptr) return FALSE;
    // Grows the rectangle outward by this style's frame insets, including the menu bar when menu
    // is set.
    const RECT insets = FrameInsets(style, menu != FALSE);
    rect->left -= insets.left;
    rect->top -= insets.top;
    rect->right += insets.right;
    rect->bottom += insets.bottom;
    return TRUE;
}

int GetSystemMetrics(int index) {
    switch (index) {
        case SM_CXSCREEN: return GetWindowBackend().ScreenSize().cx;
        case SM_CYSCREEN: return GetWindowBackend().ScreenSize().cy;
        // Fixed frame metrics, the same for every backend; any index not listed returns 0.
        case SM_CYCAPTION: return 19;
        case SM_CXBORDER:
        case SM_CYBORDER: return 1;
        case SM_CXDLGFRAME:
        case SM_CYDLGFRAME: return 3;
        case SM_CYMENU: return 19;
        case SM_CXFRAME:
        case SM_CYFRAME: return 4;
        default: return 0;
    }
}

BOOL DrawMenuBar(HWND hwnd) {
    Record("DrawMenuBar");
    return GetMenu(hwnd) != nullptr ? TRUE : FALSE;
}

BOOL GetCursorPos(POINT* point) {
    if (!point) return FALSE;
    *point = GetWindowBackend().CursorPosition();
    return TRUE;
}

int ShowCursor(BOOL show) {
    Record("ShowCursor");
    int count = 0;
    {
        std::lock_guard guard(Table().lock);
        // The counter is table-wide, not per thread: two TRUE calls give 2, then one FALSE gives
        // 1. The backend is told each new count.
        count = Table().cursorCount += show ? 1 : -1;
    }
    GetWindowBackend().OnCursorCount(count);
    return count;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM param) {
    Record("EnumWindows");
    if (ShouldFail("EnumWindows") || proc == nullptr) return FALSE;
    // Our own top-level windows are gathered first; child windows and foreign records are left to
    // the second pass.
    std::vector<HWND> handles;
    {
        std::lock_guard guard(Table().lock);
        for (auto& [handle, window] : Table().windows) {
            if (!window->foreign && window->parent == nullptr) handles.push_back(window->hwnd);
        }
    }
    const DWORD self = GetCurrentProcessId();
    for (const ForeignWindow& foreign : GetWindowBackend().ListForeignWindows()) {
        if (foreign.processId == self) continue;  // our own windows, as the desktop sees them
        std::lock_guard guard(Table().lock);
        WindowTable& table = Table();
        // When the stored handle finds no record, a fresh one is made and its handle is written
        // back through this reference, so a known id keeps the same handle across enumerations.
        HWND& known = table.foreignHandles[foreign.id];
        auto window = FindLocked(known);
        if (!window) {
            window = std::make_shared<WindowRecord>();
            window->hwnd = known = reinterpret_cast<HWND>(table.nextHandle);
            table.nextHandle += 0x10;
            window->foreign = true;
            window->foreignId = foreign.id;
            table.windows.emplace(reinterpret_cast<std::uintptr_t>(window->hwnd), window);
        }
        window->processId = foreign.processId;
        handles.push_back(window->hwnd);
    }
    // The callback runs with no lock held; a FALSE from it stops the walk, and EnumWindows then
    // returns FALSE.
    for (HWND hwnd : handles) {
        if (!proc(hwnd, param)) return FALSE;
    }
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    std::lock_guard guard(Table().lock);
    auto window = FindLocked(hwnd);
    DWORD process = 0;
    DWORD thread = 0;
    if (window) {
        if (window->foreign) {
            process = window->processId;
        } else {
            process = GetCurrentProcessId();
            // The thread id stays 0 for foreign windows and for windows whose owner queue has
            // gone.
            if (auto owner = window->owner.lock()) thread = owner->threadId;
        }
    }
    if (processId != nullptr) *processId = process;
    return thread;
}

BOOL WINNLSEnableIME(HWND, BOOL enable) {
    Record("WINNLSEnableIME");
    std::lock_guard guard(Table().lock);
    // Only a single global flag changes; the window argument is ignored, and the previous setting
    // is returned.
    const bool previous = Table().imeEnabled;
    Table().imeEnabled = enable != FALSE;
    return previous ? TRUE : FALSE;
}

HRSRC FindResourceA(HMODULE, LPCSTR, LPCSTR) { return nullptr; }

// Only a null instance, meaning the system's own resources, yields the stock handle; any module
// instance gets null.
HICON LoadIconA(HINSTANCE instance, LPCSTR) { return instance == nullptr ? StockApplicationIcon() : nullptr; }

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR) { return instance == nullptr ? StockArrowCursor() : nullptr; }

}  // namespace platform
