#pragma once

#include <atomic>
#include <list>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/locked_ptr.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/monitor_lock.h"
#include "foundation/thread/thread_object.h"

// The process-wide list of running SDK threads, and the owner of thread
// objects nobody else holds: such an object is deleted by whichever thread
// waits here once its thread has ended.
namespace tobikumoGameSDK3rd {

class CThreadRegistryBase {
public:
    virtual void Add(CThreadBase* thread) = 0;
    virtual void Remove(CThreadBase* thread) = 0;
    virtual bool StopAllAndWait() = 0;
    virtual void WaitAll() = 0;
    virtual ~CThreadRegistryBase() noexcept(false) = default;
};

// One owned thread object.
struct CThreadRegistryEntry {
    KTL::locked_ptr<CThreadBase> object;
    KTL::locked_ptr<CThreadBase> companion;  // kept and released with the object
    bool alive = true;                       // false once the object's thread has ended
};

class CThreadRegistry : public CThreadRegistryBase {
public:
    static std::atomic<CThreadRegistry*> Instance;

    static CThreadRegistry* GetInstance();
    // Also the at-exit destroyer: deletes the registry and every owned object
    // still in it.
    static void DestroyInstance();

    CThreadRegistry() = default;
    ~CThreadRegistry() noexcept(false) override;

    void Add(CThreadBase* thread) override;
    // Unregisters the thread and marks its owned entries finished.
    void Remove(CThreadBase* thread) override;
    // Once per process: stops every registered thread and returns true when
    // only the caller (and its own owned entry) is left; false at once on a
    // later call.
    bool StopAllAndWait() override;
    // Waits until no thread is registered and every owned object is deleted.
    void WaitAll() override;
    void AddOwned(KTL::locked_ptr<CThreadBase>& object, KTL::locked_ptr<CThreadBase>& companion);

    // Sizes for tests and diagnostics (taken under the monitor).
    std::size_t GetRegisteredCount();
    std::size_t GetOwnedCount();

private:
    void DropFinished();
    bool OnlyCallerLeft(platform::DWORD self);

    std::vector<CThreadBase*> registered_;
    std::list<KTL::counted_ptr<CThreadRegistryEntry>> owned_;
    CMonitorLock monitor_;
    bool stopping_ = false;
    CCriticalSection flagLock_;
};

// Hands `thread` (which must not be null) to the registry and starts it:
// the result of its CreateThread. A thread that cannot start is marked
// finished, so the next wait deletes the object instead of waiting for ever.
int CreateOwnedThread(CThreadBase* thread);

}  // namespace tobikumoGameSDK3rd
