/*
 * Drives the window wrapper on the headless backend. It covers where created windows land, failure
 * reporting, the hook chain every message passes through, the wrapper's own hook, screen-mode and
 * size changes, the cursor counter and the IME switch. Before each test the fixture selects the
 * headless backend and a fresh 1024 x 768 desktop, and afterwards it destroys any window still
 * alive. CWindow::FullScreenFlag is static, so both ends reset it to keep one test's mode out of
 * the next. Platform effects are observed through the recorded-call log, fault injection and the
 * headless desktop's state.
 */
#include "app/window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ime_control.h"
#include "app_test_support.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/thread_value.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_events.h"

namespace tobikumoGameSDK3rd {
namespace {

using namespace platform;

// A hook that answers a fixed value and logs what it saw.
class TestHook : public CWindowHookBase {
public:
    // Answers `answer` only to message `answers`; every other message gets 0, which lets the chain
    // go on to the next hook.
    TestHook(std::string name, std::vector<std::string>* log, UINT answers = 0, LRESULT answer = 0)
        : name_(std::move(name)), log_(log), answers_(answers), answer_(answer) {}
    LRESULT WndProc(HWND, UINT msg, WPARAM, LPARAM) override {
        // Logged as name:number, so WM_USER shows as 1024.
        log_->push_back(name_ + ":" + std::to_string(msg));
        return msg == answers_ ? answer_ : 0;
    }

private:
    std::string name_;
    std::vector<std::string>* log_;
    UINT answers_;
    LRESULT answer_;
};

class CWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        headless::ResetDesktop();
        CWindow::FullScreenFlag = false;
    }
    void TearDown() override {
        // A window may already be gone, so only a live handle is destroyed.
        for (CWindow* window : {&window_, &other_}) {
            if (window->GetHWnd() != nullptr) DestroyWindow(window->GetHWnd());
        }
        CWindow::FullScreenFlag = false;
        ClearFaults();
    }
    void Pump() {
        // Delivers every queued message at once, so posted device events reach the hooks before
        // the next check.
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

    CWindowSettings settings_;
    // Held by pointer: a window's destructor may throw, a fixture's may not.
    std::unique_ptr<CWindow> windowHolder_ = std::make_unique<CWindow>();
    std::unique_ptr<CWindow> otherHolder_ = std::make_unique<CWindow>();
    CWindow& window_ = *windowHolder_;
    CWindow& other_ = *otherHolder_;
};

TEST_F(CWindowTest, DefaultWindowIsCentredByItsClientSizeAndShown) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    HWND hwnd = window_.GetHWnd();
    RECT client;
    GetClientRect(hwnd, &client);
    // Default settings give a 640 x 480 client area.
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);
    RECT expected{0, 0, 640, 480};
    AdjustWindowRect(&expected, settings_.Style & ~WS_SYSMENU, FALSE);  // no menu: no menu bar
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
    EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    // 192 = (1024 - 640) >> 1 and 144 = (768 - 480) >> 1: the frame starts where a centred client
    // rectangle would, not where a centred frame would.
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 144);
    EXPECT_TRUE(IsWindowVisible(hwnd));
    EXPECT_EQ(GetWindowTextA(hwnd, nullptr, 0), 0);
    char caption[32];
    GetWindowTextA(hwnd, caption, sizeof caption);
    EXPECT_STREQ(caption, sjis::kDefaultCaption);
    // The window's user data points back at its wrapper object.
    EXPECT_EQ(reinterpret_cast<CWindow*>(GetWindowLongA(hwnd, GWL_USERDATA)), &window_);
    // A new window's hook list holds exactly one entry, the window itself.
    ASSERT_EQ(window_.GetHookList()->Hooks.size(), 1u);
    EXPECT_EQ(window_.GetHookList()->Hooks.front(), &window_);
}

