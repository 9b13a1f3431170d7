#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/window/window_backend.h"
#include "platform/window/window_types.h"

// The window and queue model shared by the window, message and device-event
// calls. Internal to the platform layer.
namespace platform::window_detail {

struct ThreadQueue;

// A message sent to another thread's window, waiting for its answer.
// `result` and `done` are guarded by the sender's queue lock.
struct SentMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    std::shared_ptr<ThreadQueue> sender;
};

struct ThreadQueue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<MSG> posted;
    std::deque<std::shared_ptr<SentMessage>> sent;
    bool quit = false;
    int quitCode = 0;
    bool alive = true;       // false once the thread has ended
    DWORD threadId = 0;
    HWND focus = nullptr;
};

struct WindowRecord {
    HWND hwnd = nullptr;
    std::string className;
    std::string caption;
    WNDPROC proc = nullptr;
    LONG_PTR userData = 0;
    DWORD style = 0;
    DWORD exStyle = 0;
    RECT outer;              // screen coordinates
    HWND parent = nullptr;
    HMENU menu = nullptr;
    bool visible = false;
    bool minimized = false;
    bool maximized = false;
    bool deviceStale = false;  // changed by another thread; the owner re-syncs its device
    std::weak_ptr<ThreadQueue> owner;
    // A window of another process, known only through the desktop.
    bool foreign = false;
    std::uint64_t foreignId = 0;
    DWORD processId = 0;
};

struct ClassRecord {
    WNDCLASSEXA wc;
    std::string name;
};

struct WindowTable {
    std::mutex lock;
    std::map<std::uintptr_t, std::shared_ptr<WindowRecord>> windows;  // by handle: creation order
    std::map<std::string, ClassRecord> classes;                        // by upper-case name
    std::map<std::uint64_t, HWND> foreignHandles;
    std::uintptr_t nextHandle = 0x10010;
    HWND active = nullptr;
    int cursorCount = 0;
    bool imeEnabled = true;
    int defaultPlacement = 0;
};

WindowTable& Table();

// The calling thread's queue, made on first use; the thread's windows are
// destroyed when the thread ends.
std::shared_ptr<ThreadQueue> CurrentQueue();

// Under the table lock.
std::shared_ptr<WindowRecord> FindLocked(HWND hwnd);
std::shared_ptr<WindowRecord> Find(HWND hwnd);
RECT FrameInsets(DWORD style, bool menu);
RECT ClientOf(const WindowRecord& window);  // screen coordinates
WindowView ViewOf(const WindowRecord& window);

bool IsOwnedByCaller(const WindowRecord& window);

// Calls the window procedure on the owner thread (directly when that is the
// caller, else as a cross-thread send).
LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Appends to the owner queue; false when the window or its thread is gone.
bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the messages other threads sent to the calling thread.
void RunSentMessages();

// Tells the device of a change: at once on the owner thread, else at the
// owner's next PeekMessageA.
void SyncDevice(const std::shared_ptr<WindowRecord>& window);
void SyncStaleDevices();

// Moves activation; the threads it leaves and enters get WM_ACTIVATEAPP.
void Activate(HWND hwnd);

// Only the headless backend keeps a call log (the real one would grow it
// for ever).
void Record(const char* call);

}  // namespace platform::window_detail
