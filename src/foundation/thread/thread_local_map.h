#pragma once

#include <map>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/thread_local_registry.h"
#include "platform/kernel/thread.h"
#include "platform/win_types.h"

// A per-thread value store keyed by the platform thread id (no platform
// thread-local storage). Thread ids are never reused, so a cell left behind
// by an ended thread is never taken for a later thread's.
namespace tobikumoGameSDK3rd::KTL {

namespace thread_local_detail {
template <class T>
struct is_counted_ptr : std::false_type {};
template <class U>
struct is_counted_ptr<counted_ptr<U>> : std::true_type {};
}  // namespace thread_local_detail

template <class T>
class thread_local_map : public thread_local_base {
    static constexpr bool kCounted = thread_local_detail::is_counted_ptr<T>::value;

public:
    // Pointer and int cells are handed out by address, counted pointers as
    // a copy (one more reference).
    using result_type = std::conditional_t<kCounted, T, T*>;

    thread_local_map() { CThreadLocalRegistry::GetInstance()->Add(this); }

    thread_local_map(const thread_local_map&) = delete;
    thread_local_map& operator=(const thread_local_map&) = delete;

    ~thread_local_map() noexcept(false) override {
        clear_all();
        if (!detached_) CThreadLocalRegistry::GetInstance()->Remove(this);
    }

    // The calling thread's cell, created holding T's default when missing.
    result_type get() {
        CScopedLock guard(lock_);
        T* cell = cellOfCurrentThread();
        if constexpr (kCounted) {
            return *cell;
        } else {
            return cell;
        }
    }

    result_type set(const T& value) {
        {
            CScopedLock guard(lock_);
            *cellOfCurrentThread() = value;
        }
        return get();
    }

    bool is_empty() {
        CScopedLock guard(lock_);
        return cells_.find(platform::GetCurrentThreadId()) == cells_.end();
    }

    // How many threads have a cell.
    std::size_t size() {
        CScopedLock guard(lock_);
        return cells_.size();
    }

    void clear_current() override {
        std::unique_ptr<T> gone;
        {
            CScopedLock guard(lock_);
            auto it = cells_.find(platform::GetCurrentThreadId());
            if (it == cells_.end()) return;
            gone = std::move(it->second);
            cells_.erase(it);
        }
        // Destroyed outside the lock: a value's release may reach this store.
    }

    void clear_all() override {
        std::map<platform::DWORD, std::unique_ptr<T>> gone;
        {
            CScopedLock guard(lock_);
            gone.swap(cells_);
        }
    }

    void set_detached(bool detached) override { detached_ = detached; }

private:
    T* cellOfCurrentThread() {
        auto& cell = cells_[platform::GetCurrentThreadId()];
        if (!cell) cell = std::make_unique<T>();
        return cell.get();
    }

    std::map<platform::DWORD, std::unique_ptr<T>> cells_;
    CCriticalSection lock_;
    bool detached_ = false;
};

}  // namespace tobikumoGameSDK3rd::KTL
