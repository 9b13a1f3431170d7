/*
 * Tests window creation, geometry, activation, message queues, enumeration and misuse on the
 * headless backend. SetUp selects that backend, resets its desktop, clears injected faults and
 * registers the TestWindow class once per process. Tests make windows through Make, which records
 * each handle so TearDown can destroy the survivors. RecordingProc appends every message to the
 * thread's t_seen, which points at seen_ only on the test thread, and doubles wParam for WM_USER.
 * Tests usually Pump and clear seen_ first, so only the messages of the step under test are
 * compared.
 */
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/process/headless/process_headless.h"
#include "platform/process/process_snapshot.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/message_queue.h"
#include "platform/window/window_events.h"

namespace platform {
namespace {

// Messages a test window saw, in order.
thread_local std::vector<UINT>* t_seen = nullptr;

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (t_seen != nullptr) t_seen->push_back(message);
    if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        headless::ResetDesktop();
        ClearFaults();
        // registered is set only after success, so a failed registration is tried again by the
        // next test.
        static bool registered = false;
        if (!registered) {
            WNDCLASSEXA wc;
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &RecordingProc;
            wc.lpszClassName = "TestWindow";
            ASSERT_NE(RegisterClassExA(&wc), 0);
            registered = true;
        }
        t_seen = &seen_;
    }
    void TearDown() override {
        t_seen = nullptr;
        // Only live handles are destroyed; tests that destroy their own windows leave dead handles
        // here.
        for (HWND hwnd : created_) {
            if (IsWindow(hwnd)) DestroyWindow(hwnd);
        }
        ClearFaults();
    }
    HWND Make(DWORD style = WS_CAPTION | WS_SYSMENU | WS_VISIBLE, int width = 200, int height = 100) {
        HWND hwnd = CreateWindowExA(0, "TestWindow", "test", style, 10, 20, width, height, nullptr, nullptr,
                                    nullptr, nullptr);
        created_.push_back(hwnd);
        return hwnd;
    }
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }

    std::vector<UINT> seen_;
    std::vector<HWND> created_;
};

TEST_F(WindowTest, AdjustWindowRectAddsTheFrameOfTheStyle) {
    struct Case {
        DWORD style;
        BOOL menu;
        RECT expected;
    };
    // Expected rectangles for a 640x480 client. A caption frame adds 3 on each side and 22 on top,
    // and a menu adds 19 more on top. A thick frame adds 4 and 23, a plain border adds 1, and a
    // popup adds nothing.
    const Case cases[] = {
        {WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, FALSE, {-3, -22, 643, 483}},
        {WS_CAPTION | WS_SYSMENU, TRUE, {-3, -41, 643, 483}},
        {WS_POPUP, FALSE, {0, 0, 640, 480}},
        {WS_THICKFRAME | WS_CAPTION, FALSE, {-4, -23, 644, 484}},
        {WS_BORDER, FALSE, {-1, -1, 641, 481}},
    };
    for (const Case& c : cases) {
        RECT r{0, 0, 640, 480};
        ASSERT_TRUE(AdjustWindowRect(&r, c.style, c.menu));
        EXPECT_EQ(r.left, c.expected.left) << c.style;
        EXPECT_EQ(r.top, c.expected.top) << c.style;
        EXPECT_EQ(r.right, c.expected.right) << c.style;
        EXPECT_EQ(r.bottom, c.expected.bottom) << c.style;
    }
}

