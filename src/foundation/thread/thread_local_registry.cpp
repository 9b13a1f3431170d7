#include "foundation/thread/thread_local_registry.h"

#include <algorithm>

#include "foundation/thread/app_hook_lists.h"
#include "foundation/thread/singleton_lock.h"

namespace tobikumoGameSDK3rd {

std::atomic<CThreadLocalRegistry*> CThreadLocalRegistry::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};

void OnAppExitHook() {
    if (CThreadLocalRegistry* registry = CThreadLocalRegistry::Instance.load()) registry->OnAppExit();
}
}  // namespace

CThreadLocalRegistry* CThreadLocalRegistry::GetInstance() {
    return singleton_detail::ensure(Instance, SingletonLockId::ThreadLocalRegistry, [] {
        auto* registry = new CThreadLocalRegistry;
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyInstance);
        return registry;
    });
}

void CThreadLocalRegistry::DestroyInstance() {
    singleton_detail::destroy(Instance, SingletonLockId::ThreadLocalRegistry);
}

CThreadLocalRegistry::CThreadLocalRegistry() {
    // The hook reaches the registry through the instance pointer rather than
    // `this`: the hook lists may outlive this registry, and a later run of the
    // exit hooks must not call into a deleted one.
    exitHook_.attach(new KTL::function_pointer_callback<void>(&OnAppExitHook));
    CAppHookLists::EnsureInstance();
    CAppHookLists::Instance.load()->ExitHooks.push_back(exitHook_);
}

void CThreadLocalRegistry::Add(KTL::thread_local_base* store) {
    CScopedLock guard(lock_);
    stores_.push_back(store);
}

void CThreadLocalRegistry::Remove(KTL::thread_local_base* store) {
    CScopedLock guard(lock_);
    auto it = std::find(stores_.begin(), stores_.end(), store);
    if (it != stores_.end()) stores_.erase(it);
}

void CThreadLocalRegistry::OnAppExit() {
    CScopedLock guard(lock_);
    for (KTL::thread_local_base* store : stores_) store->set_detached(true);
}

}  // namespace tobikumoGameSDK3rd
