/*
 * Owns the hook-list singleton and runs its hooks. EnsureInstance creates it once under its
 * singleton lock, and the Run methods walk each list from front to back.
 */
#include "foundation/thread/app_hook_lists.h"

#include "foundation/thread/singleton_lock.h"

namespace tobikumoGameSDK3rd {

std::atomic<CAppHookLists*> CAppHookLists::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};

void runAll(CAppHookLists::HookList& hooks) {
    // checked_get throws on a null hook, which stops the rest of the list from running.
    for (auto& hook : hooks) hook.checked_get(0)->run();
}
}  // namespace

void CAppHookLists::EnsureInstance() {
    singleton_detail::ensure(Instance, SingletonLockId::AppHookLists, [] {
        auto* lists = new CAppHookLists;
        // Registered inside the creation callback, so it happens only when an instance is actually
        // made; the flag prevents a second registration after a destroy and recreate.
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyInstance);
        return lists;
    });
}

void CAppHookLists::DestroyInstance() { singleton_detail::destroy(Instance, SingletonLockId::AppHookLists); }

void CAppHookLists::RunInitHooks() { runAll(InitHooks); }

void CAppHookLists::RunExitHooks() { runAll(ExitHooks); }

CAppHookLists::~CAppHookLists() {
    ExitHooks.clear();
    InitHooks.clear();
}

}  // namespace tobikumoGameSDK3rd