TEST_F(CWindowTest, PlacementFollowsPresentationAndSize) {
    struct Case {
        bool fullScreen;
        int width;
        int height;
        bool centred;
    };
    // Full screen fills the desktop with a popup style. A zero width is not centred. A window
    // larger than the desktop is still centred, at (1024 - 2048) >> 1 = -512 and (768 - 1024) >> 1
    // = -128.
    const Case cases[] = {
        {true, 640, 480, false},
        {false, 0, 480, false},
        {false, 2048, 1024, true},  // larger than the screen: a negative position
    };
    settings_.ClassName = "PLACEMENT";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        CWindow::FullScreenFlag = c.fullScreen;
        settings_.Width = c.width;
        settings_.Height = c.height;
        // Each case gets its own window, destroyed at the end of the iteration.
        auto holder = std::make_unique<CWindow>();
        CWindow& window = *holder;
        ASSERT_EQ(window.Create(settings_, nullptr), 0);
        RECT outer;
        GetWindowRect(window.GetHWnd(), &outer);
        if (c.fullScreen) {
            EXPECT_EQ(GetWindowLongA(window.GetHWnd(), GWL_STYLE), static_cast<LONG_PTR>(WS_POPUP | WS_VISIBLE));
            EXPECT_EQ(outer.left, 0);
            EXPECT_EQ(outer.right, 1024);
            EXPECT_EQ(outer.bottom, 768);
        } else if (c.centred) {
            EXPECT_EQ(outer.left, (1024 - c.width) >> 1);
            EXPECT_EQ(outer.top, (768 - c.height) >> 1);
        } else {
            EXPECT_NE(outer.left, (1024 - c.width) >> 1);
        }
        EXPECT_TRUE(IsWindowVisible(window.GetHWnd()));  // WS_VISIBLE either way
        DestroyWindow(window.GetHWnd());
    }
}

TEST_F(CWindowTest, FailuresAreLoggedAndReported) {
    testing_support::LogCapture log;
    settings_.ClassName = "NEVER_REGISTERED";
    // The first Create fails at class registration, the second at window creation and the third
    // because the dialog template does not exist. Each returns 1 and writes exactly one log line,
    // in that order.
    InjectFault("RegisterClassExA");
    EXPECT_EQ(window_.Create(settings_, nullptr), 1);
    InjectFault("CreateWindowExA");
    EXPECT_EQ(window_.Create(settings_, nullptr), 1);
    settings_.DialogTemplate = "NO_SUCH_DIALOG";
    EXPECT_EQ(window_.Create(settings_, nullptr), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{sjis::kWindowRegisterClassFailed, sjis::kWindowCreateFailed,
                                                   sjis::kWindowCreateFailed}));
    EXPECT_EQ(window_.GetHWnd(), nullptr);
}

TEST_F(CWindowTest, HooksAnswerInTurnAndTheFirstNonzeroAnswerWins) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    std::vector<std::string> log;
    TestHook first("first", &log);
    TestHook second("second", &log, WM_USER, 5);
    TestHook third("third", &log, WM_USER, 9);
    for (CWindowHookBase* hook : {static_cast<CWindowHookBase*>(&first), static_cast<CWindowHookBase*>(&second),
                                  static_cast<CWindowHookBase*>(&third)}) {
        window_.GetHookList()->Add(hook);
    }
    // first answers 0, so second is asked; its nonzero 5 ends the walk and third is never called,
    // as the log shows.
    EXPECT_EQ(SendMessageA(window_.GetHWnd(), WM_USER, 0, 0), 5);
    EXPECT_EQ(log, (std::vector<std::string>{"first:1024", "second:1024"}));

    // WM_CLOSE answered by a hook never reaches the default procedure...
    TestHook keeper("keeper", &log, WM_CLOSE, 1);
    // first, second and third all answer 0 to WM_CLOSE, so keeper's 1 is what stops it.
    window_.GetHookList()->Add(&keeper);
    SendMessageA(window_.GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_NE(window_.GetHWnd(), nullptr);
    // ...and unanswered it destroys the window, whose own hook then forgets it.
    window_.GetHookList()->Remove(&keeper);
    log.clear();
    SendMessageA(window_.GetHWnd(), WM_CLOSE, 0, 0);
    EXPECT_EQ(window_.GetHWnd(), nullptr);
    // Hooks are still called during destruction: the last message third saw is WM_NCDESTROY.
    EXPECT_EQ(log.back(), "third:" + std::to_string(WM_NCDESTROY));
}

