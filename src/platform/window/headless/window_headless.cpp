/*
 * Keeps an in-memory desktop behind the window backend interface, so the window layer runs without
 * a display. It holds a screen size, a table of other processes' windows, a cursor position and
 * the last cursor display count. All of this lives in one HeadlessDesktop reached through
 * desktop(), and every member takes the same mutex, so a test thread can script the desktop while
 * application threads query it. Requests to show or activate a foreign window are checked against
 * the current table and logged for ForeignWindowCalls to copy out.
 */
#include "platform/window/headless/window_headless.h"

#include <mutex>

namespace platform {
namespace {

class HeadlessDesktop final : public WindowBackend {
public:
    SIZE ScreenSize() override {
        std::lock_guard guard(lock_);
        return screen_;
    }
    void OnWindowCreated(const WindowView&) override {}
    void OnWindowChanged(const WindowView&) override {}
    void OnWindowDestroyed(HWND) override {}
    void OnCursorCount(int count) override {
        std::lock_guard guard(lock_);
        cursorCount_ = count;
    }
    // Every handle counts as shown, whatever its model state.
    bool IsOnDisplay(HWND) override { return true; }
    POINT CursorPosition() override {
        std::lock_guard guard(lock_);
        return cursor_;
    }
    void PumpEvents() override {}

    std::vector<ForeignWindow> ListForeignWindows() override {
        std::lock_guard guard(lock_);
        return foreign_;
    }
    // Both requests go through Note, so only ids present in the table set by SetForeign are
    // logged; an unlisted id returns false and leaves no entry.
    bool ShowForeignWindow(std::uint64_t id, int command) override { return Note(id, "ShowWindow", command); }
    bool ActivateForeignWindow(std::uint64_t id) override { return Note(id, "SetForegroundWindow", 0); }

    void SetScreen(int width, int height) {
        std::lock_guard guard(lock_);
        screen_ = SIZE{width, height};
    }
    void SetForeign(std::vector<ForeignWindow> windows) {
        std::lock_guard guard(lock_);
        foreign_ = std::move(windows);
    }
    std::vector<headless::ForeignWindowCall> Calls() {
        std::lock_guard guard(lock_);
        return calls_;
    }
    void SetCursor(POINT position) {
        std::lock_guard guard(lock_);
        cursor_ = position;
    }
    int CursorCount() {
        std::lock_guard guard(lock_);
        return cursorCount_;
    }
    // cursorCount_ is not touched, so DeviceCursorCount keeps reporting the last count across a
    // reset.
    void Reset() {
        std::lock_guard guard(lock_);
        screen_ = SIZE{1024, 768};
        foreign_.clear();
        calls_.clear();
        cursor_ = POINT{};
    }

private:
    bool Note(std::uint64_t id, const char* call, int command) {
        std::lock_guard guard(lock_);
        for (const auto& window : foreign_) {
            if (window.id == id) {
                calls_.push_back({id, call, command});
                return true;
            }
        }
        return false;  // the window has gone meanwhile
    }

    std::mutex lock_;
    SIZE screen_{1024, 768};
    std::vector<ForeignWindow> foreign_;
    std::vector<headless::ForeignWindowCall> calls_;
    int cursorCount_ = 0;
    POINT cursor_{};
};

HeadlessDesktop& desktop() {
    static HeadlessDesktop* instance = new HeadlessDesktop;  // windows may end with threads at exit
    return *instance;
}

}  // namespace

WindowBackend& HeadlessWindowBackend() { return desktop(); }

namespace headless {

void SetScreenSize(int width, int height) { desktop().SetScreen(width, height); }
void SetForeignWindows(std::vector<ForeignWindow> windows) { desktop().SetForeign(std::move(windows)); }
std::vector<ForeignWindowCall> ForeignWindowCalls() { return desktop().Calls(); }
int DeviceCursorCount() { return desktop().CursorCount(); }
void SetCursorPosition(POINT position) { desktop().SetCursor(position); }
void ResetDesktop() { desktop().Reset(); }

}  // namespace headless
}  // namespace platform
