/*
 * Checks the kernel layer's event objects: auto-reset and manual-reset signalling, which handle a
 * wait-any takes when several are signalled, how timed waits move a virtual clock, and failure on
 * bad handles, bad requests and injected faults. Events owns a batch of unnamed events for one
 * test and closes them when it goes out of scope, so each test starts from fresh handles. Waits
 * use a zero time-out unless a test is about time, so they return at once and report the state
 * instead of blocking.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/fault_injection.h"
#include "platform/kernel/event.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/kernel/kernel_time.h"

namespace {

using namespace platform;

// Creates n events, all unsignalled, auto-reset unless manual is TRUE. handles keeps them in
// creation order, so the handle at index i is the one a wait-any reports as WAIT_OBJECT_0 + i.
struct Events {
    explicit Events(int n, BOOL manual = FALSE) {
        for (int i = 0; i < n; ++i) handles.push_back(CreateEventA(nullptr, manual, FALSE, nullptr));
    }
    ~Events() {
        for (HANDLE h : handles) CloseHandle(h);
    }
    std::vector<HANDLE> handles;
};

TEST(KernelEvent, AutoResetEventGivesOneSignalToOneWait) {
    Events e(1);
    HANDLE h = e.handles[0];
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
    ASSERT_TRUE(SetEvent(h));
    // Setting an event that is already signalled still succeeds but leaves a single signal. The
    // two waits below show it: the first takes the signal and the second times out.
    ASSERT_TRUE(SetEvent(h)) << "a second set does not count twice";
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);

    // ResetEvent clears a pending signal before any wait can take it.
    SetEvent(h);
    ResetEvent(h);
    EXPECT_EQ(WaitForSingleObject(h, 0), WAIT_TIMEOUT);
}

TEST(KernelEvent, ManualResetAndInitiallySignalledEventsStaySignalled) {
    HANDLE manual = CreateEventA(nullptr, TRUE, TRUE, nullptr);
    HANDLE initial = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_OBJECT_0);
    ResetEvent(manual);
    EXPECT_EQ(WaitForSingleObject(manual, 0), WAIT_TIMEOUT);
    // This event is auto-reset even though it was created signalled, so the first wait consumes
    // the initial signal.
    EXPECT_EQ(WaitForSingleObject(initial, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(initial, 0), WAIT_TIMEOUT);
    CloseHandle(manual);
    CloseHandle(initial);
}

TEST(KernelEvent, WaitAnyTakesTheLowestSignalledIndexAndConsumesOnlyIt) {
    struct Case {
        std::vector<int> set;
        std::vector<DWORD> results;  // successive waits with time-out 0
    };
    // Each case lists the indices to set, then the result of each successive wait. For example,
    // {3, 1} yields index 1, then 3, then a time-out, because the lowest signalled index wins and
    // only that one is cleared.
    const Case cases[] = {
        {{}, {WAIT_TIMEOUT}},
        {{2}, {WAIT_OBJECT_0 + 2, WAIT_TIMEOUT}},
        {{3, 1}, {WAIT_OBJECT_0 + 1, WAIT_OBJECT_0 + 3, WAIT_TIMEOUT}},
        {{0, 1, 2, 3}, {WAIT_OBJECT_0, WAIT_OBJECT_0 + 1, WAIT_OBJECT_0 + 2, WAIT_OBJECT_0 + 3, WAIT_TIMEOUT}},
    };
    for (const Case& c : cases) {
        Events e(4);
        for (int i : c.set) SetEvent(e.handles[i]);
        for (size_t k = 0; k < c.results.size(); ++k) {
            EXPECT_EQ(WaitForMultipleObjects(4, e.handles.data(), FALSE, 0), c.results[k]) << "wait " << k;
        }
    }
}

TEST(KernelEvent, TimedWaitsAdvanceVirtualTimeByTheirTimeOut) {
    // The clock starts at 100. The unsatisfied 250 ms wait moves it to 350, and the unsatisfied 50
    // ms wait-any moves it to 400.
    VirtualClock clock(100);
    ScopedClock use(clock);
    Events e(2);
    EXPECT_EQ(WaitForSingleObject(e.handles[0], 250), WAIT_TIMEOUT);
    EXPECT_EQ(timeGetTime(), 350u);
    EXPECT_EQ(WaitForMultipleObjects(2, e.handles.data(), FALSE, 50), WAIT_TIMEOUT);
    EXPECT_EQ(timeGetTime(), 400u);
    SetEvent(e.handles[1]);
    EXPECT_EQ(WaitForMultipleObjects(2, e.handles.data(), FALSE, 50), WAIT_OBJECT_0 + 1);
    EXPECT_EQ(timeGetTime(), 400u) << "a satisfied wait takes no time";
}

TEST(KernelEvent, BadHandlesAndRequestsFailInsteadOfCrashing) {
    Events e(1);
    HANDLE closed = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(closed));
    HANDLE bogus = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(0x7));
    HANDLE mixed[] = {e.handles[0], closed};
    // Holds one entry more than MAXIMUM_WAIT_OBJECTS, all the same valid handle, so only the count
    // can cause the failure.
    std::vector<HANDLE> tooMany(MAXIMUM_WAIT_OBJECTS + 1, e.handles[0]);

    EXPECT_EQ(WaitForSingleObject(closed, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(bogus, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForSingleObject(nullptr, 0), WAIT_FAILED);
    // A good handle next to a closed one fails the whole wait instead of reporting the good one.
    EXPECT_EQ(WaitForMultipleObjects(2, mixed, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(0, e.handles.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(1, nullptr, FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(tooMany.size()), tooMany.data(), FALSE, 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(1, e.handles.data(), TRUE, 0), WAIT_FAILED) << "wait-all is not offered";
    EXPECT_FALSE(SetEvent(closed));
    EXPECT_FALSE(ResetEvent(bogus));
    EXPECT_FALSE(CloseHandle(closed)) << "a handle closes once";
    // A named event is refused with a null handle.
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, "named"), nullptr);
}

TEST(KernelEvent, InjectedFaultsReachEveryCall) {
    Events e(1);
    // The event is signalled before any fault is injected, so the final wait can show that the
    // failed waits left the signal in place.
    SetEvent(e.handles[0]);
    // Clears any pending faults first, so only the three injected here are armed.
    ClearFaults();
    InjectFault("CreateEventA");
    InjectFault("WaitForSingleObject");
    InjectFault("WaitForMultipleObjects");
    EXPECT_EQ(CreateEventA(nullptr, FALSE, FALSE, nullptr), nullptr);
    EXPECT_EQ(WaitForSingleObject(e.handles[0], 0), WAIT_FAILED);
    EXPECT_EQ(WaitForMultipleObjects(1, e.handles.data(), FALSE, 0), WAIT_FAILED);
    ClearFaults();
    EXPECT_EQ(WaitForSingleObject(e.handles[0], 0), WAIT_OBJECT_0) << "a failed wait consumes nothing";
}

}  // namespace