TEST_F(CWindowTest, RemoveTakesEveryOccurrence) {
    std::vector<std::string> log;
    TestHook hook("hook", &log);
    CWindowHookList list;
    // The same hook may be added twice, and both entries stay until Remove.
    list.Add(&hook);
    list.Add(&hook);
    list.Remove(&hook);
    EXPECT_TRUE(list.Hooks.empty());
}

TEST_F(CWindowTest, OwnHookTracksMinimizedAndHidesOnDestroy) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    HWND hwnd = window_.GetHWnd();
    // The device events take effect only once Pump has delivered them to the window's own hook.
    DeviceMinimized(hwnd, true);
    Pump();
    EXPECT_TRUE(window_.IsMinimized());
    DeviceActivated(hwnd, true);
    Pump();
    EXPECT_FALSE(window_.IsMinimized());
    // A posted WM_DESTROY is not a real destruction: the own hook hides the window and the handle
    // stays valid.
    PostMessageA(hwnd, WM_DESTROY, 0, 0);
    Pump();
    EXPECT_FALSE(IsWindowVisible(hwnd));
    EXPECT_EQ(window_.GetHWnd(), hwnd);  // hidden, not destroyed
}

TEST_F(CWindowTest, ASecondWindowOfTheClassRegistersNothing) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    // Only the calls made by the second Create are examined.
    ClearRecordedCalls();
    ASSERT_EQ(other_.Create(settings_, nullptr), 0);
    for (const auto& call : RecordedCalls()) EXPECT_NE(call, "RegisterClassExA");
    EXPECT_FALSE(other_.HasMenu);
}

TEST_F(CWindowTest, AStandardControlIsSubclassedAndKeepsItsOwnProcedure) {
    // EDIT is a class the platform already provides, so Create subclasses it instead of
    // registering a class of its own.
    settings_.ClassName = "EDIT";
    ClearRecordedCalls();
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    EXPECT_NE(window_.PrevWndProc, nullptr);
    ClearRecordedCalls();
    SendMessageA(window_.GetHWnd(), WM_USER, 0, 0);
    const auto calls = RecordedCalls();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StandardControlProc"), calls.end());
    for (const auto& call : calls) EXPECT_NE(call, "RegisterClassExA");
}

TEST_F(CWindowTest, ScreenModeChangesOnlyWhenAskedAndRecentres) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    HWND hwnd = window_.GetHWnd();
    ClearRecordedCalls();
    // Neither with no pending request nor with a request equal to the current 640 x 480 size does
    // ChangeScreenMode make any platform call.
    window_.ChangeScreenMode();
    window_.RequestSize(640, 480);
    window_.ChangeScreenMode();
    EXPECT_TRUE(RecordedCalls().empty());

    // Moved to the corner first, so the check below proves recentring to (1024 - 320) >> 1 = 352.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    window_.RequestSize(320, 240);
    window_.ChangeScreenMode();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 320);
    EXPECT_EQ(client.bottom, 240);
    RECT outer;
    GetWindowRect(hwnd, &outer);
    EXPECT_EQ(outer.left, (1024 - 320) >> 1);

    window_.SetFullScreen(true);
    window_.ChangeScreenMode();
    // Full screen switches the style to a popup and the IME state to 2; returning to windowed mode
    // sets it to 1.
    EXPECT_EQ(GetWindowLongA(hwnd, GWL_STYLE) & WS_POPUP, static_cast<LONG_PTR>(WS_POPUP));
    EXPECT_EQ(CImeControl::Instance.load()->State, 2);
    EXPECT_EQ(window_.SetPos(5, 5), 0);  // nothing in full screen
    window_.SetFullScreen(false);
    window_.ChangeScreenMode();
    EXPECT_EQ(CImeControl::Instance.load()->State, 1);
}

