#pragma once

#include <atomic>
#include <list>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/thread/critical_section.h"

// Every thread-local store registers here. At application exit (an exit hook
// of the start-up object) the registry marks every store detached, so the
// stores' destructors, which run later during static destruction, leave the
// registry alone.
namespace tobikumoGameSDK3rd {
namespace KTL {

class thread_local_base {
public:
    virtual void clear_current() = 0;
    virtual void clear_all() = 0;
    virtual void set_detached(bool detached) = 0;
    virtual ~thread_local_base() noexcept(false) = default;
};

}  // namespace KTL

class CThreadLocalRegistry {
public:
    static std::atomic<CThreadLocalRegistry*> Instance;

    static CThreadLocalRegistry* GetInstance();
    // At-exit destroyer (also usable on demand). The stores are not touched.
    static void DestroyInstance();

    void Add(KTL::thread_local_base* store);
    // Unlinks the first entry that is `store`; nothing when there is none.
    void Remove(KTL::thread_local_base* store);
    // Marks every registered store detached; frees nothing.
    void OnAppExit();

private:
    CThreadLocalRegistry();

    std::list<KTL::thread_local_base*> stores_;
    CCriticalSection lock_;
    KTL::counted_ptr<KTL::function_callback> exitHook_;
};

}  // namespace tobikumoGameSDK3rd
