#include "platform/window/sdl/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/display/sdl/display_sdl.h"
#include "platform/file/file_path_mapping.h"
#include "platform/input/sdl/keyboard_sdl.h"
#include "platform/kernel/thread.h"
#include "platform/window/sdl/x11_desktop.h"
#include "platform/window/window_backend.h"
#include "platform/window/window_events.h"

namespace platform {
namespace {

// Far below SDL's own limit of 65535 waiting events.
constexpr int kMaxWaitingEvents = 4096;

// Without a display SDL falls back on a driver that shows nothing; only a
// program that names such a driver (the tests) gets it, anyone else has no
// display.
bool IsUnrequestedInvisibleDriver() {
    const char* current = SDL_GetCurrentVideoDriver();
    if (current == nullptr) return true;
    if (SDL_strcasecmp(current, "offscreen") != 0 && SDL_strcasecmp(current, "dummy") != 0) return false;
    const char* requested = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return requested == nullptr || SDL_strcasecmp(requested, current) != 0;
}

class SdlDesktop final : public WindowBackend {
public:
    SIZE ScreenSize() override {
        if (EnsureVideo()) {
            SDL_DisplayMode mode;
            if (SDL_GetDesktopDisplayMode(0, &mode) == 0) return SIZE{mode.w, mode.h};
        }
        return SIZE{1024, 768};
    }

    void OnWindowCreated(const WindowView& view) override {
        if (!view.topLevel || !EnsureVideo()) return;
        const RECT& c = view.client;
        SDL_Window* window = SDL_CreateWindow(Utf8(view.caption).c_str(), c.left, c.top,
                                              std::max(1, static_cast<int>(c.right - c.left)),
                                              std::max(1, static_cast<int>(c.bottom - c.top)), SDL_WINDOW_HIDDEN);
        if (window == nullptr) return;  // the model window lives on without a picture
        std::lock_guard guard(lock_);
        windows_[view.hwnd] = window;
        byId_[SDL_GetWindowID(window)] = view.hwnd;
        Apply(window, view);
    }

    void OnWindowChanged(const WindowView& view) override {
        SDL_Window* window = Lookup(view.hwnd);
        if (window != nullptr) Apply(window, view);
    }

    void OnWindowDestroyed(HWND hwnd) override {
        SDL_Window* window = nullptr;
        {
            std::lock_guard guard(lock_);
            auto it = windows_.find(hwnd);
            if (it == windows_.end()) return;
            window = it->second;
            byId_.erase(SDL_GetWindowID(window));
            windows_.erase(it);
        }
        SDL_DestroyWindow(window);
        // With its last window SDL's video goes too, so nothing of it
        // outlives the application thread; a later window starts it again.
        std::lock_guard guard(lock_);
        if (windows_.empty() && videoReady_ && videoThread_ == GetCurrentThreadId()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            // SDL keeps some state until SDL_Quit; when no other service
            // uses SDL any more, it goes as well.
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
            videoReady_ = false;
        }
    }

    void OnCursorCount(int count) override {
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(count >= 0 ? SDL_ENABLE : SDL_DISABLE);
    }

    bool IsOnDisplay(HWND hwnd) override { return Lookup(hwnd) != nullptr; }
    POINT CursorPosition() override {
        int x = 0;
        int y = 0;
        if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_GetGlobalMouseState(&x, &y);
        return POINT{x, y};
    }

    void PumpEvents() override {
        {
            std::lock_guard guard(lock_);
            if (!videoReady_ || videoThread_ != GetCurrentThreadId()) return;
        }
        SDL_PumpEvents();
        sdl::TakeKeyboardEvents();
        SDL_Event events[32];
        for (;;) {
            const int count = SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_QUIT, SDL_QUIT);
            const int windowCount =
                SDL_PeepEvents(events + std::max(count, 0), 32 - std::max(count, 0), SDL_GETEVENT, SDL_WINDOWEVENT,
                               SDL_WINDOWEVENT);
            const int total = std::max(count, 0) + std::max(windowCount, 0);
            if (total == 0) break;
            for (int i = 0; i < total; ++i) Translate(events[i]);
        }
        // A lost renderer loses every surface; the screen restores them.
        if (SDL_PeepEvents(events, 32, SDL_GETEVENT, SDL_RENDER_TARGETS_RESET, SDL_RENDER_DEVICE_RESET) > 0) {
            NotifyRenderDeviceReset();
        }
        // Pointer, text and touch events have no reader here (the input
        // service took the key events above). A queue that is
        // still filling up (nobody reads those either) is emptied, so it
        // never grows full and swallows a close request.
        SDL_FlushEvents(SDL_MOUSEMOTION, SDL_MOUSEWHEEL);
        SDL_FlushEvents(SDL_TEXTEDITING, SDL_TEXTINPUT);
        SDL_FlushEvents(SDL_FINGERDOWN, SDL_MULTIGESTURE);
        SDL_FlushEvents(SDL_DROPFILE, SDL_DROPCOMPLETE);
        if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > kMaxWaitingEvents) {
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
    }