TEST_F(CWindowTest, SetPosAndSetSizeActOnAWindowedWindowAndReportAFailedMove) {
    struct Case {
        const char* name;
        bool create;
        bool fullScreen;
        bool failMove;
        int result;
        bool moved;
    };
    // With no window, both calls only store the size and return 0. A windowed window is resized
    // and moved to 10, 20. When SetWindowPos fails, both return 1 and the frame stays put. In full
    // screen both return 0 and nothing moves.
    const Case cases[] = {
        {"no window yet", false, false, false, 0, false},
        {"windowed", true, false, false, 0, true},
        {"windowed, the move fails", true, false, true, 1, false},
        {"full screen", true, true, false, 0, false},
    };
    settings_.ClassName = "SETSIZE";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWindow::FullScreenFlag = c.fullScreen;
        auto holder = std::make_unique<CWindow>();
        CWindow& window = *holder;
        if (c.create) {
            ASSERT_EQ(window.Create(settings_, nullptr), 0);
        }
        HWND hwnd = window.GetHWnd();
        RECT before{};
        if (hwnd != nullptr) GetWindowRect(hwnd, &before);
        // Under this fault both SetSize and SetPos report 1.
        if (c.failMove) InjectFault("SetWindowPos", 2);
        EXPECT_EQ(window.SetSize(320, 240), c.result);
        EXPECT_EQ(window.SetPos(10, 20), c.result);
        // The size is kept for the next screen-mode change in every case.
        EXPECT_EQ(window.GetOption()->Width, 320);
        EXPECT_EQ(window.GetOption()->Height, 240);
        if (hwnd != nullptr) {
            RECT client;
            GetClientRect(hwnd, &client);
            RECT outer;
            GetWindowRect(hwnd, &outer);
            if (c.moved) {
                EXPECT_EQ(client.right, 320);
                EXPECT_EQ(client.bottom, 240);
                EXPECT_EQ(outer.left, 10);
                EXPECT_EQ(outer.top, 20);
            } else {
                EXPECT_EQ(outer.left, before.left);
                EXPECT_EQ(outer.right, before.right);
                EXPECT_EQ(outer.bottom, before.bottom);
            }
            DestroyWindow(hwnd);
        }
        // Faults are cleared per case so the failing move cannot leak into the full-screen case.
        ClearFaults();
    }
}

TEST_F(CWindowTest, CursorCallsReachThePlatformOnlyOnChange) {
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    // The headless display counter is read relative to its starting value.
    const int start = headless::DeviceCursorCount();
    window_.ShowCursor(false);
    window_.ShowCursor(false);
    // Hiding twice lowers the counter only once: a call reaches the platform only when the state
    // changes.
    EXPECT_EQ(headless::DeviceCursorCount(), start - 1);
    window_.ShowCursor(true);
    window_.SetCursorHidden(true);
    // After showing the cursor and then forcing it hidden, the counter is back at one below the
    // start.
    EXPECT_EQ(headless::DeviceCursorCount(), start - 1);
    window_.ShowCursor(true);  // forced hidden
    EXPECT_FALSE(window_.IsCursorShown());
    CWindow::FullScreenFlag = true;
    window_.SetCursorHidden(false);  // full screen keeps it hidden
    EXPECT_FALSE(window_.IsCursorShown());
    CWindow::FullScreenFlag = false;
    window_.ShowCursor(true);
    // Windowed and no longer forced hidden, the cursor shows again and the counter returns to its
    // start.
    EXPECT_EQ(headless::DeviceCursorCount(), start);
}

TEST_F(CWindowTest, ImeSwitchCallsThePlatformOnlyForAStoredWindow) {
    CImeControl control;
    ClearRecordedCalls();
    control.Enable();
    control.Disable();
    EXPECT_TRUE(RecordedCalls().empty());  // nothing stored for this thread
    ASSERT_EQ(window_.Create(settings_, nullptr), 0);
    // Storing the handle for this thread gives the IME control a window to switch.
    CThreadValue::GetInstance()->Set(window_.GetHWnd());
    control.Enable();
    control.Enable();
    control.Disable();
    // Cleared again so later code on this thread finds no window.
    CThreadValue::GetInstance()->Set(nullptr);
    std::size_t switches = 0;
    for (const auto& call : RecordedCalls()) switches += call == "WINNLSEnableIME" ? 1 : 0;
    // Enable, Enable, Disable gives two switches, because the repeated Enable changes nothing;
    // Disable leaves State at 2.
    EXPECT_EQ(switches, 2u);
    EXPECT_EQ(control.State, 2);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
