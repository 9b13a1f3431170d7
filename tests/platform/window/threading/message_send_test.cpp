/*
 * Tests cross-thread SendMessageA on the headless backend, using one window class whose procedure
 * answers arithmetic requests. A send to a window owned by another thread blocks until the owner's
 * thread dispatches it. Owners dispatch through PumpUntil, which drains the queue and yields until
 * its flag is set. Tests cover a plain cross-thread send, two threads sending to each other, and a
 * send whose target thread ends without ever pumping.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/backend.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace platform {
namespace {

// WM_USER answers twice its wParam; WM_USER + 1 sends WM_USER to the window
// in lParam first, so two threads end up sending to each other.
LRESULT AnsweringProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) return static_cast<LRESULT>(wParam * 2);
    // Returns the peer's answer plus one: wParam 4 asks the peer for 8, so the result is 9.
    if (message == WM_USER + 1) return SendMessageA(reinterpret_cast<HWND>(lParam), WM_USER, wParam, 0) + 1;
    return DefWindowProcA(hwnd, message, wParam, lParam);
}

HWND MakeWindow() {
    static const bool registered = [] {
        WNDCLASSEXA wc;
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = &AnsweringProc;
        wc.lpszClassName = "AnsweringWindow";
        return RegisterClassExA(&wc) != 0;
    }();
    // Registration happens once per process, but every caller, on any thread, checks its result.
    EXPECT_TRUE(registered);
    return CreateWindowExA(0, "AnsweringWindow", "", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
}

void PumpUntil(const std::atomic<bool>& done) {
    MSG msg;
    while (!done) {
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
        std::this_thread::yield();
    }
}

class MessageSendTest : public ::testing::Test {
protected:
    void SetUp() override { SelectBackend(BackendKind::Headless); }
};

TEST_F(MessageSendTest, ASendToAnotherThreadRunsThereWhenItPumps) {
    HWND hwnd = MakeWindow();
    std::atomic<bool> done{false};
    LRESULT answer = 0;
    std::thread sender([&] {
        answer = SendMessageA(hwnd, WM_USER, 21, 0);
        done = true;
    });
    PumpUntil(done);
    sender.join();
    EXPECT_EQ(answer, 42);
    // 5 doubles to 10.
    EXPECT_EQ(SendMessageA(hwnd, WM_USER, 5, 0), 10);  // the owner calls directly
    DestroyWindow(hwnd);
}

TEST_F(MessageSendTest, TwoThreadsSendingToEachOtherBothGetTheirAnswers) {
    HWND mine = MakeWindow();
    std::atomic<HWND> theirs{nullptr};
    std::atomic<bool> finish{false};
    std::atomic<LRESULT> theirAnswer{0};
    std::thread other([&] {
        theirs = MakeWindow();
        // Waits for our answer, which needs its own window's answer first.
        theirAnswer = SendMessageA(mine, WM_USER + 1, 4, reinterpret_cast<LPARAM>(theirs.load()));
        PumpUntil(finish);
        DestroyWindow(theirs);
    });
    while (theirs.load() == nullptr) std::this_thread::yield();
    std::atomic<bool> answered{false};
    // The main thread pumps until the watcher sees a nonzero answer: 4 reaches mine, which asks
    // theirs for 8 and returns 9.
    std::thread watcher([&] {
        while (theirAnswer.load() == 0) std::this_thread::yield();
        answered = true;
    });
    PumpUntil(answered);
    EXPECT_EQ(theirAnswer.load(), 9);
    finish = true;
    other.join();
    watcher.join();
    DestroyWindow(mine);
}

TEST_F(MessageSendTest, ASenderIsReleasedWhenTheOwnerThreadEnds) {
    std::atomic<HWND> orphan{nullptr};
    std::atomic<bool> finish{false};
    std::thread owner([&] {
        orphan = MakeWindow();
        while (!finish) std::this_thread::yield();  // never pumps
    });
    while (orphan.load() == nullptr) std::this_thread::yield();
    std::atomic<LRESULT> answer{-1};
    std::thread sender([&] { answer = SendMessageA(orphan, WM_USER, 1, 0); });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // After 20 ms the sender is still blocked, because the owner never pumps.
    EXPECT_EQ(answer.load(), -1);  // still waiting
    finish = true;
    owner.join();
    sender.join();
    // Once the owner thread ends, its window is gone and the sender is released with 0.
    EXPECT_EQ(answer.load(), 0);
    EXPECT_FALSE(IsWindow(orphan));
}

}  // namespace
}  // namespace platform
