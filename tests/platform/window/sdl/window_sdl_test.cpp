/*
 * Runs window calls against the SDL backend. SetUp selects that backend and registers, once per
 * process, a class whose procedure records each message into the fixture's seen_ through g_seen.
 * TearDown detaches the recorder and returns to the headless backend. The test checks that only
 * top-level windows get an SDL window, that a resize reaches the client area, and that windows can
 * be destroyed and created again.
 */
#include "platform/window/sdl/window_sdl.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/backend.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace platform {
namespace {

std::vector<UINT>* g_seen = nullptr;

LRESULT SeeingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_seen != nullptr) g_seen->push_back(message);
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

// SDL with its offscreen driver (set for every test): a real SDL window
// without a display.
class SdlWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Sdl);
        // The static initializer runs once per process, and later fixtures reuse its result.
        static const bool registered = [] {
            WNDCLASSEXA wc;
            wc.cbSize = sizeof(wc);
            wc.lpfnWndProc = &SeeingProc;
            wc.lpszClassName = "SdlTestWindow";
            return RegisterClassExA(&wc) != 0;
        }();
        ASSERT_TRUE(registered);
        // g_seen is a plain global, so messages dispatched on any thread reach this fixture until
        // TearDown clears it.
        g_seen = &seen_;
    }
    void TearDown() override {
        g_seen = nullptr;
        SelectBackend(BackendKind::Headless);
    }
    void Pump() {
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    std::vector<UINT> seen_;
};

TEST_F(SdlWindowTest, ATopLevelWindowHasAnSdlWindowForItsLifetime) {
    EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
    HWND hwnd = CreateWindowExA(0, "SdlTestWindow", "\x83" "e\x83X\x83g", WS_CAPTION | WS_VISIBLE, 100, 100, 326,
                                265, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    EXPECT_NE(sdl::GetSdlWindow(hwnd), nullptr);
    EXPECT_EQ(GetActiveWindow(), hwnd);
    HWND child = CreateWindowExA(0, "SdlTestWindow", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hwnd, nullptr, nullptr,
                                 nullptr);
    EXPECT_EQ(sdl::GetSdlWindow(child), nullptr);  // drawn inside its parent

    // An outer size of 646x505 with a caption leaves a 640x480 client area; Pump drains the
    // messages the resize produced.
    EXPECT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 646, 505, SWP_NOMOVE | SWP_NOZORDER));
    Pump();
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 640);
    EXPECT_EQ(client.bottom, 480);  // the device's own echo of the size changes nothing

    EXPECT_EQ(sdl::GetWindowOfSdlId(0), nullptr);
    EXPECT_TRUE(DestroyWindow(hwnd));
    EXPECT_EQ(sdl::GetSdlWindow(hwnd), nullptr);
    EXPECT_FALSE(IsWindow(child));  // children go with their parent

    // A later window starts SDL's video again.
    HWND again = CreateWindowExA(0, "SdlTestWindow", "", WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(sdl::GetSdlWindow(again), nullptr);
    DestroyWindow(again);
}

}  // namespace
}  // namespace platform
