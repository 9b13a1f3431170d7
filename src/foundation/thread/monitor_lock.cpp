#include "foundation/thread/monitor_lock.h"

#include <algorithm>

#include "foundation/ktl/exception.h"
#include "foundation/thread/thread_object.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/kernel/thread.h"

namespace tobikumoGameSDK3rd {

CMonitorLock::~CMonitorLock() noexcept(false) { waiters_.clear(); }

void CMonitorLock::RequireHeld() {
    if (!IsLockedByCurrentThread()) throw KTL::CIllegalMonitorStateException();
}

int CMonitorLock::Wait(platform::DWORD ms) {
    RequireHeld();
    const platform::DWORD self = platform::GetCurrentThreadId();

    // Appended while the monitor is still held, so a notify given between the
    // Leave below and the platform wait is kept by the auto-reset event. The
    // local copy keeps the event alive even when an interrupt drops the record.
    KTL::counted_ptr<CMonitorWaiter> waiter;
    waiter.attach(new CMonitorWaiter);
    waiter->SetThreadId(self);
    waiters_.push_back(waiter);

    Leave();
    CThreadObject* thread = *GetCurrentThreadStore().get();
    int result;
    if (thread != nullptr) {
        platform::HANDLE handles[2] = {thread->GetInterruptEvent().GetHandle(), waiter->GetHandle()};
        result = platform::WaitForMultipleObjects(2, handles, platform::FALSE, ms) == platform::WAIT_TIMEOUT ? 1 : 0;
    } else {
        result = waiter->Wait(ms);
    }
    Enter();

    // A notify that reached the record after the time ran out still counts:
    // the notifier was told one waiter would wake, and this one is it.
    if (result == 1 && waiter->IsSignaled()) result = 0;
    RemoveWaiter(self);
    if (thread != nullptr && thread->ClearInterrupted()) throw KTL::CInterruptedException();
    return result;
}

void CMonitorLock::Notify() {
    RequireHeld();
    // A record already signalled belongs to a waiter that has not run yet;
    // signalling it again would be swallowed by its event and the wake lost.
    for (auto it = waiters_.rbegin(); it != waiters_.rend(); ++it) {
        CMonitorWaiter* waiter = it->checked_get(0);
        if (!waiter->IsSignaled()) {
            waiter->Set();
            return;
        }
    }
}

void CMonitorLock::NotifyAll() {
    RequireHeld();
    for (auto& waiter : waiters_) waiter.checked_get(0)->Set();
}

void CMonitorLock::NotifyThread(platform::DWORD threadId) {
    RequireHeld();
    for (auto& waiter : waiters_) {
        if (waiter.checked_get(0)->GetThreadId() == threadId) waiter->Set();
    }
}

void CMonitorLock::RemoveWaiter(platform::DWORD threadId) {
    RequireHeld();
    std::erase_if(waiters_, [threadId](const KTL::counted_ptr<CMonitorWaiter>& waiter) {
        return waiter.checked_get(0)->GetThreadId() == threadId;
    });
}

std::size_t CMonitorLock::GetWaiterCount() {
    RequireHeld();
    return waiters_.size();
}

}  // namespace tobikumoGameSDK3rd
