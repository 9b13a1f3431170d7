#pragma once

#include <atomic>

#include "app/timer_callback_list.h"
#include "app/window.h"
#include "foundation/thread/thread_object.h"
#include "platform/window/window_types.h"

// An application of the SDK: an object made on the first thread and handed
// to the thread registry, whose own thread makes its window, registers with
// CAppManager, hooks itself into its window's chain, runs MainThread and
// unwinds in reverse. There is no window thread: the application thread
// pumps its own messages inside IsThreadValid, once per frame.
namespace tobikumoGameSDK3rd {

class CAppBase {
public:
    virtual bool IsThreadValid() = 0;
    virtual int Close() = 0;
    virtual CWindowBase* GetWindow() = 0;
    virtual platform::HWND GetHWnd() = 0;
    virtual int Run() = 0;
    virtual platform::LRESULT ForceClose() = 0;
    virtual CTimerCallbackList* GetTimerCallbackList() = 0;
    virtual bool IsMainApp() = 0;
    virtual void SetMainApp(bool mainApp) = 0;
    virtual CThreadObject* GetThread() = 0;
    virtual ~CAppBase() noexcept(false) = default;
};

class CThreadedApp : public CWindowHookBase, public CAppBase, public CThreadObject {
public:
    CThreadedApp();
    // Stops and joins the thread (only requests the stop on the thread itself).
    ~CThreadedApp() noexcept(false) override;

    // WM_DESTROY posts WM_QUIT for the main application; WM_CLOSE requests
    // the stop unless OnQueryClose refuses (and ForceClose was not asked),
    // and is answered 1 either way, so the window is never destroyed by it.
    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;
    // Default body: pumps and sleeps 20 ms between validity tests.
    virtual int MainThread();
    // Nonzero from any of these three ends the thread before the main body.
    virtual int OnPreCreate() { return 0; }
    virtual int GetWindowOptions(CWindowSettings& settings);
    virtual int OnCreate() { return 0; }
    virtual int OnExit() { return 0; }
    // Nonzero refuses a close.
    virtual int OnQueryClose() { return 0; }

    // Runs the due timer callbacks, pumps the waiting messages and answers
    // whether no stop has been requested.
    bool IsThreadValid() override;
    int Close() override;
    CWindowBase* GetWindow() override { return &Window; }
    platform::HWND GetHWnd() override { return GetWindow()->GetHWnd(); }
    // Starts the thread without the registry and waits until its main body
    // runs or it has ended early: 1 when the thread was not created.
    int Run() override;
    platform::LRESULT ForceClose() override;
    CTimerCallbackList* GetTimerCallbackList() override { return &TimerCallbacks; }
    bool IsMainApp() override { return MainApp; }
    void SetMainApp(bool mainApp) override { MainApp = mainApp; }
    CThreadObject* GetThread() override { return this; }

    // A stop request from anyone (the registry included) is a Close.
    void RequestStop() override { Close(); }
    void ThreadProc() override;

    int PumpMessages();
    void StopApp();

    CWindow Window;
    std::atomic<bool> Running{false};
    bool ForceCloseRequested = false;
    platform::HACCEL Accelerators = nullptr;
    CTimerCallbackList TimerCallbacks;
    bool MainApp = false;
    // -1 while Run waits; 0 once the main body starts, 1 when the thread
    // ended before it.
    std::atomic<int> StartState{0};
};

}  // namespace tobikumoGameSDK3rd
