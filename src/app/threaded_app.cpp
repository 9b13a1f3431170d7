/*
 * Runs an application on its own thread. Run starts the thread and waits on StartState. ThreadProc
 * makes the window, registers the application with CAppManager and hooks it into the window. It
 * then runs MainThread, whose loop calls IsThreadValid: due timer callbacks run and messages are
 * pumped once per pass. On the way out the steps are undone in reverse order. Close, RequestStop
 * and a WM_CLOSE from the window all end in a thread stop request.
 */
#include "app/threaded_app.h"

#include "app/app_manager.h"
#include "foundation/sjis_messages.h"
#include "platform/kernel/kernel_time.h"
#include "platform/window/message_queue.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

CThreadedApp::CThreadedApp() { CAppManager::EnsureInstance(); }

CThreadedApp::~CThreadedApp() noexcept(false) {
    StopAndWait();
    CAppManager::EnsureInstance();
}

LRESULT CThreadedApp::WndProc(HWND, UINT msg, WPARAM, LPARAM) {
    if (msg == WM_DESTROY) {
        // Only the main application posts WM_QUIT, which ends the message loop of the thread that
        // reads the queue.
        if (MainApp) PostQuitMessage(0);
        return 0;
    }
    if (msg == WM_CLOSE) {
        // ForceClose sets the flag, so OnQueryClose is not asked and cannot refuse.
        if (!ForceCloseRequested && OnQueryClose() != 0) return 1;
        Close();
        return 1;
    }
    return 0;
}

int CThreadedApp::MainThread() {
    while (IsThreadValid()) {
        // The first thread has no thread object; this application's own
        // thread part sleeps just as well and is cut short by a stop.
        CThreadObject* current = *GetCurrentThreadStore().get();
        (current != nullptr ? current : GetThread())->Sleep(20);
    }
    return 0;
}

int CThreadedApp::GetWindowOptions(CWindowSettings& settings) {
    settings.Caption = sjis::kDefaultCaption;
    settings.ClassName = "TOBIAPPLICATION";
    settings.Width = 640;
    settings.Height = 480;
    settings.Style = 0x00CA0000;  // WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    return 0;
}

bool CThreadedApp::IsThreadValid() {
    TimerCallbacks.Tick();
    PumpMessages();
    return IsValid();
}

int CThreadedApp::Close() {
    CThreadObject::RequestStop();
    return 0;
}

int CThreadedApp::Run() {
    // StartState is set before the thread exists, so a thread that ends early cannot have its 1
    // overwritten.
    StartState = -1;
    if (CreateThread() != 0) return 1;
    while (!Running && StartState < 0) platform::Sleep(100);
    return 0;
}

LRESULT CThreadedApp::ForceClose() {
    ForceCloseRequested = true;
    // SendMessageA returns only once the window's thread has handled WM_CLOSE; that thread handles
    // it while pumping inside IsThreadValid.
    return SendMessageA(GetHWnd(), WM_CLOSE, 0, 0);
}

void CThreadedApp::ThreadProc() {
    // An early end tells a waiting Run that no main body will come.
    auto endedEarly = [this] { StartState = 1; };
    // Each failing step sets StartState to 1 before the thread returns, so Run stops waiting.
    if (OnPreCreate() != 0) return endedEarly();
    CWindowSettings settings;
    settings.Caption = sjis::kDefaultCaption;
    settings.ClassName = "TOBIAPPLICATION";
    settings.DialogTemplate = nullptr;
    settings.Width = 640;
    settings.Height = 480;
    settings.Style = 0x10CA0000;  // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    settings.Centering = true;
    // The settings are filled in first, and GetWindowOptions may change any of them before the
    // window is made.
    if (GetWindowOptions(settings) != 0) return endedEarly();
    if (Window.Create(settings, nullptr) != 0) return endedEarly();
    if (OnCreate() != 0) return endedEarly();
    CAppManager::EnsureInstance();
    CAppManager* manager = CAppManager::Instance.load();
    // Registration follows window creation, so CAppManager lookups from this thread find a window.
    manager->Add(this);
    manager->AddHookToMyWindow(this);

    // Running is set before StartState, so Run sees the main body as started even if it reads
    // StartState in between.
    Running = true;
    StartState = 0;
    MainThread();
    Running = false;
    OnExit();

    // Only lets the hooks see the end; the platform destroys the window
    // when this thread ends.
    PostMessageA(GetHWnd(), WM_DESTROY, 0, 0);
    // The pump delivers the posted WM_DESTROY to WndProc and the hooks while they are still
    // attached.
    PumpMessages();
    manager->RemoveHookFromMyWindow(this);
    manager->Remove(this);
    // A main application stops every SDK thread; any other application stops only its own.
    StopApp();
}

int CThreadedApp::PumpMessages() {
    HWND hwnd = GetHWnd();
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message used as an accelerator is not dispatched a second time.
        if (TranslateAcceleratorA(hwnd, Accelerators, &msg) == 0) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return 0;
}

void CThreadedApp::StopApp() {
    if (IsMainApp()) CAppManager::Instance.load()->StopAllAndNotify();
    CThreadObject::RequestStop();
}

}  // namespace tobikumoGameSDK3rd