TEST_F(WindowTest, ClientAreaIsTheOuterRectangleLessTheFrame) {
    // Removing 3 + 3 at the sides and 22 + 3 at top and bottom from the 206x125 outer size leaves
    // a 200x100 client.
    HWND hwnd = Make(WS_CAPTION | WS_SYSMENU, 206, 125);
    RECT client;
    ASSERT_TRUE(GetClientRect(hwnd, &client));
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    POINT origin;
    ASSERT_TRUE(ClientToScreen(hwnd, &origin));
    // 13, 42 is the window position (10, 20) plus the 3-pixel side and 22-pixel top frame.
    EXPECT_EQ(origin.x, 13);
    EXPECT_EQ(origin.y, 42);
    headless::SetScreenSize(800, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
}

TEST_F(WindowTest, AVisibleTopLevelWindowBecomesActiveAndHidingItDeactivates) {
    HWND hidden = Make(WS_CAPTION);
    // A window without WS_VISIBLE does not take activation.
    EXPECT_EQ(GetActiveWindow(), nullptr);
    HWND shown = Make();
    EXPECT_EQ(GetActiveWindow(), shown);
    EXPECT_TRUE(IsWindowVisible(shown));
    EXPECT_FALSE(IsWindowVisible(hidden));
    EXPECT_TRUE(ShowWindow(shown, SW_HIDE));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(WindowTest, ActivationIsPerThreadAndScriptedActivationPostsActivateApp) {
    HWND hwnd = Make();
    Pump();
    seen_.clear();
    // A scripted deactivation clears the active window at once; the WM_ACTIVATEAPP messages, one
    // per scripted change, are posted and only appear after Pump.
    DeviceActivated(hwnd, false);
    EXPECT_EQ(GetActiveWindow(), nullptr);
    DeviceActivated(hwnd, true);
    Pump();
    EXPECT_EQ(seen_, (std::vector<UINT>{WM_ACTIVATEAPP, WM_ACTIVATEAPP}));
    HWND elsewhere = hwnd;
    std::thread([&] { elsewhere = GetActiveWindow(); }).join();
    EXPECT_EQ(elsewhere, nullptr);  // active, but not that thread's
}

TEST_F(WindowTest, MinimizeAndRestoreSendSizeMessagesAndMoveActivation) {
    HWND hwnd = Make();
    seen_.clear();
    ShowWindow(hwnd, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(hwnd));
    ShowWindow(hwnd, SW_RESTORE);
    EXPECT_FALSE(IsIconic(hwnd));
    // Minimizing and restoring each deliver WM_SIZE and then WM_ACTIVATEAPP without any Pump.
    EXPECT_EQ(seen_, (std::vector<UINT>{WM_SIZE, WM_ACTIVATEAPP, WM_SIZE, WM_ACTIVATEAPP}));
    EXPECT_EQ(GetActiveWindow(), hwnd);
}

TEST_F(WindowTest, CloseThroughTheDefaultProcedureDestroysTheWindow) {
    HWND hwnd = Make();
    // The close request is posted, so it shows up only when Pump runs; DefWindowProcA turns
    // WM_CLOSE into destruction.
    DeviceCloseRequested(hwnd);
    seen_.clear();
    Pump();
    EXPECT_EQ(seen_, (std::vector<UINT>{WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(IsWindow(hwnd));
    // Posting to a destroyed handle fails.
    EXPECT_FALSE(PostMessageA(hwnd, WM_USER, 0, 0));
}

TEST_F(WindowTest, PostedMessagesComeInOrderFilteredAndQuitComesLast) {
    HWND a = Make();
    HWND b = Make();
    Pump();
    // Quit is requested first, yet it must come after every posted message.
    PostQuitMessage(7);
    PostMessageA(a, WM_USER + 1, 0, 0);
    PostMessageA(b, WM_USER + 2, 0, 0);
    PostMessageA(a, WM_USER + 3, 0, 0);
    MSG msg;
    // Filtering by window b takes its message ahead of a's earlier one; PM_NOREMOVE then finds a's
    // WM_USER + 3 by message range and leaves it queued.
    ASSERT_TRUE(PeekMessageA(&msg, b, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, WM_USER + 2u);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_NOREMOVE));
    EXPECT_EQ(msg.hwnd, a);
    std::vector<UINT> order;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) order.push_back(msg.message);
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER + 1, WM_USER + 3, WM_QUIT}));
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(WindowTest, EnumWindowsListsOursThenTheDesktopsAndStopsWhenAsked) {
    HWND ours = Make();
    // Foreign windows are given as id and process id pairs; enumeration lists our window first, so
    // ids 101 and 102 are the last two entries.
    headless::SetForeignWindows({{101, 5001}, {102, 5002}});
    struct Walk {
        std::vector<HWND> seen;
        std::size_t stopAfter;
    } walk{{}, 100};
    auto proc = [](HWND hwnd, LPARAM param) -> BOOL {
        auto* w = reinterpret_cast<Walk*>(param);
        w->seen.push_back(hwnd);
        // Returning FALSE once stopAfter entries are seen ends the walk; 100 lets it run to the
        // end.
        return w->seen.size() < w->stopAfter;
    };
    EXPECT_TRUE(EnumWindows(proc, reinterpret_cast<LPARAM>(&walk)));
    ASSERT_GE(walk.seen.size(), 3u);
    EXPECT_EQ(walk.seen.front(), ours);
    DWORD pid = 0;
    // A foreign window reports thread id 0 while still filling in its process id.
    EXPECT_EQ(GetWindowThreadProcessId(walk.seen[walk.seen.size() - 2], &pid), 0u);
    EXPECT_EQ(pid, 5001u);
    // Calls on a foreign window are recorded in order rather than carried out.
    ShowWindow(walk.seen.back(), SW_SHOWNORMAL);
    SetForegroundWindow(walk.seen.back());
    const auto calls = headless::ForeignWindowCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, 102u);
    EXPECT_EQ(calls[0].call, "ShowWindow");
    EXPECT_EQ(calls[0].command, SW_SHOWNORMAL);
    EXPECT_EQ(calls[1].call, "SetForegroundWindow");

    walk = Walk{{}, 1};
    // Stopping after one entry makes EnumWindows return FALSE.
    EXPECT_FALSE(EnumWindows(proc, reinterpret_cast<LPARAM>(&walk)));
    EXPECT_EQ(walk.seen.size(), 1u);
}

