/*
 * Creates and drives the application window. Create registers the class when needed, or builds a
 * dialog from a template, then stores this object in the window's user data so StaticWndProc and
 * StaticDlgProc can find it. It subclasses standard controls and adds the window's own hook to
 * HookList, through which every message passes under the list's lock. ChangeScreenMode switches
 * between popup and windowed styles according to the shared FullScreenFlag. It also runs when
 * RequestSize or RequestRefresh has set RefreshPending. Cursor visibility is kept in two flags, so
 * the platform call is made only when the visible state changes.
 */
#include "app/window.h"

#include "app/app_startup.h"
#include "app/ime_control.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "platform/window/message_queue.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

bool CWindow::FullScreenFlag = false;

// A function-local static, built on first use; it serializes Create across every window.
CCriticalSection& CWindow::CreateLock() {
    static CCriticalSection lock;
    return lock;
}

CWindowSettings::CWindowSettings() : Caption(sjis::kDefaultCaption), ClassName("TOBIAPPLICATION") {}

void CWindowHookList::Add(CWindowHookBase* hook) {
    CScopedLock guard(Lock);
    Hooks.push_back(hook);
}

void CWindowHookList::Remove(CWindowHookBase* hook) {
    CScopedLock guard(Lock);
    Hooks.remove(hook);
}

void CWindowHookList::Clear() {
    CScopedLock guard(Lock);
    Hooks.clear();
}

// Hooks are asked in list order while the lock is held; the first nonzero answer is returned and
// ends the dispatch.
LRESULT CWindowHookList::Dispatch(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC previous) {
    {
        CScopedLock guard(Lock);
        for (CWindowHookBase* hook : Hooks) {
            if (const LRESULT result = hook->WndProc(hwnd, msg, wParam, lParam)) return result;
        }
    }
    // Unlocked: the default procedure may destroy the window, which sends
    // more messages through this chain.
    return previous != nullptr ? CallWindowProcA(previous, hwnd, msg, wParam, lParam)
                               : DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Unlike Dispatch, no default procedure is called and previous is ignored: 0 goes back to the
// dialog manager as "not handled".
LRESULT CWindowHookList::DispatchDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, WNDPROC) {
    CScopedLock guard(Lock);
    for (CWindowHookBase* hook : Hooks) {
        if (const LRESULT result = hook->WndProc(hwnd, msg, wParam, lParam)) return result;
    }
    return 0;
}

CWindow::~CWindow() noexcept(false) { HookList.Remove(this); }

// WM_NCDESTROY clears HWnd, so after destruction SetPos and SetSize see no window and return 0.
LRESULT CWindow::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM) {
    switch (msg) {
        case WM_DESTROY:
            platform::ShowWindow(HWnd, SW_HIDE);
            break;
        case WM_SIZE:
            if (wParam == SIZE_MINIMIZED) {
                Minimized = true;
            } else if (wParam == SIZE_RESTORED) {
                Minimized = false;
            }
            break;
        case WM_ACTIVATEAPP:
            if (wParam != 0) Minimized = false;
            break;
        case WM_NCDESTROY:
            HWnd = nullptr;
            break;
        default:
            break;
    }
    return 0;
}

LRESULT CWindow::StaticWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The user data is 0 until Create stores this object, so messages sent while CreateWindowExA
    // runs go to the default procedure.
    auto* window = reinterpret_cast<CWindow*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (window == nullptr) return DefWindowProcA(hwnd, msg, wParam, lParam);
    return window->HookList.Dispatch(hwnd, msg, wParam, lParam, window->PrevWndProc);
}

LONG_PTR CWindow::StaticDlgProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // A dialog's user data is also still 0 during CreateDialogParamA. WM_INITDIALOG carries the
    // LPARAM passed there, which is this object, so hooks still see it. Other early messages get
    // 0.
    auto* window = reinterpret_cast<CWindow*>(GetWindowLongA(hwnd, GWL_USERDATA));
    if (window == nullptr) {
        if (msg != WM_INITDIALOG) return 0;
        window = reinterpret_cast<CWindow*>(lParam);
        if (window == nullptr) return 0;
    }
    return window->HookList.DispatchDialog(hwnd, msg, wParam, lParam, nullptr);
}

// Example: a 640 by 480 client area starts as {0,0,640,480} and is grown by the frame for the
// style. It also grows by a menu bar when the class registration found IDR_MENU or the window
// already has a menu.
void CWindow::CalcWindowRect(RECT& out, const CWindowSettings& settings) {
    out = RECT{0, 0, settings.Width, settings.Height};
    DWORD style = settings.Style;
    bool menu = false;
    if (style & WS_SYSMENU) {
        menu = HasMenu || (HWnd != nullptr && GetMenu(HWnd) != nullptr);
        if (!menu) style &= ~WS_SYSMENU;
    }
    AdjustWindowRect(&out, style, menu ? TRUE : FALSE);
}

