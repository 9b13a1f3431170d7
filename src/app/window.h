#pragma once

#include <list>
#include <string>

#include "foundation/thread/critical_section.h"
#include "platform/window/window.h"
#include "platform/window/window_types.h"

// The application's window. It handles no message itself: every message
// goes through a chain of hooks (the window's own first, then the
// application's, the screen's, the keyboard's, ...); the first hook that
// answers nonzero ends the dispatch, and when none does the default window
// procedure (or a subclassed control's own) gets it.
namespace tobikumoGameSDK3rd {

class CWindowHookBase {
public:
    // Nonzero: handled, and the value is the message's result.
    virtual platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                      platform::LPARAM lParam) = 0;
    virtual ~CWindowHookBase() noexcept(false) = default;
};

struct CWindowSettings {
    CWindowSettings();

    std::string Caption;  // Shift-JIS
    std::string ClassName;
    const char* DialogTemplate = nullptr;
    int Width = 640;
    int Height = 480;
    platform::DWORD Style = 0x10CA0000;  // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    bool Centering = true;
};

class CWindowHookListBase {
public:
    virtual void Add(CWindowHookBase* hook) = 0;
    virtual void Remove(CWindowHookBase* hook) = 0;
    virtual void Clear() = 0;
    virtual platform::LRESULT Dispatch(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                       platform::LPARAM lParam, platform::WNDPROC previous) = 0;
    virtual platform::LRESULT DispatchDialog(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                             platform::LPARAM lParam, platform::WNDPROC previous) = 0;
};

class CWindowHookList : public CWindowHookListBase {
public:
    void Add(CWindowHookBase* hook) override;
    // Every occurrence.
    void Remove(CWindowHookBase* hook) override;
    void Clear() override;
    platform::LRESULT Dispatch(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                               platform::LPARAM lParam, platform::WNDPROC previous) override;
    platform::LRESULT DispatchDialog(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                     platform::LPARAM lParam, platform::WNDPROC previous) override;

    std::list<CWindowHookBase*> Hooks;
    CCriticalSection Lock;
};

class CWindowBase {
public:
    virtual int Create(const CWindowSettings& settings, platform::HWND parent) = 0;
    virtual platform::HWND GetHWnd() = 0;
    virtual int SetPos(int x, int y) = 0;
    virtual void ChangeScreenMode() = 0;
    virtual int SetSize(int width, int height) = 0;
    virtual void RequestSize(int width, int height) = 0;
    virtual void SetCursorHidden(bool hidden) = 0;
    virtual void ShowCursor(bool show) = 0;
    virtual bool IsCursorShown() = 0;
    virtual CWindowSettings* GetOption() = 0;
    virtual bool IsMinimized() = 0;
    virtual CWindowHookList* GetHookList() = 0;
    virtual void ClearHooks() = 0;
    virtual void RequestRefresh() = 0;
    virtual void SetFullScreen(bool fullScreen) = 0;
    virtual bool IsDialog() = 0;
    virtual ~CWindowBase() noexcept(false) = default;
};

class CWindow : public CWindowHookBase, public CWindowBase {
public:
    // Shared by every window; written only through SetFullScreen.
    static bool FullScreenFlag;
    static CCriticalSection& CreateLock();

    CWindow() = default;
    CWindow(const CWindow&) = delete;
    CWindow& operator=(const CWindow&) = delete;
    // Leaves the window itself alone: the platform destroys it with its thread.
    ~CWindow() noexcept(false) override;

    // The window's own hook: always 0, so every message goes on.
    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

    // 0 done, 1 failed (logged).
    int Create(const CWindowSettings& settings, platform::HWND parent) override;
    platform::HWND GetHWnd() override { return HWnd; }
    int SetPos(int x, int y) override;
    void ChangeScreenMode() override;
    int SetSize(int width, int height) override;
    void RequestSize(int width, int height) override;
    void SetCursorHidden(bool hidden) override;
    void ShowCursor(bool show) override;
    bool IsCursorShown() override { return CursorShown; }
    CWindowSettings* GetOption() override { return &Settings; }
    bool IsMinimized() override { return Minimized; }
    CWindowHookList* GetHookList() override { return &HookList; }
    void ClearHooks() override { HookList.Clear(); }
    void RequestRefresh() override { RefreshPending = true; }
    void SetFullScreen(bool fullScreen) override { FullScreenFlag = fullScreen; }
    bool IsDialog() override { return Settings.DialogTemplate != nullptr; }

    static platform::LRESULT StaticWndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                           platform::LPARAM lParam);
    static platform::LONG_PTR StaticDlgProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                                            platform::LPARAM lParam);
    // The outer rectangle of a client area of the settings' size.
    void CalcWindowRect(platform::RECT& out, const CWindowSettings& settings);
    static bool IsStandardControlClass(const std::string& className);

    platform::HWND HWnd = nullptr;
    bool FullScreen = false;
    CWindowSettings Settings;
    CWindowHookList HookList;
    bool CursorShown = true;
    bool CursorHidden = false;
    bool HasMenu = false;
    bool RefreshPending = false;
    platform::WNDPROC PrevWndProc = nullptr;
    bool Minimized = false;
};

void GetScreenSize(int& width, int& height);

}  // namespace tobikumoGameSDK3rd
