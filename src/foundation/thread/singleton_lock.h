#pragma once

#include <atomic>
#include <cstdlib>

#include "foundation/thread/critical_section.h"

// Lazily created process-wide singletons. While the SDK runs multithreaded
// (MultiThreadFlag, switched by the start-up object) each singleton type is
// created and destroyed under its own static lock; before start-up and after
// shut-down only one thread runs, and no lock is taken.
namespace tobikumoGameSDK3rd {

// Set by the start-up object before any SDK thread exists and cleared after
// every one has ended; the start-up object's MultiThreadFlag is this bool.
// A plain bool: those two moments order it against every other thread.
inline bool MultiThreadFlag = false;

// The lock of each singleton type, by number.
enum class SingletonLockId {
    AppHookLists = 1,
    ThreadLocalRegistry = 2,
    ThreadRegistry = 3,
    AppManager = 4,
    ObjectCreater = 5,
    ThreadValue = 6,
    ImeControl = 7,
    CpuFeatures = 8,
};

// The static lock of a singleton type; it lives for the whole process.
CCriticalSection& singleton_lock(SingletonLockId id);

namespace singleton_detail {

// The creation half of GetInstance / EnsureInstance: the instance, made with
// `create` when missing. The pointer is atomic so the unlocked first test is
// a clean read on every thread.
template <class T, class Create>
T* ensure(std::atomic<T*>& instance, SingletonLockId id, Create create) {
    if (T* existing = instance.load(std::memory_order_acquire)) return existing;
    if (MultiThreadFlag) {
        CScopedLock guard(singleton_lock(id));
        if (T* existing = instance.load(std::memory_order_acquire)) return existing;
        T* made = create();
        instance.store(made, std::memory_order_release);
        return made;
    }
    T* made = create();
    instance.store(made, std::memory_order_release);
    return made;
}

// The at-exit destroyer and DestroyInstance: deletes the instance if any.
template <class T>
void destroy(std::atomic<T*>& instance, SingletonLockId id) {
    if (instance.load(std::memory_order_acquire) == nullptr) return;
    if (MultiThreadFlag) {
        CScopedLock guard(singleton_lock(id));
        delete instance.exchange(nullptr, std::memory_order_acq_rel);
        return;
    }
    delete instance.exchange(nullptr, std::memory_order_acq_rel);
}

// Registers `destroyer` to run at exit, once per singleton type. Registered
// when the first instance is made, so it runs after the destructors of every
// static object built from then on, among them those that registered with
// the singleton and unregister when they go.
inline void at_exit_once(std::atomic<bool>& registered, void (*destroyer)()) {
    if (!registered.exchange(true)) std::atexit(destroyer);
}

}  // namespace singleton_detail
}  // namespace tobikumoGameSDK3rd