    std::vector<ForeignWindow> ListForeignWindows() override { return x11::ListTopLevelWindows(); }
    bool ShowForeignWindow(std::uint64_t id, int command) override { return x11::ShowTopLevelWindow(id, command); }
    bool ActivateForeignWindow(std::uint64_t id) override { return x11::ActivateTopLevelWindow(id); }

    SDL_Window* Lookup(HWND hwnd) {
        std::lock_guard guard(lock_);
        auto it = windows_.find(hwnd);
        return it == windows_.end() ? nullptr : it->second;
    }

    HWND ById(Uint32 id) {
        std::lock_guard guard(lock_);
        auto it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

private:
    // SDL's video runs on the first thread that makes a window; its events
    // are pumped there.
    bool EnsureVideo() {
        std::lock_guard guard(lock_);
        if (videoReady_) return true;
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
        if (IsUnrequestedInvisibleDriver()) {
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            return false;
        }
        videoReady_ = true;
        videoThread_ = GetCurrentThreadId();
        return true;
    }

    static std::string Utf8(const std::string& sjis) {
        auto text = ShiftJisToUtf8(sjis);
        return text ? *text : sjis;
    }

    static void Apply(SDL_Window* window, const WindowView& view) {
        SDL_SetWindowTitle(window, Utf8(view.caption).c_str());
        const int width = std::max(1, static_cast<int>(view.client.right - view.client.left));
        const int height = std::max(1, static_cast<int>(view.client.bottom - view.client.top));
        int currentWidth = 0;
        int currentHeight = 0;
        SDL_GetWindowSize(window, &currentWidth, &currentHeight);
        if (currentWidth != width || currentHeight != height) SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, view.client.left, view.client.top);
        const Uint32 flags = SDL_GetWindowFlags(window);
        if (view.visible && (flags & SDL_WINDOW_HIDDEN)) SDL_ShowWindow(window);
        if (!view.visible && !(flags & SDL_WINDOW_HIDDEN)) SDL_HideWindow(window);
        if (view.minimized && !(flags & SDL_WINDOW_MINIMIZED)) SDL_MinimizeWindow(window);
        if (!view.minimized && (flags & SDL_WINDOW_MINIMIZED)) SDL_RestoreWindow(window);
    }

    void Translate(const SDL_Event& event) {
        if (event.type == SDL_QUIT) {
            // The session asks the program to end: every window of ours is asked to close.
            std::vector<HWND> all;
            {
                std::lock_guard guard(lock_);
                for (auto& [hwnd, window] : windows_) all.push_back(hwnd);
            }
            for (HWND hwnd : all) DeviceCloseRequested(hwnd);
            return;
        }
        HWND hwnd = ById(event.window.windowID);
        if (hwnd == nullptr) return;
        switch (event.window.event) {
            case SDL_WINDOWEVENT_CLOSE: DeviceCloseRequested(hwnd); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: DeviceActivated(hwnd, true); break;
            case SDL_WINDOWEVENT_FOCUS_LOST: DeviceActivated(hwnd, false); break;
            case SDL_WINDOWEVENT_SIZE_CHANGED: DeviceResized(hwnd, event.window.data1, event.window.data2); break;
            case SDL_WINDOWEVENT_MINIMIZED: DeviceMinimized(hwnd, true); break;
            case SDL_WINDOWEVENT_RESTORED: DeviceMinimized(hwnd, false); break;
            case SDL_WINDOWEVENT_EXPOSED: DeviceExposed(hwnd); break;
            default: break;
        }
    }

    std::mutex lock_;
    bool videoReady_ = false;
    DWORD videoThread_ = 0;
    std::map<HWND, SDL_Window*> windows_;
    std::map<Uint32, HWND> byId_;
};

SdlDesktop& desktop() {
    static SdlDesktop* instance = new SdlDesktop;  // windows may end with threads at exit
    return *instance;
}

}  // namespace

WindowBackend& SdlWindowBackend() { return desktop(); }

namespace sdl {

SDL_Window* GetSdlWindow(HWND hwnd) { return desktop().Lookup(hwnd); }
HWND GetWindowOfSdlId(unsigned int sdlWindowId) { return desktop().ById(sdlWindowId); }

}  // namespace sdl
}  // namespace platform
