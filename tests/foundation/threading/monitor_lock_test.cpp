/*
 * Tests the monitor lock, a critical section with Wait, Notify and NotifyAll. Each waiting thread
 * adds a record to the monitor, which GetWaiterCount reports; waitForWaiters polls that count
 * under the lock, so a test notifies only once every waiter has its record in place. Notify wakes
 * the newest record and NotifyAll wakes every one; Wait answers 0 when woken and 1 on time-out,
 * and either way the caller holds the monitor again. Every operation throws
 * CIllegalMonitorStateException unless the calling thread holds the monitor. An interrupt on a
 * CThreadObject makes a wait throw CInterruptedException, whether it arrives during the wait or
 * before it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/exception.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/thread/monitor_lock.h"
#include "foundation/thread/thread_object.h"
#include "foundation/thread/thread_registry.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/kernel/kernel_time.h"

namespace {

using namespace tobikumoGameSDK3rd;
using KTL::CIllegalMonitorStateException;
using KTL::CInterruptedException;

// Long enough never to run out on a working monitor; a lost wake-up then
// shows as a time-out result instead of a hung test.
constexpr platform::DWORD kGenerous = 20000;

// Blocks until `count` waiter records are in the monitor: those threads have
// passed the point where a notify is kept for them.
void waitForWaiters(CMonitorLock& monitor, std::size_t count) {
    // Takes and drops the monitor on each pass so the waiter threads can get in and register, and
    // yields between checks.
    for (;;) {
        {
            CScopedLock guard(monitor);
            if (monitor.GetWaiterCount() >= count) return;
        }
        std::this_thread::yield();
    }
}

TEST(MonitorLock, EveryOperationNeedsTheMonitorHeld) {
    CMonitorLock monitor;
    // Wait throws before any waiting when the monitor is not held.
    EXPECT_THROW(monitor.Wait(0), CIllegalMonitorStateException);
    EXPECT_THROW(monitor.Notify(), CIllegalMonitorStateException);
    EXPECT_THROW(monitor.NotifyAll(), CIllegalMonitorStateException);
    EXPECT_THROW(monitor.NotifyThread(1), CIllegalMonitorStateException);
    EXPECT_THROW(monitor.RemoveWaiter(1), CIllegalMonitorStateException);

    // Held by another thread is not held by this one.
    monitor.Enter();
    std::thread other([&] { EXPECT_THROW(monitor.Notify(), CIllegalMonitorStateException); });
    other.join();
    monitor.Leave();
}

TEST(MonitorLock, NotifyWithoutWaitersDoesNothingAndATimedOutWaitKeepsTheMonitor) {
    // The virtual clock starts at 1000, so the timed wait moves virtual time instead of sleeping:
    // 1000 + 300 gives 1300.
    platform::VirtualClock clock(1000);
    platform::ScopedClock use(clock);
    CMonitorLock monitor;
    CScopedLock guard(monitor);
    monitor.Notify();
    monitor.NotifyAll();
    // With no waiters and no kept notify, Wait(0) times out with 1 and leaves the monitor held at
    // depth 1.
    EXPECT_EQ(monitor.Wait(0), 1);
    EXPECT_EQ(monitor.Wait(300), 1);
    EXPECT_EQ(platform::timeGetTime(), 1300u) << "the wait ran its full time, in virtual time";
    EXPECT_TRUE(monitor.IsLockedByCurrentThread());
    EXPECT_EQ(monitor.GetEnterCount(), 1);
    EXPECT_EQ(monitor.GetWaiterCount(), 0u);
}

struct Waiter {
    std::thread thread;
    // -2 marks a waiter whose Wait has not returned yet.
    std::atomic<int> result{-2};
    std::atomic<bool> done{false};
};

void startWaiter(CMonitorLock& monitor, Waiter& w, std::size_t waitersBefore) {
    w.thread = std::thread([&monitor, &w] {
        CScopedLock guard(monitor);
        w.result = monitor.Wait(kGenerous);
        w.done = true;
    });
    // Waiting for the record count to pass waitersBefore fixes the start order, which the
    // newest-first test relies on.
    waitForWaiters(monitor, waitersBefore + 1);
}

TEST(MonitorLock, NotifyWakesTheNewestWaiter) {
    CMonitorLock monitor;
    Waiter older, newer;
    startWaiter(monitor, older, 0);
    startWaiter(monitor, newer, 1);
    {
        CScopedLock guard(monitor);
        monitor.Notify();
    }
    // Only newer is joined: Notify picked the record added last, so older is expected still
    // waiting.
    newer.thread.join();
    EXPECT_EQ(newer.result, 0);
    EXPECT_FALSE(older.done) << "the older waiter sleeps on";
    {
        CScopedLock guard(monitor);
        // newer took its record out on waking, so one remains.
        EXPECT_EQ(monitor.GetWaiterCount(), 1u);
        monitor.Notify();
    }
    older.thread.join();
    EXPECT_EQ(older.result, 0);
}

TEST(MonitorLock, TwoNotifiesWakeTwoWaitersEvenBeforeEitherRuns) {
    CMonitorLock monitor;
    Waiter older, newer;
    startWaiter(monitor, older, 0);
    startWaiter(monitor, newer, 1);
    {
        // Neither waiter can take its record out while the monitor is held,
        // so the second notify meets the first one's record still in place.
        CScopedLock guard(monitor);
        monitor.Notify();
        monitor.Notify();
    }
    older.thread.join();
    newer.thread.join();
    EXPECT_EQ(older.result, 0) << "lost wake-up";
    EXPECT_EQ(newer.result, 0);
}

TEST(MonitorLock, NotifyAllWakesEveryWaiterAndLeavesNoRecord) {
    CMonitorLock monitor;
    Waiter waiters[4];
    // Each start waits for i + 1 records, so all four are waiting before NotifyAll.
    for (std::size_t i = 0; i < 4; ++i) startWaiter(monitor, waiters[i], i);
    {
        CScopedLock guard(monitor);
        monitor.NotifyAll();
    }
    for (Waiter& w : waiters) {
        w.thread.join();
        EXPECT_EQ(w.result, 0);
    }
    CScopedLock guard(monitor);
    // Every woken waiter removed its own record.
    EXPECT_EQ(monitor.GetWaiterCount(), 0u);
}

// A thread object whose body waits on a monitor it was given.
class MonitorWaiterThread : public CThreadObject {
public:
    // Only a reference is kept, so the monitor must outlive the thread object.
    explicit MonitorWaiterThread(CMonitorLock& monitor) : monitor_(monitor) {}
    void ThreadProc() override {
        CScopedLock guard(monitor_);
        try {
            // Any result other than 0 is recorded as a time-out.
            outcome = monitor_.Wait(kGenerous) == 0 ? "woken" : "timed out";
        } catch (const CInterruptedException&) {
            outcome = "interrupted";
            // Read inside the catch, while the guard still holds, to capture the state the
            // throwing Wait left behind.
            heldAfter = monitor_.IsLockedByCurrentThread();
            recordsAfter = monitor_.GetWaiterCount();
            interruptedAfter = IsInterrupted();
        }
    }
    std::string outcome;
    bool heldAfter = false;
    // The start values differ from the expected ones, so a field the catch never set fails the
    // test.
    std::size_t recordsAfter = 99;
    bool interruptedAfter = true;

private:
    CMonitorLock& monitor_;
};

TEST(MonitorLock, InterruptedWaitThrowsHoldingTheMonitorWithoutItsRecord) {
    CMonitorLock monitor;
    MonitorWaiterThread thread(monitor);
    ASSERT_EQ(thread.CreateThread(), 0);
    // Interrupting only once the record exists makes the interrupt land during the wait, not
    // before it.
    waitForWaiters(monitor, 1);
    thread.Interrupt();
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.outcome, "interrupted");
    EXPECT_TRUE(thread.heldAfter);
    EXPECT_EQ(thread.recordsAfter, 0u);
    EXPECT_FALSE(thread.interruptedAfter) << "the interrupt is consumed by the throw";
}

TEST(MonitorLock, InterruptPendingBeforeTheWaitThrowsAtOnce) {
    CMonitorLock monitor;
    struct Body : CThreadObject {
        CMonitorLock* monitor = nullptr;
        CSyncEvent go;
        std::string outcome;
        void ThreadProc() override {
            // The body waits on go so that the interrupt is already set when it reaches the
            // monitor wait.
            go.Wait(0xFFFFFFFFu);
            CScopedLock guard(*monitor);
            try {
                monitor->Wait(kGenerous);
                outcome = "returned";
            } catch (const CInterruptedException&) {
                outcome = "interrupted";
            }
        }
    } thread;
    thread.monitor = &monitor;
    ASSERT_EQ(thread.CreateThread(), 0);
    thread.Interrupt();
    thread.go.Set();
    thread.StopAndWait();
    EXPECT_EQ(thread.outcome, "interrupted");
}

}  // namespace
