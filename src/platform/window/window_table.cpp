/*
 * Holds the process-wide window table and each thread's message queue, and moves messages between
 * threads. A thread gets its queue the first time it calls CurrentQueue, and a thread-local holder
 * tears that queue down when the thread ends, releasing waiting senders and dropping the thread's
 * windows. Deliver calls a procedure directly on its owner thread; from any other thread it queues
 * a SentMessage and waits, answering incoming sends meanwhile. Post appends a MSG instead.
 * SyncDevice and SyncStaleDevices keep backend calls on the owner thread by flagging windows
 * changed elsewhere. In this file the table lock is released before any window procedure or
 * backend call runs.
 */
#include "platform/window/window_table.h"

#include <algorithm>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/kernel/kernel_time.h"
#include "platform/kernel/thread.h"
#include "platform/window/message_queue.h"

namespace platform::window_detail {
namespace {

// Ends with its thread: the thread's windows go, and senders still waiting
// for an answer from it are released with 0.
struct QueueHolder {
    // Null until the thread first calls CurrentQueue; a thread that never does has nothing to tear
    // down.
    std::shared_ptr<ThreadQueue> queue;
    ~QueueHolder();
};

// Being thread_local, this holder's destructor runs as its thread ends.
thread_local QueueHolder t_holder;

// The answer is written under the sender's lock because Deliver's wait loop reads done under that
// same lock; the notify comes after unlocking.
void ReleaseSender(const std::shared_ptr<SentMessage>& message, LRESULT result) {
    auto sender = message->sender;
    {
        std::lock_guard guard(sender->lock);
        message->result = result;
        message->done = true;
    }
    sender->wake.notify_all();
}

QueueHolder::~QueueHolder() {
    if (!queue) return;
    std::deque<std::shared_ptr<SentMessage>> unanswered;
    {
        std::lock_guard guard(queue->lock);
        // Once alive is false, Deliver and Post to this queue return at once instead of queueing
        // for a thread that will never read.
        queue->alive = false;
        // The unanswered sends are taken out under this lock and released after it, so no two
        // queue locks are held at once.
        unanswered.swap(queue->sent);
        queue->posted.clear();
    }
    for (auto& message : unanswered) ReleaseSender(message, 0);

    // The windows vanish without messages: the thread that would run their
    // procedures is gone.
    std::vector<HWND> gone;
    WindowTable& table = Table();
    {
        std::lock_guard guard(table.lock);
        for (auto it = table.windows.begin(); it != table.windows.end();) {
            const auto& window = it->second;
            // Foreign windows have no owner queue; comparing the locked weak owner with this queue
            // picks out this thread's windows only.
            if (!window->foreign && window->owner.lock() == queue) {
                gone.push_back(window->hwnd);
                if (table.active == window->hwnd) table.active = nullptr;
                it = table.windows.erase(it);
            } else {
                ++it;
            }
        }
    }
    // The backend hears of each removal only after the table lock is released.
    for (HWND hwnd : gone) GetWindowBackend().OnWindowDestroyed(hwnd);
}

}  // namespace

WindowTable& Table() {
    static WindowTable* table = [] {
        auto* t = new WindowTable;  // outlives static destruction: threads may still end then
        for (const char* name : {"BUTTON", "COMBOBOX", "EDIT", "LISTBOX", "MDICLIENT", "SCROLLBAR", "STATIC"}) {
            ClassRecord record;
            record.name = name;
            record.wc.cbSize = sizeof(WNDCLASSEXA);
            // A lambda with no captures converts to the WNDPROC function pointer.
            record.wc.lpfnWndProc = [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
                Record("StandardControlProc");
                // The controls draw and edit nothing here; they behave as plain windows.
                return platform::DefWindowProcA(hwnd, message, wParam, lParam);
            };
            // Keys are stored in upper case, the form the table uses for class lookup.
            t->classes.emplace(name, record);
        }
        return t;
    }();
    return *table;
}

std::shared_ptr<ThreadQueue> CurrentQueue() {
    if (!t_holder.queue) {
        t_holder.queue = std::make_shared<ThreadQueue>();
        t_holder.queue->threadId = GetCurrentThreadId();
    }
    return t_holder.queue;
}

// The caller holds the table lock. Handles are keyed by their integer value, so a null or unknown
// handle yields null.
std::shared_ptr<WindowRecord> FindLocked(HWND hwnd) {
    WindowTable& table = Table();
    auto it = table.windows.find(reinterpret_cast<std::uintptr_t>(hwnd));
    return it == table.windows.end() ? nullptr : it->second;
}

std::shared_ptr<WindowRecord> Find(HWND hwnd) {
    std::lock_guard guard(Table().lock);
    return FindLocked(hwnd);
}

// A thick frame wins over a dialog frame, which wins over a border. Example: WS_THICKFRAME with
// all WS_CAPTION bits set and a menu gives 4 on the left, right and bottom, and 4 + 19 + 19 = 42
// on top.
RECT FrameInsets(DWORD style, bool menu) {
    int border = 0;
    if (style & WS_THICKFRAME) {
        border = 4;  // SM_CXFRAME
    } else if (style & WS_DLGFRAME) {
        border = 3;  // SM_CXDLGFRAME
    } else if (style & WS_BORDER) {
        border = 1;  // SM_CXBORDER
    }
    RECT insets;
    insets.left = border;
    insets.right = border;
    insets.bottom = border;
    insets.top = border + ((style & WS_CAPTION) == WS_CAPTION ? 19 : 0) + (menu ? 19 : 0);
    return insets;
}

RECT ClientOf(const WindowRecord& window) {
    const RECT insets = FrameInsets(window.style, window.menu != nullptr);
    RECT client;
    client.left = window.outer.left + insets.left;
    client.top = window.outer.top + insets.top;
    // Clamped, so a window smaller than its frame gets an empty client rectangle rather than a
    // negative one.
    client.right = std::max(client.left, window.outer.right - insets.right);
    client.bottom = std::max(client.top, window.outer.bottom - insets.bottom);
    return client;
}

WindowView ViewOf(const WindowRecord& window) {
    WindowView view;
    view.hwnd = window.hwnd;
    view.caption = window.caption;
    view.client = ClientOf(window);
    view.visible = window.visible;
    view.minimized = window.minimized;
    view.topLevel = window.parent == nullptr;
    return view;
}

// The null check stops a thread with no queue from matching a window whose owner has expired,
// where both sides would be null.
bool IsOwnedByCaller(const WindowRecord& window) {
    return !window.foreign && window.owner.lock() == t_holder.queue && t_holder.queue != nullptr;
}

// Drains the sent list one message at a time and holds the lock only to pop, so procedures can
// send or post freely; a window destroyed meanwhile answers 0.
void RunSentMessages() {
    auto self = CurrentQueue();
    for (;;) {
        std::shared_ptr<SentMessage> message;
        {
            std::lock_guard guard(self->lock);
            if (self->sent.empty()) return;
            message = self->sent.front();
            self->sent.pop_front();
        }
        WNDPROC proc = nullptr;
        {
            std::lock_guard guard(Table().lock);
            if (auto window = FindLocked(message->hwnd)) proc = window->proc;
        }
        const LRESULT result = proc ? proc(message->hwnd, message->message, message->wParam, message->lParam) : 0;
        ReleaseSender(message, result);
    }
}

LRESULT Deliver(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> owner;
    WNDPROC proc = nullptr;
    bool direct = false;
    {
        std::lock_guard guard(Table().lock);
        auto window = FindLocked(hwnd);
        if (!window || window->foreign) return 0;
        owner = window->owner.lock();
        proc = window->proc;
        // The send is direct only when the caller is the owner thread; the procedure then runs at
        // once, with no queue.
        direct = owner && owner == t_holder.queue;
    }
    if (!owner || proc == nullptr) return 0;
    if (direct) return proc(hwnd, message, wParam, lParam);

    auto self = CurrentQueue();
    auto sent = std::make_shared<SentMessage>();
    sent->hwnd = hwnd;
    sent->message = message;
    sent->wParam = wParam;
    sent->lParam = lParam;
    sent->sender = self;
    {
        std::lock_guard guard(owner->lock);
        // A dead owner answers 0 without queueing, so the sender never waits for a thread that has
        // ended.
        if (!owner->alive) return 0;
        owner->sent.push_back(sent);
    }
    owner->wake.notify_all();

    // Answer what others send us meanwhile, or two threads sending to each
    // other would wait for ever.
    std::unique_lock lock(self->lock);
    // done is read under self->lock, the lock ReleaseSender writes it under; looping also guards
    // against spurious wakeups.
    while (!sent->done) {
        if (!self->sent.empty()) {
            lock.unlock();
            RunSentMessages();
            lock.lock();
            continue;
        }
        self->wake.wait(lock);
    }
    return sent->result;
}

bool Post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    std::shared_ptr<ThreadQueue> owner;
    {
        std::lock_guard guard(Table().lock);
        auto window = FindLocked(hwnd);
        if (!window || window->foreign) return false;
        owner = window->owner.lock();
    }
    if (!owner) return false;
    MSG msg;
    msg.hwnd = hwnd;
    msg.message = message;
    msg.wParam = wParam;
    msg.lParam = lParam;
    // The posted message is stamped with the tick count at posting time, not at delivery.
    msg.time = GetTickCount();
    {
        std::lock_guard guard(owner->lock);
        if (!owner->alive) return false;
        owner->posted.push_back(msg);
    }
    owner->wake.notify_all();
    return true;
}