TEST_F(WindowTest, CursorCounterAndImeSwitchKeepTheirState) {
    // ShowCursor returns the counter after its change, so start is the count this test began with.
    const int start = ShowCursor(TRUE) - 1;
    EXPECT_EQ(ShowCursor(FALSE), start);
    EXPECT_EQ(ShowCursor(FALSE), start - 1);
    EXPECT_EQ(headless::DeviceCursorCount(), start - 1);
    ShowCursor(TRUE);
    HWND hwnd = Make();
    // The first call sets a known state, and each later call returns the state before it.
    WINNLSEnableIME(hwnd, TRUE);
    EXPECT_TRUE(WINNLSEnableIME(hwnd, FALSE));
    EXPECT_FALSE(WINNLSEnableIME(hwnd, TRUE));
}

TEST_F(WindowTest, ClassesAndCreationRefuseBadRequests) {
    WNDCLASSEXA wc;
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = &RecordingProc;
    wc.lpszClassName = "testwindow";  // names ignore case
    // Registration fails because the name clashes with TestWindow.
    EXPECT_EQ(RegisterClassExA(&wc), 0);
    WNDCLASSEXA info;
    info.cbSize = sizeof(info);
    // EDIT is a predefined class that needs no registration.
    EXPECT_TRUE(GetClassInfoExA(nullptr, "EDIT", &info));
    EXPECT_EQ(CreateWindowExA(0, "NoSuchClass", "", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
    InjectFault("CreateWindowExA");
    EXPECT_EQ(Make(), nullptr);
    // CreateDialogParamA is expected to return no window for this request.
    EXPECT_EQ(CreateDialogParamA(nullptr, "DIALOG", nullptr, nullptr, 0), nullptr);
}

}  // namespace
}  // namespace platform
