/*
 * Tests CThreadedApp on the headless backend: the thread that Run starts creates the window, calls
 * the On hooks and MainThread, and the tests check the order of the end across the manager, other
 * SDK threads, the thread registry and the exit hooks. EventLog gathers events from every thread
 * under a mutex, and WaitUntil polls for about five seconds, so a thread that never gets there
 * fails the test instead of hanging it. TestApp can refuse its start at a chosen stage and refuse
 * a plain close request, while PacedLoop counts frames at 30 per second.
 */
#include "app/threaded_app.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/app_main_loop.h"
#include "app/app_manager.h"
#include "app/app_startup.h"
#include "app/frame_rate_timer.h"
#include "foundation/thread/thread_registry.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/module/module_path.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"

namespace tobikumoGameSDK3rd {
namespace {

using namespace platform;

// Events come from the app's thread, the window's hook and the worker while the test thread reads
// them, hence the lock; Events returns a copy, so Has searches without holding it.
class EventLog {
public:
    void Add(const std::string& event) {
        std::lock_guard guard(lock_);
        events_.push_back(event);
    }
    std::vector<std::string> Events() {
        std::lock_guard guard(lock_);
        return events_;
    }
    bool Has(const std::string& event) {
        auto events = Events();
        return std::find(events.begin(), events.end(), event) != events.end();
    }

private:
    std::mutex lock_;
    std::vector<std::string> events_;
};

// Polls once a millisecond for 5000 tries, about five seconds plus sleep overshoot, and returns
// false rather than blocking forever.
template <class Predicate>
bool WaitUntil(Predicate ready) {
    for (int i = 0; i < 5000; ++i) {
        if (ready()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Sees the end of the window from inside the chain.
class DestroyWatcher : public CWindowHookBase {
public:
    explicit DestroyWatcher(EventLog* log) : log_(log) {}
    // Logs WM_DESTROY so the order test can place the window's destruction between OnExit and the
    // worker's stop.
    LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
        if (msg == WM_DESTROY) log_->Add("hook saw WM_DESTROY");
        return 0;
    }

private:
    EventLog* log_;
};

class PacedLoop : public CAppMainLoop {
public:
    PacedLoop(EventLog* log, std::atomic<int>* frames) : log_(log), frames_(frames) {}
    int MainThread() override {
        SetMainApp(true);
        // Checks from inside the body that the manager already maps this thread to the loop's app,
        // so registration came before MainThread ran.
        log_->Add(CAppManager::Instance.load()->GetMyApp() == GetApp() ? "registered" : "not registered");
        CFrameRateTimer timer;
        timer.SetFps(30);
        // IsThreadValid turns false once the app is closed; each pass counts one frame, and
        // WaitFrame holds the pace at 30 frames per second.
        while (IsThreadValid()) {
            ++*frames_;
            timer.WaitFrame();
        }
        log_->Add("loop ended");
        return 0;
    }

private:
    EventLog* log_;
    std::atomic<int>* frames_;
};

class TestApp : public CThreadedApp {
public:
    TestApp(EventLog* log, DestroyWatcher* watcher) : log_(log), watcher_(watcher) {}
    ~TestApp() noexcept(false) override { log_->Add("deleted"); }

    // Each start stage returns 1 when failAt names it, which refuses the start; 0 lets it go on.
    int OnPreCreate() override { return failAt == Stage::PreCreate ? 1 : 0; }
    int GetWindowOptions(CWindowSettings& settings) override {
        if (failAt == Stage::WindowOptions) return 1;
        // The base defaults come first, then the test's fields, and WS_VISIBLE is or-ed onto the
        // base style rather than replacing it.
        CThreadedApp::GetWindowOptions(settings);
        settings.Caption = "Test";
        settings.ClassName = "TESTAPP";
        settings.Width = 320;
        settings.Height = 240;
        settings.Style |= WS_VISIBLE;
        return 0;
    }
    int OnCreate() override {
        log_->Add("OnCreate");
        return failAt == Stage::OnCreate ? 1 : 0;
    }
    int MainThread() override {
        // The watcher goes on the window of this thread's entry, so it has to be added from the
        // app's own thread.
        if (watcher_ != nullptr) CAppManager::Instance.load()->AddHookToMyWindow(watcher_);
        PacedLoop loop(log_, &frames);
        return loop.Run();
    }
    int OnExit() override {
        log_->Add("OnExit");
        return 0;
    }
    int OnQueryClose() override {
        log_->Add("asked to close");
        // refuseClose starts true, so the close box is refused; a forced close does not ask this
        // question at all.
        return refuseClose ? 1 : 0;
    }

    std::atomic<int> frames{0};
    bool refuseClose = true;
    // Where the start of the thread is refused.
    enum class Stage { None, PreCreate, WindowOptions, OnCreate } failAt = Stage::None;

private:
    EventLog* log_;
    DestroyWatcher* watcher_;
};

// Another SDK thread, which the main application's end must stop. Left
// alone it gives up after ten seconds, so a missing stop shows as a wrong
// order rather than a hang.
class Worker : public CThreadObject {
public:
    explicit Worker(EventLog* log) : log_(log) {}
    void ThreadProc() override {
        // Checks IsValid every 10 ms for up to 1000 passes, about ten seconds, before giving up on
        // its own.
        for (int i = 0; i < 1000 && IsValid(); ++i) Sleep(10);
        if (IsValid()) {
            log_->Add("worker gave up");
            return;
        }
        CAppManager* manager = CAppManager::Instance.load();
        // Reading Entries under the manager's lock tells whether the main app had already left the
        // manager when this thread was stopped.
        CScopedLock guard(manager->Lock);
        log_->Add(manager->Entries.empty() ? "worker stopped" : "worker stopped while the application was registered");
    }

private:
    EventLog* log_;
};

// A global, because an exit hook is a plain function with no context; the test sets it to null
// again so later runs never write to a log that is gone.
EventLog* g_exitHookLog = nullptr;

void LogExitHook() {
    if (g_exitHookLog != nullptr) g_exitHookLog->Add("exit hook");
}

class ThreadedAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        ClearRecordedCalls();
    }
    void TearDown() override { ClearFaults(); }
};

TEST_F(ThreadedAppTest, RunsPacedUntilForcedClosedThenShutsDownInOrder) {
    EventLog log;
    DestroyWatcher watcher(&log);
    // A function-local static adds the exit hook only once per process, even if the test runs
    // repeatedly; the global pointer decides where it logs.
    static const bool hookAdded = (AddExitHook(&LogExitHook), true);
    ASSERT_TRUE(hookAdded);
    g_exitHookLog = &log;
    Worker worker(&log);
    {
        // Leaving this block destroys the start-up object, which waits for the app thread and its
        // deletion, so the full order can only be checked after the block.
        CAppStartup startup(GetExecutableInstance(), nullptr, nullptr, 1);
        ASSERT_EQ(worker.CreateThread(), 0);
        auto* app = new TestApp(&log, &watcher);
        ASSERT_EQ(CreateOwnedThread(app), 0);
        ASSERT_TRUE(WaitUntil([&] { return app->frames.load() >= 3; }));
        HWND hwnd = app->GetHWnd();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_TRUE(IsWindowVisible(hwnd));

        // The close box: refused, and the loop runs on.
        DeviceCloseRequested(hwnd);
        // Waits for OnQueryClose, then for more than two further frames, showing that the refused
        // close left the loop running and the window alive.
        ASSERT_TRUE(WaitUntil([&] { return log.Has("asked to close"); }));
        const int before = app->frames.load();
        ASSERT_TRUE(WaitUntil([&] { return app->frames.load() > before + 2; }));
        EXPECT_TRUE(IsWindow(hwnd));

        // Forced: the same refusal is not asked, and the answer comes back
        // across threads once the application has pumped.
        EXPECT_EQ(app->ForceClose(), 1);
        // The start-up object's end waits for the thread and the deletion.
    }
    g_exitHookLog = nullptr;
    // The main application leaves the manager, then stops every other SDK
    // thread; the registry deletes it once its thread has ended, and only
    // then do the exit hooks run.
    const std::vector<std::string> expected = {"OnCreate", "registered",          "asked to close", "loop ended",
                                               "OnExit",   "hook saw WM_DESTROY", "worker stopped", "deleted",
                                               "exit hook"};
    EXPECT_EQ(log.Events(), expected);
    // PostQuitMessage in the recorded calls comes from the main application's end; PacedLoop made
    // this app the main one with SetMainApp(true).
    const auto calls = RecordedCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "PostQuitMessage"), calls.end());  // the main application
    CAppManager::EnsureInstance();
    EXPECT_TRUE(CAppManager::Instance.load()->Entries.empty());
}

