/*
 * Tests CThreadObject, the thread wrapper: CreateThread starts a thread that registers with
 * CThreadRegistry, puts itself in the current-thread store and runs ThreadProc, or a callback for
 * one run; StopAndWait requests a stop, joins, and clears the handle and id. A stop request ends
 * IsValid and cuts the current Sleep short, and Interrupt makes Sleep throw CInterruptedException.
 * Injected platform failures cover a refused thread start and a failed join, and the virtual clock
 * lets sleeps run without real time passing. Other tests cover restarts while a run is still
 * going, a stop called from the body itself, and running the body on the calling thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/exception.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/thread/thread_object.h"
#include "foundation/thread/thread_registry.h"
#include "platform/fault_injection.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/kernel/kernel_time.h"
#include "platform/kernel/thread.h"

namespace {

using namespace tobikumoGameSDK3rd;
using KTL::CInterruptedException;
using KTL::counted_ptr;
using KTL::function_callback;

// Passed as the time-out wherever a test waits until an event or thread finishes.
constexpr platform::DWORD kInfinite = 0xFFFFFFFFu;

// Loops while valid, sleeping between passes, as SDK thread bodies do.
class PollingThread : public CThreadObject {
public:
    explicit PollingThread(platform::DWORD sleepMs = kInfinite) : sleepMs_(sleepMs) {}
    // The destructor stops and joins, so a test that returns early through a failed ASSERT does
    // not leave the thread running on a destroyed object.
    ~PollingThread() noexcept(false) override { StopAndWait(); }
    void ThreadProc() override {
        ++runs;
        // Tells a test that the body has begun, so it can inspect the store while the thread runs.
        inBody.Set();
        registeredAtStart = CThreadRegistry::GetInstance()->GetRegisteredCount() > 0;
        // True when this thread's cell in the current-thread store points at this object.
        selfInStore = *GetCurrentThreadStore().get() == this;
        // Ends only on a stop request; with the default time, each Sleep lasts until that request.
        while (IsValid()) {
            Sleep(sleepMs_);
            ++passes;
        }
    }
    CSyncEvent inBody;
    std::atomic<int> runs{0};
    std::atomic<int> passes{0};
    std::atomic<bool> registeredAtStart{false};
    std::atomic<bool> selfInStore{false};

private:
    platform::DWORD sleepMs_;
};

TEST(ThreadObject, CreateThreadReturnsOnceTheThreadHasRegisteredAndStarted) {
    PollingThread thread;
    EXPECT_FALSE(thread.IsStarted());
    ASSERT_EQ(thread.CreateThread(), 0);
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_TRUE(thread.IsValid());
    EXPECT_NE(thread.GetThreadId(), CThreadObject::kNoThread);
    EXPECT_NE(thread.GetThreadId(), platform::GetCurrentThreadId());
    EXPECT_NE(thread.GetHandle(), nullptr);
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_TRUE(thread.registeredAtStart);
    EXPECT_TRUE(thread.selfInStore);
    // After the join the handle and id are reset.
    EXPECT_EQ(thread.GetHandle(), nullptr);
    EXPECT_EQ(thread.GetThreadId(), CThreadObject::kNoThread);
}

TEST(ThreadObject, AStopRequestCutsTheCurrentSleepShort) {
    PollingThread thread(20);
    ASSERT_EQ(thread.CreateThread(), 0);
    // The stop request both ends IsValid and wakes the 20 ms sleep, so the loop exits and the join
    // returns.
    thread.RequestStop();
    EXPECT_FALSE(thread.IsValid());
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_FALSE(thread.IsValid());
}

TEST(ThreadObject, SleepReportsTimeOutOrStopAndRunsInVirtualTime) {
    platform::VirtualClock clock(0);
    platform::ScopedClock use(clock);
    CThreadObject self;  // Sleep waits on this object's events, on any thread
    // Sleep answers false on a full time-out and true when a stop ended it; here the virtual clock
    // moves from 0 to 40.
    EXPECT_FALSE(self.Sleep(40));
    EXPECT_EQ(platform::timeGetTime(), 40u);
    self.RequestStop();
    EXPECT_TRUE(self.Sleep(40)) << "the stop ends the sleep at once";
    // No virtual time passed for the sleep that the stop cut short.
    EXPECT_EQ(platform::timeGetTime(), 40u);
    EXPECT_FALSE(self.Sleep(40)) << "one stop request cuts one sleep";
    EXPECT_FALSE(self.IsValid()) << "but the object stays stopped";
}

TEST(ThreadObject, StopAndWaitOnANeverStartedObjectReturnsAtOnce) {
    CThreadObject thread;
    // There is no thread to join, so it answers 0 and still marks the object stopped.
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_FALSE(thread.IsValid());
    EXPECT_FALSE(thread.IsStarted());
}

class SelfStoppingThread : public CThreadObject {
public:
    void ThreadProc() override {
        // Called from the body itself, StopAndWait cannot join its own thread; it only requests
        // the stop and answers 2.
        ownResult = StopAndWait();
        validAfter = IsValid();
        ranOn = true;
    }
    int ownResult = -1;
    bool validAfter = true;
    bool ranOn = false;
};

TEST(ThreadObject, StopAndWaitFromItsOwnBodyOnlyRequestsTheStop) {
    SelfStoppingThread thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    // Joined only after the body has run: a join from here first would take
    // the handle away and leave the body nothing to refuse.
    ASSERT_EQ(platform::WaitForSingleObject(thread.GetHandle(), kInfinite), platform::WAIT_OBJECT_0);
    ASSERT_EQ(thread.StopAndWait(), 0);
    // 2 was the body's own call; the 0 above was the outer call's real join.
    EXPECT_EQ(thread.ownResult, 2);
    EXPECT_FALSE(thread.validAfter);
    EXPECT_TRUE(thread.ranOn);
}

TEST(ThreadObject, InterruptBeforeSleepThrowsAtOnceAndIsConsumed) {
    platform::VirtualClock clock(0);
    platform::ScopedClock use(clock);
    CThreadObject self;
    self.Interrupt();
    // The interrupt flag is set even though no thread is running.
    EXPECT_TRUE(self.IsInterrupted());
    // A pending interrupt throws before any sleeping, clears the flag, and leaves the virtual
    // clock at 0.
    EXPECT_THROW(self.Sleep(1000), CInterruptedException);
    EXPECT_EQ(platform::timeGetTime(), 0u) << "no time slept";
    EXPECT_FALSE(self.IsInterrupted());
    EXPECT_FALSE(self.Sleep(10)) << "the next sleep runs normally";
}

class InterruptibleSleeper : public CThreadObject {
public:
    void ThreadProc() override {
        // Signals just before Sleep, so the interrupt may come before or during it; both paths
        // throw.
        sleeping.Set();
        try {
            Sleep(kInfinite);
            outcome = "slept";
        } catch (const CInterruptedException&) {
            outcome = "interrupted";
        }
    }
    CSyncEvent sleeping;
    std::string outcome;
};

TEST(ThreadObject, InterruptBreaksASleepOnAnotherThread) {
    InterruptibleSleeper thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    thread.sleeping.Wait(kInfinite);
    thread.Interrupt();
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.outcome, "interrupted");
}

class CountingThread : public CThreadObject {
public:
    void ThreadProc() override { ++procRuns; }
    void FromCallback() { ++callbackRuns; }
    int procRuns = 0;
    int callbackRuns = 0;
};

TEST(ThreadObject, CallbackRunsInsteadOfTheBodyOnceThenTheBodyAgain) {
    CountingThread thread;
    counted_ptr<function_callback> callback;
    // The callback calls FromCallback on this same object.
    callback.attach(new KTL::member_function_callback<CountingThread>(&thread, &CountingThread::FromCallback));
    // A run started with a callback runs it instead of ThreadProc.
    ASSERT_EQ(thread.CreateThreadWithCallback(callback), 0);
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.callbackRuns, 1);
    EXPECT_EQ(thread.procRuns, 0);
    // The callback is used for that one run only; a plain CreateThread runs ThreadProc again.
    ASSERT_EQ(thread.CreateThread(), 0);
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.callbackRuns, 1);
    EXPECT_EQ(thread.procRuns, 1);
}

TEST(ThreadObject, AnEndedThreadKeepsItsStateUntilJoined) {
    CountingThread thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    const platform::DWORD id = thread.GetThreadId();
    // Waits on the handle directly, which does not clear the object's state the way StopAndWait
    // does.
    ASSERT_EQ(platform::WaitForSingleObject(thread.GetHandle(), kInfinite), platform::WAIT_OBJECT_0);
    EXPECT_TRUE(thread.IsStarted());
    EXPECT_FALSE(thread.IsValid()) << "the thread requested its own stop at its end";
    EXPECT_EQ(thread.GetThreadId(), id);
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.GetThreadId(), CThreadObject::kNoThread);
}

TEST(ThreadObject, RestartWhileThePreviousRunIsStillGoingJoinsItFirst) {
    // The running body only ends on a stop request, and its thread then needs
    // the object's lock for its closing stop request; a restart must not be
    // holding that lock while it waits for the thread.
    PollingThread thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    const platform::DWORD first = thread.GetThreadId();
    // The second CreateThread joins the first run before starting, so runs reaches 2 and the id
    // changes.
    ASSERT_EQ(thread.CreateThread(), 0);
    EXPECT_NE(thread.GetThreadId(), first);
    EXPECT_TRUE(thread.IsValid()) << "the new run starts with fresh events";
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.runs, 2);
}

TEST(ThreadObject, RestartWithACallbackWhileThePreviousCallbackRunIsEnding) {
    // The ending run releases the callback it ran; the new one must survive.
    CountingThread thread;
    counted_ptr<function_callback> callback;
    callback.attach(new KTL::member_function_callback<CountingThread>(&thread, &CountingThread::FromCallback));
    // Twenty restarts in a row each join the run before; each new run must find its callback
    // alive, giving 20 callback runs.
    for (int i = 0; i < 20; ++i) ASSERT_EQ(thread.CreateThreadWithCallback(callback), 0);
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.callbackRuns, 20);
    EXPECT_EQ(thread.procRuns, 0);
}

TEST(ThreadObject, RefusedThreadLeavesNoHandleAndCanStartAgain) {
    const std::size_t before = CThreadRegistry::GetInstance()->GetRegisteredCount();
    CountingThread thread;
    platform::ClearFaults();
    platform::InjectFault("_beginthreadex");
    // CreateThread answers -1 when the thread cannot start, and the registry count is back to its
    // earlier value.
    EXPECT_EQ(thread.CreateThread(), -1);
    platform::ClearFaults();
    EXPECT_EQ(thread.GetHandle(), nullptr);
    EXPECT_EQ(thread.GetThreadId(), CThreadObject::kNoThread);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), before);
    ASSERT_EQ(thread.CreateThread(), 0);
    ASSERT_EQ(thread.StopAndWait(), 0);
    EXPECT_EQ(thread.procRuns, 1);
}

TEST(ThreadObject, FailedJoinReportsOneAndGivesTheHandleUp) {
    PollingThread thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    platform::ClearFaults();
    platform::InjectFault("WaitForSingleObject");
    // With the join failing, StopAndWait answers 1 and drops the handle without joining.
    EXPECT_EQ(thread.StopAndWait(), 1);
    platform::ClearFaults();
    EXPECT_EQ(thread.GetHandle(), nullptr);
    // The stop was requested; the detached thread still unregisters at its end.
    CThreadRegistry::GetInstance()->WaitAll();
    // No handle is left, so a second StopAndWait returns 0 at once.
    EXPECT_EQ(thread.StopAndWait(), 0);
}

TEST(ThreadObject, RunOnCurrentThreadRegistersForTheBodyOnly) {
    class Probe : public CThreadObject {
    public:
        void ThreadProc() override {
            started = IsStarted();
            idDuringBody = GetThreadId();
            registered = CThreadRegistry::GetInstance()->GetRegisteredCount();
        }
        bool started = false;
        platform::DWORD idDuringBody = 0;
        std::size_t registered = 0;
    } probe;
    const std::size_t before = CThreadRegistry::GetInstance()->GetRegisteredCount();
    // The body runs on this thread and is registered only while it runs; IsStarted is true during
    // the body and false afterwards.
    EXPECT_EQ(probe.RunOnCurrentThread(), 0);
    EXPECT_TRUE(probe.started);
    EXPECT_EQ(probe.idDuringBody, platform::GetCurrentThreadId());
    EXPECT_EQ(probe.registered, before + 1);
    EXPECT_FALSE(probe.IsStarted());
    EXPECT_TRUE(probe.IsValid()) << "no stop is requested at the end";
    EXPECT_EQ(probe.GetThreadId(), CThreadObject::kNoThread);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), before);
}

TEST(ThreadObject, TheCurrentThreadStoreHasNoEntryOnceTheBodyHasReturned) {
    KTL::thread_local_map<CThreadObject*>& store = GetCurrentThreadStore();
    // before counts cells left by threads from earlier tests.
    const std::size_t before = store.size();
    PollingThread thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    thread.inBody.Wait(kInfinite);
    EXPECT_EQ(store.size(), before + 1);
    ASSERT_EQ(thread.StopAndWait(), 0);
    // This thread's cell is dropped when its body returns, so the count goes back to before.
    EXPECT_EQ(store.size(), before);
}

TEST(ThreadObject, WaitAndNotifyNeedTheObjectsOwnMonitor) {
    CThreadObject thread;
    // The object has its own monitor; calling Wait or Notify without entering it throws.
    EXPECT_THROW(thread.Wait(0), KTL::CIllegalMonitorStateException);
    EXPECT_THROW(thread.Notify(), KTL::CIllegalMonitorStateException);
    EXPECT_THROW(thread.NotifyAll(), KTL::CIllegalMonitorStateException);
}

}  // namespace

namespace {

using namespace tobikumoGameSDK3rd;

// A body that lets an interrupt escape still ends its thread in order.
class UncaughtInterrupt : public CThreadObject {
public:
    void ThreadProc() override {
        sleeping.Set();
        // The interrupt escapes from here, so the assignment below never runs.
        Sleep(0xFFFFFFFFu);
        reachedEnd = true;
    }
    CSyncEvent sleeping;
    bool reachedEnd = false;
};

TEST(ThreadObject, AnExceptionLeavingTheBodyStillUnregistersTheThread) {
    const std::size_t before = CThreadRegistry::GetInstance()->GetRegisteredCount();
    UncaughtInterrupt thread;
    ASSERT_EQ(thread.CreateThread(), 0);
    thread.sleeping.Wait(0xFFFFFFFFu);
    thread.Interrupt();
    // The escaping exception still lets the thread end, so the join answers 0 and the registry
    // count is restored.
    EXPECT_EQ(thread.StopAndWait(), 0);
    EXPECT_FALSE(thread.reachedEnd);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), before);
}

}  // namespace