void SyncDevice(const std::shared_ptr<WindowRecord>& window) {
    WindowView view;
    {
        std::lock_guard guard(Table().lock);
        // Another thread only flags the window here; the owner later sends the view from its own
        // thread through SyncStaleDevices.
        if (!IsOwnedByCaller(*window)) {
            window->deviceStale = true;
            return;
        }
        window->deviceStale = false;
        view = ViewOf(*window);
    }
    GetWindowBackend().OnWindowChanged(view);
}

void SyncStaleDevices() {
    std::vector<WindowView> views;
    {
        std::lock_guard guard(Table().lock);
        for (auto& [handle, window] : Table().windows) {
            // Clearing the flag under the lock ensures each stale window is sent once, even if the
            // owner calls this again before the backend calls finish.
            if (window->deviceStale && IsOwnedByCaller(*window)) {
                window->deviceStale = false;
                views.push_back(ViewOf(*window));
            }
        }
    }
    for (const auto& view : views) GetWindowBackend().OnWindowChanged(view);
}

void Activate(HWND hwnd) {
    HWND previous = nullptr;
    std::shared_ptr<ThreadQueue> previousOwner;
    std::shared_ptr<ThreadQueue> newOwner;
    {
        std::lock_guard guard(Table().lock);
        WindowTable& table = Table();
        // Activating the window that is already active changes nothing and sends nothing.
        if (table.active == hwnd) return;
        previous = table.active;
        table.active = hwnd;
        if (auto window = FindLocked(previous)) previousOwner = window->owner.lock();
        if (auto window = FindLocked(hwnd)) newOwner = window->owner.lock();
    }
    // Only a change of thread is an application switch.
    if (previousOwner == newOwner) return;
    auto tell = [](HWND target, const std::shared_ptr<ThreadQueue>& owner, WPARAM active) {
        if (!target || !owner) return;
        // The caller's own window gets the message at once; another thread's window gets it
        // posted, so this call never waits on that thread.
        if (owner == t_holder.queue) {
            Deliver(target, WM_ACTIVATEAPP, active, 0);
        } else {
            Post(target, WM_ACTIVATEAPP, active, 0);
        }
    };
    // The window losing activation is told 0 before the new one is told 1; either call is skipped
    // when its window or owner is missing.
    tell(previous, previousOwner, 0);
    tell(hwnd, newOwner, 1);
}

void Record(const char* call) {
    if (CurrentBackend() == BackendKind::Headless) RecordCall(call);
}

}  // namespace platform::window_detail
