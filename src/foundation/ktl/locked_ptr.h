#pragma once

#include <cstdint>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"

// A counted pointer for pointers that several threads use: every operation
// runs under the pointer's own critical section. The object it points to is
// not guarded by that lock.
namespace tobikumoGameSDK3rd::KTL {

template <class T>
class locked_ptr : public CCriticalSection {
public:
    locked_ptr() = default;

    // Takes a reference to `other`'s object (only this pointer's lock is
    // taken; the source belongs to the calling thread).
    locked_ptr(const locked_ptr& other) { *this = other; }

    // The new reference is taken before the old one is dropped, so a
    // pointer that still holds a value is not leaked and the counts a
    // caller that released first sees are unchanged.
    locked_ptr& operator=(const locked_ptr& other) {
        if (this == &other) return *this;
        CScopedLock guard(*this);
        ptr_destroyer* holder = other.holder_;
        if (holder != nullptr) holder->add_ref();
        releaseLocked();
        p_ = other.p_;
        index_ = other.index_;
        holder_ = holder;
        return *this;
    }

    ~locked_ptr() noexcept(false) override {
        CScopedLock guard(*this);
        releaseLocked();
    }

    void attach(T* p, bool owned = true, int count = 1, bool isArray = false, ptr_destroyer* destroyer = nullptr) {
        CScopedLock guard(*this);
        releaseLocked();
        p_ = p;
        index_ = 0;
        holder_ = ktl_detail::make_holder<T>(p, owned, count, isArray, destroyer);
    }

    void release() {
        CScopedLock guard(*this);
        releaseLocked();
    }

    T* get(int offset = 0) {
        CScopedLock guard(*this);
        return ktl_detail::element_address(p_, index_, holder_, offset);
    }

    T* checked_get(int offset = 0) {
        CScopedLock guard(*this);
        ktl_detail::check_access(p_, index_, holder_);
        return ktl_detail::element_address(p_, index_, holder_, offset);
    }

    int get_count() {
        CScopedLock guard(*this);
        return holder_ != nullptr ? holder_->get_element_count() : 0;
    }

private:
    void releaseLocked() {
        if (holder_ == nullptr) return;
        ptr_destroyer* holder = holder_;
        p_ = nullptr;
        holder_ = nullptr;
        index_ = 0;
        if (holder->release()) delete holder;
    }

    T* p_ = nullptr;
    std::int32_t index_ = 0;
    ptr_destroyer* holder_ = nullptr;
};

}  // namespace tobikumoGameSDK3rd::KTL
