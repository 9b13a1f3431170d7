#pragma once

#include <atomic>
#include <list>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"

// The start-up object's two hook lists: init hooks run when it is built,
// exit hooks when it goes. Hooks are appended (during static initialisation
// and by singleton constructors) and never removed; the lists have no lock,
// as they are only run on the process's first thread.
namespace tobikumoGameSDK3rd {

class CAppHookLists {
public:
    using HookList = std::list<KTL::counted_ptr<KTL::function_callback>>;

    static std::atomic<CAppHookLists*> Instance;

    static void EnsureInstance();
    // At-exit destroyer (also usable on demand): releases the exit hooks,
    // then the init hooks, and deletes the singleton.
    static void DestroyInstance();

    // Run in insertion order; a null hook throws CNullPointerException.
    void RunInitHooks();
    void RunExitHooks();

    HookList InitHooks;
    HookList ExitHooks;

    ~CAppHookLists();
};

}  // namespace tobikumoGameSDK3rd