bool CWindow::IsStandardControlClass(const std::string& className) {
    // These classes already exist, so Create never registers them; it subclasses them instead.
    for (const char* name : {"BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"}) {
        if (className == name) return true;
    }
    return false;
}

int CWindow::Create(const CWindowSettings& settings, HWND parent) {
    CScopedLock guard(CreateLock());
    // The shared flag is copied once, at creation time.
    FullScreen = FullScreenFlag;
    Settings = settings;
    HWnd = nullptr;
    HINSTANCE instance = CAppStartup::Instance != nullptr ? CAppStartup::Instance->hInstance : nullptr;
    const bool standardControl = IsStandardControlClass(Settings.ClassName);

    if (Settings.DialogTemplate != nullptr) {
        HWnd = CreateDialogParamA(instance, Settings.DialogTemplate, parent, &CWindow::StaticDlgProc,
                                  reinterpret_cast<LPARAM>(this));
    } else {
        WNDCLASSEXA existing;
        existing.cbSize = sizeof(existing);
        // Registration happens only when the class is unknown to this instance and not a standard
        // control. HasMenu is set only on this path.
        if (!GetClassInfoExA(instance, Settings.ClassName.c_str(), &existing) && !standardControl) {
            WNDCLASSEXA wc;
            wc.cbSize = sizeof(wc);
            wc.style = 0;
            wc.lpfnWndProc = &CWindow::StaticWndProc;
            wc.hInstance = instance;
            wc.hIcon = LoadIconA(instance, "MAIN");
            wc.hIconSm = wc.hIcon;
            wc.hCursor = LoadCursorA(nullptr, IDC_ARROW());
            // No background brush: the backends clear a new client area to black themselves.
            wc.hbrBackground = nullptr;
            wc.lpszMenuName = "IDR_MENU";
            wc.lpszClassName = Settings.ClassName.c_str();
            // Checked on the resource because HWnd is still null when CalcWindowRect runs below,
            // so GetMenu cannot help there.
            HasMenu = FindResourceA(reinterpret_cast<HMODULE>(instance), "IDR_MENU", RT_MENU()) != nullptr;
            if (RegisterClassExA(&wc) == 0) {
                GetDebugLog().Print("%s", sjis::kWindowRegisterClassFailed);
                return 1;
            }
        }
        // A parent makes the window a child; the full-screen path does not add this style.
        const DWORD extraStyle = parent != nullptr ? WS_CHILD : 0;
        int screenWidth = 0;
        int screenHeight = 0;
        GetScreenSize(screenWidth, screenHeight);
        if (FullScreen) {
            HWnd = CreateWindowExA(0, Settings.ClassName.c_str(), Settings.Caption.c_str(), WS_POPUP | WS_VISIBLE, 0,
                                   0, screenWidth, screenHeight, parent, nullptr, instance, nullptr);
        } else {
            RECT r;
            CalcWindowRect(r, Settings);
            HWnd = CreateWindowExA(0, Settings.ClassName.c_str(), Settings.Caption.c_str(), Settings.Style | extraStyle,
                                   CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top, parent, nullptr,
                                   instance, nullptr);
        }
    }
    if (HWnd == nullptr) {
        GetDebugLog().Print("%s", sjis::kWindowCreateFailed);
        return 1;
    }
    SetWindowLongA(HWnd, GWL_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Messages find this object through the value: without it the window
    // would ignore every hook.
    if (GetWindowLongA(HWnd, GWL_USERDATA) != reinterpret_cast<LONG_PTR>(this)) {
        DestroyWindow(HWnd);
        HWnd = nullptr;
        GetDebugLog().Print("%s", sjis::kWindowCreateFailed);
        return 1;
    }
    const bool sized = Settings.Width != 0 && Settings.Height != 0;
    // Centering example: a 1920 by 1080 screen and a 640 by 480 client area give (1280 >> 1, 600
    // >> 1) = (640, 300).
    if (!FullScreen && sized && Settings.Centering) {
        int screenWidth = 0;
        int screenHeight = 0;
        GetScreenSize(screenWidth, screenHeight);
        // The client size, not the outer one, as the window always did.
        SetPos((screenWidth - Settings.Width) >> 1, (screenHeight - Settings.Height) >> 1);
    }
    // The window is shown here only when both sizes are nonzero.
    if (sized) platform::ShowWindow(HWnd, SW_SHOW);
    SetFocus(HWnd);
    // SetWindowLongA returns the replaced procedure. Dispatch passes unanswered messages on to it
    // through CallWindowProcA.
    if (standardControl) {
        PrevWndProc = reinterpret_cast<WNDPROC>(
            SetWindowLongA(HWnd, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&CWindow::StaticWndProc)));
        // A control always has a procedure: none back means it was not replaced.
        if (PrevWndProc == nullptr) {
            DestroyWindow(HWnd);
            HWnd = nullptr;
            GetDebugLog().Print("%s", sjis::kWindowCreateFailed);
            return 1;
        }
    } else {
        PrevWndProc = nullptr;
    }
    // Messages sent during the steps above do not yet reach this object's own WndProc.
    HookList.Add(this);
    return 0;
}