TEST_F(ThreadedAppTest, AnEarlyEndLeavesNoTraceAndRunDoesNotWaitForIt) {
    struct Case {
        const char* name;
        TestApp::Stage failAt;
        bool failWindow;
        bool windowMade;
    };
    // Each row names where the start is refused, whether window creation is made to fail, and
    // whether a window should exist; only the OnCreate row gets a window, since OnCreate comes
    // after creation.
    const Case cases[] = {
        {"OnPreCreate", TestApp::Stage::PreCreate, false, false},
        {"GetWindowOptions", TestApp::Stage::WindowOptions, false, false},
        {"window creation", TestApp::Stage::None, true, false},
        {"OnCreate", TestApp::Stage::OnCreate, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EventLog log;
        ClearRecordedCalls();
        if (c.failWindow) InjectFault("CreateWindowExA");
        auto app = std::make_unique<TestApp>(&log, nullptr);
        app->failAt = c.failAt;
        // Run returns 0 even though the start was refused; StopAndWait then joins the thread
        // before anything is checked.
        EXPECT_EQ(app->Run(), 0);  // returns although the main body never ran
        app->StopAndWait();
        EXPECT_EQ(app->GetHWnd() != nullptr, c.windowMade);
        CAppManager::EnsureInstance();
        EXPECT_TRUE(CAppManager::Instance.load()->Entries.empty());
        const auto calls = RecordedCalls();
        EXPECT_EQ(std::find(calls.begin(), calls.end(), "PostMessageA"), calls.end());  // no WM_DESTROY
        EXPECT_EQ(log.Has("OnCreate"), c.windowMade);
        EXPECT_FALSE(log.Has("registered"));
        // The window's own hook is the most that may stay; anything more would be left over from
        // the refused start.
        EXPECT_TRUE(app->Window.GetHookList()->Hooks.size() <= 1u);  // at most the window's own hook
        // The app is deleted and the faults cleared inside the loop, so each case starts with no
        // fault and no leftover app.
        app.reset();
        ClearFaults();
    }
}

TEST_F(ThreadedAppTest, TheDefaultApplicationKeepsItsWindowUntilClosed) {
    auto app = std::make_unique<CThreadedApp>();
    ASSERT_EQ(app->Run(), 0);
    HWND hwnd = app->GetHWnd();
    ASSERT_NE(hwnd, nullptr);
    EXPECT_TRUE(IsWindowVisible(hwnd));  // no WS_VISIBLE in the defaults, but shown for having a size
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 640);
    DeviceCloseRequested(hwnd);
    // With the default OnQueryClose the close box ends the app; the test waits for IsValid to turn
    // false, then StopAndWait joins the thread and the window must be gone.
    ASSERT_TRUE(WaitUntil([&] { return !app->IsValid(); }));
    app->StopAndWait();
    EXPECT_FALSE(IsWindow(hwnd));  // gone with its thread
}

TEST_F(ThreadedAppTest, TheDefaultBodyRunsOnAThreadWithoutAThreadObject) {
    // With the thread store cleared, this thread has no thread object; the timer entry (no key,
    // first after 50 ms, no interval, one run) calls Close, so the default MainThread called
    // directly returns 0 and leaves the app invalid.
    GetCurrentThreadStore().set(nullptr);
    auto app = std::make_unique<CThreadedApp>();
    KTL::counted_ptr<KTL::function_callback> close;
    close.attach(new KTL::member_function_callback<CThreadedApp, int>(app.get(), &CThreadedApp::Close));
    app->GetTimerCallbackList()->Add(nullptr, 50, 0, 1, close);
    EXPECT_EQ(app->MainThread(), 0);
    EXPECT_FALSE(app->IsValid());
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
