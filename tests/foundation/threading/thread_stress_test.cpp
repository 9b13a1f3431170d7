#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "foundation/ktl/exception.h"
#include "foundation/thread/monitor_lock.h"
#include "foundation/thread/thread_object.h"
#include "foundation/thread/thread_registry.h"

// Hundreds of SDK threads started, interrupted, stopped, restarted and
// joined while they wait on shared monitors and on their own sleeps. The
// test passes when everything ends: a deadlock hangs it (the test time-out
// reports it), a race shows under ThreadSanitizer.
namespace {

using namespace tobikumoGameSDK3rd;

constexpr platform::DWORD kInfinite = 0xFFFFFFFFu;

struct Shared {
    CMonitorLock monitor;
    long tickets = 0;  // guarded by the monitor
    std::atomic<long> interrupts{0};
    std::atomic<long> wakes{0};
};

// Alternates between waiting on the shared monitor and sleeping, until
// stopped. Interrupts end either wait with an exception, which it counts.
class Worker : public CThreadObject {
public:
    explicit Worker(Shared& shared) : shared_(shared) {}
    ~Worker() noexcept(false) override { StopAndWait(); }
    // The stop also wakes the shared monitor; the body checks for it under
    // that monitor, so no request falls between its check and its wait.
    void RequestStop() override {
        CThreadObject::RequestStop();
        CScopedLock guard(shared_.monitor);
        shared_.monitor.NotifyThread(GetThreadId());
    }
    void ThreadProc() override {
        while (IsValid()) {
            try {
                {
                    CScopedLock guard(shared_.monitor);
                    if (!IsValid()) break;
                    if (shared_.tickets > 0) {
                        --shared_.tickets;
                    } else if (shared_.monitor.Wait(kInfinite) == 0) {
                        ++shared_.wakes;
                    }
                }
                Sleep(1);
            } catch (const KTL::CInterruptedException&) {
                ++shared_.interrupts;
            }
        }
    }

private:
    Shared& shared_;
};

TEST(ThreadStress, HundredsOfThreadsStartInterruptStopAndJoinWithoutDeadlock) {
    Shared shared;
    constexpr int kThreads = 200;
    std::vector<std::unique_ptr<Worker>> workers;
    for (int i = 0; i < kThreads; ++i) {
        workers.push_back(std::make_unique<Worker>(shared));
        ASSERT_EQ(workers.back()->CreateThread(), 0);
    }
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < kThreads; ++i) {
            Worker& w = *workers[i];
            {
                CScopedLock guard(shared.monitor);
                ++shared.tickets;
                if (i % 16 == 0) shared.monitor.NotifyAll(); else shared.monitor.Notify();
            }
            switch ((i + round) % 4) {
                case 0: w.Interrupt(); break;
                case 1: w.RequestStop(); break;
                case 2: ASSERT_EQ(w.CreateThread(), 0); break;  // restart joins the running one
                case 3: ASSERT_EQ(w.StopAndWait(), 0); ASSERT_EQ(w.CreateThread(), 0); break;
            }
        }
    }
    for (auto& w : workers) EXPECT_EQ(w->StopAndWait(), 0);
    CThreadRegistry::GetInstance()->WaitAll();
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), 0u);
}

// Owned threads handed to the registry, ended by the process-end sequence:
// one stands for the main application and stops all the others. The workers
// wait on a shared monitor, so their stop request also notifies it; the stop
// is checked under the monitor, so no request falls between check and wait.
class OwnedWorker : public CThreadObject {
public:
    explicit OwnedWorker(Shared& shared) : shared_(shared) {}
    ~OwnedWorker() noexcept(false) override { StopAndWait(); }
    void RequestStop() override {
        CThreadObject::RequestStop();
        CScopedLock guard(shared_.monitor);
        shared_.monitor.NotifyThread(GetThreadId());
    }
    void ThreadProc() override {
        CScopedLock guard(shared_.monitor);
        while (IsValid()) {
            if (shared_.monitor.Wait(kInfinite) == 0) ++shared_.wakes;
        }
    }

private:
    Shared& shared_;
};

class Stopper : public CThreadObject {
public:
    void ThreadProc() override { result = CThreadRegistry::GetInstance()->StopAllAndWait(); }
    bool result = false;
};

TEST(ThreadStress, OwnedThreadsAreStoppedByTheMainApplicationAndDeletedByTheWaiter) {
    CThreadRegistry::DestroyInstance();
    Shared shared;
    for (int i = 0; i < 150; ++i) ASSERT_EQ(CreateOwnedThread(new OwnedWorker(shared)), 0);
    ASSERT_EQ(CreateOwnedThread(new Stopper), 0);
    CThreadRegistry::GetInstance()->WaitAll();
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetOwnedCount(), 0u);
    EXPECT_EQ(CThreadRegistry::GetInstance()->GetRegisteredCount(), 0u);
    CThreadRegistry::DestroyInstance();
}

}  // namespace
