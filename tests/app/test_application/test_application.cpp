// A small application started the way the game starts: a WinMain-style
// entry with the start-up object and the single-instance check, and an
// application thread whose main loop runs at 30 frames per second until its
// window is closed. It reports on stdout, one line per event, for the tests
// that run it as a separate process:
//   "refused"            a copy was already running (its window was raised)
//   "ready"              the window is open and ten frames have run
//   "activated"          the window became active after "ready"
//   "frames N MS"        the loop ended after N frames in MS milliseconds
// Options: --exit-on-activation (close once activated after "ready"),
// --seconds N (close after N seconds; default 20).
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "app/app_main_loop.h"
#include "app/app_startup.h"
#include "app/frame_rate_timer.h"
#include "app/threaded_app.h"
#include "foundation/thread/thread_registry.h"
#include "platform/backend.h"
#include "platform/module/module_path.h"

namespace {

using namespace tobikumoGameSDK3rd;
using namespace platform;

struct Options {
    bool exitOnActivation = false;
    DWORD seconds = 20;
};

Options g_options;

void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::printf("\n");
    std::fflush(stdout);
}

class TestMainLoop : public CAppMainLoop {
public:
    explicit TestMainLoop(std::atomic<bool>* ready) : ready_(ready) {}

    int MainThread() override {
        SetMainApp(true);
        CFrameRateTimer frameTimer;
        frameTimer.SetFps(30);
        CTimer elapsed;
        DWORD frames = 0;
        while (IsThreadValid()) {
            ++frames;
            if (frames == 10) {
                *ready_ = true;
                Report("ready");
            }
            if (elapsed.Get() >= g_options.seconds * 1000) {
                Report("timeout");
                Close();
            }
            frameTimer.WaitFrame();
        }
        Report("frames %u %u", frames, elapsed.Get());
        return 0;
    }

private:
    std::atomic<bool>* ready_;
};

class TestApplication : public CThreadedApp {
public:
    int GetWindowOptions(CWindowSettings& settings) override {
        settings.Caption = "Test application";
        settings.ClassName = "TESTAPPLICATION";
        settings.Width = 320;
        settings.Height = 240;
        settings.Style = 0x10CA0000;
        settings.Centering = true;
        return 0;
    }

    int MainThread() override {
        TestMainLoop loop(&ready_);
        return loop.Run();
    }

    LRESULT WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_ACTIVATEAPP && wParam != 0 && ready_) {
            Report("activated");
            if (g_options.exitOnActivation) Close();
        }
        return CThreadedApp::WndProc(hwnd, msg, wParam, lParam);
    }

private:
    std::atomic<bool> ready_{false};
};

int WinMain(HINSTANCE instance, HINSTANCE prevInstance, char* commandLine, int showCommand) {
    auto startup = std::make_unique<CAppStartup>(instance, prevInstance, commandLine, showCommand);
    CNamedMutex mutex;
    if (mutex.IsFirstInstance("")) {
        CreateOwnedThread(new TestApplication);
    } else {
        Report("refused");
    }
    // Waits for the application thread, then runs the exit hooks; the
    // mutex is held until then, so a copy started meanwhile is refused.
    startup.reset();
    mutex.Release();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--exit-on-activation") == 0) {
            g_options.exitOnActivation = true;
        } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            g_options.seconds = static_cast<DWORD>(std::strtoul(argv[++i], nullptr, 10));
        }
    }
    SelectBackend(BackendKind::Sdl);
    char commandLine[] = "";
    return WinMain(GetExecutableInstance(), nullptr, commandLine, 1);
}
