/*
 * Tests CThreadRegistry. Threads started through CThreadObject count as registered. Objects handed
 * over by CreateOwnedThread also get owned entries, which WaitAll deletes once their threads end.
 * The fixture destroys the singleton before and after each test so every count starts at zero.
 * OwnedThread reports on which thread and how often it was deleted, and how many stop requests it
 * saw. StoppingThread calls StopAllAndWait from a thread of its own and keeps what it observed.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <vector>

#include "foundation/ktl/exception.h"
#include "foundation/ktl/locked_ptr.h"
#include "foundation/thread/thread_object.h"
#include "foundation/thread/thread_registry.h"
#include "platform/fault_injection.h"
#include "platform/kernel/thread.h"

namespace {

using namespace tobikumoGameSDK3rd;

constexpr platform::DWORD kInfinite = 0xFFFFFFFFu;

// Each test starts from a fresh registry: the stopping flag is never cleared.
class ThreadRegistryTest : public ::testing::Test {
protected:
    void SetUp() override { CThreadRegistry::DestroyInstance(); }
    void TearDown() override {
        // WaitAll runs before DestroyInstance so owned objects a test leaves behind are ended and
        // deleted while the registry still exists.
        CThreadRegistry::GetInstance()->WaitAll();
        CThreadRegistry::DestroyInstance();
    }
};

// Records where and when it is deleted.
class OwnedThread : public CThreadObject {
public:
    struct Report {
        std::atomic<platform::DWORD> deletedOn{0};
        std::atomic<int> deletions{0};
        std::atomic<int> stopRequests{0};
    };
    // With waitForStop false the body ends as soon as release is set; with true it must also see a
    // stop request first.
    explicit OwnedThread(Report& report, bool waitForStop = true) : report_(report), waitForStop_(waitForStop) {}
    ~OwnedThread() noexcept(false) override {
        // Stopping and joining come before the report is written, so deletedOn and deletions
        // change only after the body has returned.
        StopAndWait();
        report_.deletedOn = platform::GetCurrentThreadId();
        ++report_.deletions;
    }
    void RequestStop() override {
        ++report_.stopRequests;
        CThreadObject::RequestStop();
    }
    void ThreadProc() override {
        // Lets a test know the body is running before it reads counts or sets release.
        started.Set();
        while (waitForStop_ && IsValid()) Sleep(kInfinite);
        release.Wait(kInfinite);
    }
    CSyncEvent started;
    CSyncEvent release;

private:
    Report& report_;
    bool waitForStop_;
};

TEST_F(ThreadRegistryTest, WaitAllWithNothingRegisteredReturnsAtOnce) {
    CThreadRegistry::GetInstance()->WaitAll();
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), 0u);
}

TEST_F(ThreadRegistryTest, AnOwnedObjectIsDeletedByTheWaitingThreadOnceItsThreadEnds) {
    OwnedThread::Report report;
    auto* thread = new OwnedThread(report, false);
    ASSERT_EQ(CreateOwnedThread(thread), 0);
    thread->started.Wait(kInfinite);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetOwnedCount(), 1u);
    thread->release.Set();  // the body ends while this thread waits below
    // WaitAll deletes the finished owned object on the calling thread, which is why deletedOn must
    // equal this test's thread id.
    CThreadRegistry::GetInstance()->WaitAll();
    EXPECT_EQ(report.deletions, 1);
    EXPECT_EQ(report.deletedOn, platform::GetCurrentThreadId());
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetOwnedCount(), 0u);
}

TEST_F(ThreadRegistryTest, CreateOwnedThreadThatCannotStartDoesNotLeaveWaitAllWaiting) {
    OwnedThread::Report report;
    platform::ClearFaults();
    platform::InjectFault("_beginthreadex");
    // The failed start returns -1 yet still deletes the object once and leaves no owned entry
    // behind.
    EXPECT_EQ(CreateOwnedThread(new OwnedThread(report)), -1);
    platform::ClearFaults();
    CThreadRegistry::GetInstance()->WaitAll();  // would never return for a live entry
    EXPECT_EQ(report.deletions, 1);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetOwnedCount(), 0u);
}

TEST_F(ThreadRegistryTest, CreateOwnedThreadRefusesNullBeforeTouchingTheRegistry) {
    EXPECT_THROW(CreateOwnedThread(nullptr), KTL::CNullPointerException);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetOwnedCount(), 0u);
    CThreadRegistry::GetInstance()->WaitAll();
}

// Stands for the main application: runs StopAllAndWait on its own thread.
class StoppingThread : public CThreadObject {
public:
    void ThreadProc() override {
        first = CThreadRegistry::GetInstance()->StopAllAndWait();
        remainingRegistered = CThreadRegistry::GetInstance()->GetRegisteredCount();
        remainingOwned = CThreadRegistry::GetInstance()->GetOwnedCount();
        second = CThreadRegistry::GetInstance()->StopAllAndWait();
        validAfter = IsValid();
    }
    // Each default is the opposite of the expected result, so a body that never ran fails every
    // check.
    bool first = false;
    bool second = true;
    bool validAfter = true;
    std::size_t remainingRegistered = 99;
    std::size_t remainingOwned = 99;
};

TEST_F(ThreadRegistryTest, StopAllAndWaitStopsEveryOtherThreadAndReturnsWhenOnlyTheCallerIsLeft) {
    OwnedThread::Report report;
    std::vector<OwnedThread*> workers;
    for (int i = 0; i < 5; ++i) {
        auto* worker = new OwnedThread(report);
        ASSERT_EQ(CreateOwnedThread(worker), 0);
        workers.push_back(worker);
    }
    OwnedThread::Report plainReport;
    // On the stack, so WaitAll never deletes it and the test joins it itself at the end.
    OwnedThread plain(plainReport);  // registered but not owned
    ASSERT_EQ(plain.CreateThread(), 0);
    // Release is set before the app starts, so each worker ends as soon as its stop is requested.
    for (OwnedThread* w : workers) w->release.Set();
    plain.release.Set();

    auto* app = new StoppingThread;
    ASSERT_EQ(CreateOwnedThread(app), 0);
    CThreadRegistry::GetInstance()->WaitAll();

    EXPECT_EQ(report.deletions, 5) << "the owned workers were deleted";
    // At least, not exactly, as more than one stop request may reach an object.
    EXPECT_GE(report.stopRequests, 5);
    EXPECT_GE(plainReport.stopRequests, 1);
    EXPECT_EQ(plain.StopAndWait(), 0);
}

TEST_F(ThreadRegistryTest, StopAllAndWaitReportsWhatItLeftAndRefusesASecondCall) {
    struct Seen {
        bool first = false, second = true, validAfter = true;
        std::size_t registered = 99, owned = 99;
    } seen;
    class App : public StoppingThread {
    public:
        explicit App(Seen& seen) : seen_(seen) {}
        // App is owned and deleted by WaitAll, so its results are copied into seen, which lives on
        // the test's stack and outlives it.
        void ThreadProc() override {
            StoppingThread::ThreadProc();
            seen_.first = first;
            seen_.second = second;
            seen_.validAfter = validAfter;
            seen_.registered = remainingRegistered;
            seen_.owned = remainingOwned;
        }

    private:
        Seen& seen_;
    };
    OwnedThread::Report report;
    OwnedThread other(report);  // keeps the caller from being alone at first
    ASSERT_EQ(other.CreateThread(), 0);
    other.release.Set();
    ASSERT_EQ(CreateOwnedThread(new App(seen)), 0);
    CThreadRegistry::GetInstance()->WaitAll();
    EXPECT_GE(report.stopRequests, 1);
    EXPECT_TRUE(seen.first);
    EXPECT_EQ(seen.registered, 1u) << "only the caller";
    EXPECT_EQ(seen.owned, 1u) << "only the caller's own entry";
    EXPECT_FALSE(seen.second);
    EXPECT_FALSE(seen.validAfter) << "the caller's own stop was requested too";
}

TEST_F(ThreadRegistryTest, RemovingAnUnregisteredObjectOnlyMarksItsOwnedEntriesFinished) {
    CThreadRegistry* registry = CThreadRegistry::GetInstance();
    OwnedThread::Report report;
    auto* idle = new OwnedThread(report);  // never started
    KTL::locked_ptr<CThreadBase> object;
    object.attach(idle);
    KTL::locked_ptr<CThreadBase> companion;
    // idle enters as an owned entry with an empty companion and no thread of its own.
    registry->AddOwned(object, companion);
    object.release();

    {
        OwnedThread::Report otherReport;
        OwnedThread other(otherReport, false);
        ASSERT_EQ(other.CreateThread(), 0);
        other.started.Wait(kInfinite);
        const std::size_t registered = registry->GetRegisteredCount();
        // Remove on an object that was never registered only marks its owned entries finished,
        // which lets WaitAll below delete idle.
        registry->Remove(idle);
        EXPECT_EQ(registry->GetRegisteredCount(), registered) << "the running thread stays registered";
        other.release.Set();
        EXPECT_EQ(other.StopAndWait(), 0);
    }
    registry->WaitAll();
    EXPECT_EQ(report.deletions, 1);
}

}  // namespace
