/*
 * Process-wide singleton holding one window handle per thread in a thread-local map. Get stores a
 * null handle for a thread that has none, then returns the calling thread's handle; Set overwrites
 * it.
 */
#include "foundation/thread/thread_value.h"

#include "foundation/thread/singleton_lock.h"

namespace tobikumoGameSDK3rd {

std::atomic<CThreadValue*> CThreadValue::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};
}  // namespace

CThreadValue* CThreadValue::GetInstance() {
    return singleton_detail::ensure(Instance, SingletonLockId::ThreadValue, [] {
        auto* value = new CThreadValue;
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyInstance);
        return value;
    });
}

void CThreadValue::DestroyInstance() { singleton_detail::destroy(Instance, SingletonLockId::ThreadValue); }

platform::HWND CThreadValue::Get() {
    if (values_.is_empty()) values_.set(nullptr);
    // get hands back the cell's address, dereferenced here so the handle is returned by value.
    return *values_.get();
}

void CThreadValue::Set(platform::HWND value) { values_.set(value); }

}  // namespace tobikumoGameSDK3rd