int CWindow::SetPos(int x, int y) {
    // With no window, or in full screen, nothing moves and the result is still 0 (success).
    if (HWnd == nullptr || FullScreen) return 0;
    return SetWindowPos(HWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER) ? 0 : 1;
}

void CWindow::ChangeScreenMode() {
    const bool full = FullScreenFlag;
    // Acts only when the shared flag differs from this window's mode, or when RequestSize or
    // RequestRefresh set RefreshPending.
    if (full == FullScreen && !RefreshPending) return;
    FullScreen = full;
    RefreshPending = false;
    // The instance must exist before Instance.load() is called below.
    CImeControl::EnsureInstance();
    if (full) {
        SetWindowLongA(HWnd, GWL_STYLE, static_cast<LONG_PTR>(WS_POPUP));
        SetMenu(HWnd, GetMenu(HWnd));
        platform::ShowWindow(HWnd, SW_SHOW);
        CImeControl::Instance.load()->Disable();
        return;
    }
    int screenWidth = 0;
    int screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    // The outer window is centred on the client size, as in Create: (1920 - 640) >> 1 = 640.
    const int x = (screenWidth - Settings.Width) >> 1;
    const int y = (screenHeight - Settings.Height) >> 1;
    RECT r;
    CalcWindowRect(r, Settings);
    SetWindowPos(HWnd, nullptr, x, y, r.right - r.left, r.bottom - r.top, SWP_NOZORDER);
    // A minimized or maximized window keeps that state bit when its windowed style is put back.
    DWORD state = 0;
    if (IsIconic(HWnd)) {
        state = WS_MINIMIZE;
    } else if (IsZoomed(HWnd)) {
        state = WS_MAXIMIZE;
    }
    SetWindowLongA(HWnd, GWL_STYLE, static_cast<LONG_PTR>(state | Settings.Style));
    SetMenu(HWnd, GetMenu(HWnd));
    platform::ShowWindow(HWnd, SW_SHOW);
    CImeControl::Instance.load()->Enable();
}

// The size is stored even when nothing is resized here, so a later Create or ChangeScreenMode uses
// it.
int CWindow::SetSize(int width, int height) {
    Settings.Width = width;
    Settings.Height = height;
    if (HWnd == nullptr || FullScreen) return 0;
    if (width != 0 && height != 0) platform::ShowWindow(HWnd, SW_SHOW);
    RECT r;
    CalcWindowRect(r, Settings);
    return SetWindowPos(HWnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER) ? 0 : 1;
}

// The change is deferred: the next ChangeScreenMode resizes and re-centres the window. An
// unchanged size does not set RefreshPending.
void CWindow::RequestSize(int width, int height) {
    if (width == Settings.Width && height == Settings.Height) return;
    Settings.Width = width;
    Settings.Height = height;
    RefreshPending = true;
}

// Unhiding in full screen does not show the cursor again.
void CWindow::SetCursorHidden(bool hidden) {
    if (hidden == CursorHidden) return;
    CursorHidden = hidden;
    if (hidden) {
        ShowCursor(false);
    } else if (!FullScreenFlag) {
        ShowCursor(true);
    }
}

// The platform ShowCursor keeps a display counter. Calling it only when CursorShown changes keeps
// that counter one step per state.
void CWindow::ShowCursor(bool show) {
    if (CursorHidden) show = false;
    if (show == CursorShown) return;
    CursorShown = show;
    platform::ShowCursor(show ? TRUE : FALSE);
}

// The primary screen's size in pixels, from the system metrics.
void GetScreenSize(int& width, int& height) {
    width = GetSystemMetrics(SM_CXSCREEN);
    height = GetSystemMetrics(SM_CYSCREEN);
}

}  // namespace tobikumoGameSDK3rd
