#include "game/game_app.h"

#include <atomic>
#include <cstdio>
#include <memory>

#include "app/app_startup.h"
#include "foundation/thread/thread_registry.h"
#include "game/game_main_loop.h"
#include "platform/process/termination_signal.h"
#include "platform/window/window.h"

namespace tobikumoGameSDK3rd {

namespace {

// Set on the application thread, read by WinMain after that thread ended.
std::atomic<bool> g_noDisplay{false};

}  // namespace

CGameApp::~CGameApp() noexcept(false) = default;

int CGameApp::MainThread() {
    CGameMainLoop loop;
    return loop.Run();
}

int CGameApp::GetWindowOptions(CWindowSettings& settings) {
    settings.Caption = "Teskar 4";
    settings.ClassName = "SKELETON";
    settings.Width = 512;
    settings.Height = 352;
    settings.Style = 0x10CA0000;  // WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX
    settings.Centering = true;
    return 0;
}

int CGameApp::OnCreate() {
    if (platform::IsWindowOnDisplay(GetHWnd())) return 0;
    std::fprintf(stderr, "teskar4: no display could be opened; set DISPLAY to a running X server\n");
    g_noDisplay = true;
    return 1;
}

int WinMain(platform::HINSTANCE instance, platform::HINSTANCE prevInstance, char* commandLine, int showCommand) {
    return RunGameApp([] { return new CGameApp; }, instance, prevInstance, commandLine, showCommand);
}

int RunGameApp(const std::function<CGameApp*()>& createApp, platform::HINSTANCE instance,
               platform::HINSTANCE prevInstance, char* commandLine, int showCommand) {
    platform::CatchTerminationSignals();
    g_noDisplay = false;
    auto startup = std::make_unique<CAppStartup>(instance, prevInstance, commandLine, showCommand);
    CNamedMutex mutex;
    if (mutex.IsFirstInstance("")) CreateOwnedThread(createApp());
    // Waits for every registered thread, then runs the exit hooks; the
    // mutex is held until then, so a copy started meanwhile is refused.
    startup.reset();
    mutex.Release();
    return g_noDisplay ? 1 : 0;
}

}  // namespace tobikumoGameSDK3rd
