/*
 * Keeps the process-wide registry of running SDK threads and of owned thread objects. A thread
 * calls Add as it starts and Remove as it ends. Remove also marks matching owned entries finished,
 * and each waiter, while holding the monitor, erases finished entries, which releases their
 * objects. Every Add and Remove wakes the monitor, so StopAllAndWait and WaitAll check their
 * conditions again after each change.
 */
#include "foundation/thread/thread_registry.h"

#include <algorithm>

#include "foundation/ktl/exception.h"
#include "foundation/thread/singleton_lock.h"
#include "platform/kernel/thread.h"

namespace tobikumoGameSDK3rd {

std::atomic<CThreadRegistry*> CThreadRegistry::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};
constexpr platform::DWORD kInfinite = 0xFFFFFFFFu;
}  // namespace

CThreadRegistry* CThreadRegistry::GetInstance() {
    return singleton_detail::ensure(Instance, SingletonLockId::ThreadRegistry, [] {
        auto* registry = new CThreadRegistry;
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyInstance);
        return registry;
    });
}

void CThreadRegistry::DestroyInstance() { singleton_detail::destroy(Instance, SingletonLockId::ThreadRegistry); }

CThreadRegistry::~CThreadRegistry() noexcept(false) {
    std::list<KTL::counted_ptr<CThreadRegistryEntry>> entries;
    {
        CScopedLock guard(monitor_);
        entries.swap(owned_);
    }
    // Released outside the monitor: deleting an object joins its thread.
}

void CThreadRegistry::Add(CThreadBase* thread) {
    CScopedLock guard(monitor_);
    registered_.push_back(thread);
    monitor_.NotifyAll();
}

void CThreadRegistry::Remove(CThreadBase* thread) {
    CScopedLock guard(monitor_);
    auto it = std::find(registered_.begin(), registered_.end(), thread);
    if (it != registered_.end()) registered_.erase(it);
    // Every entry for this object is marked, not only the first; DropFinished erases them on its
    // next run.
    for (auto& entry : owned_) {
        if (entry.checked_get(0)->object.checked_get(0) == thread) entry->alive = false;
    }
    monitor_.NotifyAll();
}

void CThreadRegistry::AddOwned(KTL::locked_ptr<CThreadBase>& object, KTL::locked_ptr<CThreadBase>& companion) {
    CScopedLock guard(monitor_);
    KTL::counted_ptr<CThreadRegistryEntry> entry;
    entry.attach(new CThreadRegistryEntry);
    entry->object = object;
    entry->companion = companion;
    owned_.push_back(entry);
}

void CThreadRegistry::DropFinished() {
    // Called only with the monitor held, by the methods that wait on it.
    for (auto it = owned_.begin(); it != owned_.end();) {
        if (it->checked_get(0)->alive) {
            ++it;
        } else {
            it = owned_.erase(it);  // the last reference deletes the object, which joins its thread
        }
    }
}

bool CThreadRegistry::OnlyCallerLeft(platform::DWORD self) {
    // The caller may itself be a registered or owned thread, and it cannot end while it waits
    // here, so one entry with its own id counts as done: registered_ holding only the caller gives
    // true, and holding the caller plus one more gives false.
    const bool threadsDone = registered_.empty() || (registered_.size() == 1 && registered_[0]->GetThreadId() == self);
    const bool ownedDone =
        owned_.empty() ||
        (owned_.size() == 1 && owned_.front().checked_get(0)->object.checked_get(0)->GetThreadId() == self);
    return threadsDone && ownedDone;
}

bool CThreadRegistry::StopAllAndWait() {
    {
        // A lock apart from the monitor lets a second caller return false at once instead of
        // queueing on the monitor behind the first.
        CScopedLock guard(flagLock_);
        const bool wasStopping = stopping_;
        stopping_ = true;
        if (wasStopping) return false;
    }
    const platform::DWORD self = platform::GetCurrentThreadId();
    CScopedLock guard(monitor_);
    DropFinished();
    while (!OnlyCallerLeft(self)) {
        // Stop requests go out again after each wake, so threads that registered meanwhile are
        // stopped too.
        for (CThreadBase* thread : registered_) thread->RequestStop();
        monitor_.Wait(kInfinite);
        DropFinished();
    }
    return true;
}

void CThreadRegistry::WaitAll() {
    CScopedLock guard(monitor_);
    DropFinished();
    while (!registered_.empty() || !owned_.empty()) {
        monitor_.Wait(kInfinite);
        DropFinished();
    }
}

std::size_t CThreadRegistry::GetRegisteredCount() {
    CScopedLock guard(monitor_);
    return registered_.size();
}

std::size_t CThreadRegistry::GetOwnedCount() {
    CScopedLock guard(monitor_);
    return owned_.size();
}

int CreateOwnedThread(CThreadBase* thread) {
    // Refused before the registry sees it: an entry without an object would
    // make every later Remove throw and every wait hang.
    if (thread == nullptr) throw KTL::CNullPointerException();
    KTL::locked_ptr<CThreadBase> object;
    object.attach(thread, true, 1, false);
    KTL::locked_ptr<CThreadBase> companion;
    CThreadRegistry* registry = CThreadRegistry::GetInstance();
    // The entry exists before the thread starts, so a thread that ends at once finds it in Remove
    // and marks it finished; an entry added after the start could miss that Remove and keep
    // WaitAll waiting.
    registry->AddOwned(object, companion);
    const int result = object.checked_get(0)->CreateThread();
    if (result == -1) registry->Remove(thread);  // no thread will ever end for this entry
    object.release();
    return result;
}

}  // namespace tobikumoGameSDK3rd
