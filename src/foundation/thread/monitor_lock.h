#pragma once

#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/sync_event.h"
#include "platform/win_types.h"

// A monitor: a critical section with wait and notify. Every operation needs
// the caller to hold the monitor (CIllegalMonitorStateException otherwise).
// Each waiting call has its own record with its own event; a waiting thread
// that has a thread object also wakes when that thread is interrupted.
namespace tobikumoGameSDK3rd {

// One waiting call.
class CMonitorWaiter : public CSyncEvent {
public:
    platform::DWORD GetThreadId() const { return threadId_; }
    void SetThreadId(platform::DWORD id) { threadId_ = id; }

private:
    platform::DWORD threadId_ = 0xFFFFFFFFu;
};

class CMonitorLock : public CCriticalSection {
public:
    CMonitorLock() = default;
    ~CMonitorLock() noexcept(false) override;

    // Gives up one level of the monitor while it waits up to `ms`
    // (0xFFFFFFFF: no limit), then takes it back. 0 woken, 1 time-out, 2 the
    // platform wait failed (thread without a thread object only). Throws
    // CInterruptedException, holding the monitor again, when the calling
    // thread's thread object had an interrupt pending when the wait ended.
    int Wait(platform::DWORD ms);
    // Wakes the newest waiter not yet woken: two notifies meet two waiters
    // even when the first one has not run yet.
    void Notify();
    void NotifyAll();
    // Wakes (signals) / drops every waiter record of one thread.
    void NotifyThread(platform::DWORD threadId);
    void RemoveWaiter(platform::DWORD threadId);

    // Waiter records now in the monitor (caller holds the monitor).
    std::size_t GetWaiterCount();

private:
    void RequireHeld();

    std::vector<KTL::counted_ptr<CMonitorWaiter>> waiters_;  // oldest first
};

}  // namespace tobikumoGameSDK3rd
