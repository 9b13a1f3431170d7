#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "foundation/ktl/exception.h"
#include "foundation/ktl/ptr_destroyer.h"

// The SDK's reference-counted pointer. Besides the object it records which
// element of an array it denotes, and every dereference is checked: null
// first (CNullPointerException), then the index against the holder's element
// count (CIndexOutOfBoundsException).
namespace tobikumoGameSDK3rd::KTL {

namespace ktl_detail {

// CSyntaxException with its message; kept out of line so this header does
// not carry the message table.
[[noreturn]] void throw_destroyer_without_ownership();

// Steps of attach shared by counted_ptr and locked_ptr: returns the holder
// for p with its first reference taken, or null for a count of 0 (the
// pointer then holds p without a holder). A destroyer for an object that is
// not owned is refused before anything is allocated.
template <class T>
ptr_destroyer* make_holder(T* p, bool owned, int count, bool isArray, ptr_destroyer* destroyer) {
    if (count == 0) {
        return nullptr;
    }
    if (destroyer != nullptr && !owned) {
        throw_destroyer_without_ownership();
    }
    ptr_destroyer* holder = destroyer;
    if (holder == nullptr) {
        // A holder is made even when not owned: it then only counts references.
        try {
            if (isArray) {
                holder = new array_delete_destroyer<T>(p);
            } else {
                holder = new delete_destroyer<T>(p);
            }
        } catch (const std::bad_alloc&) {
            // The caller handed the object over; do not leak it.
            if (owned) {
                if (isArray) {
                    delete[] p;
                } else {
                    delete p;
                }
            }
            throw;
        }
    }
    holder->set_up(owned, static_cast<std::int32_t>(sizeof(T)), count);
    return holder;
}

// Unchecked address of element index + offset.
template <class T>
T* element_address(T* p, std::int32_t index, const ptr_destroyer* holder, int offset) {
    if (p == nullptr) {
        return nullptr;
    }
    if (holder == nullptr) {
        return p;
    }
    const std::ptrdiff_t bytes = static_cast<std::ptrdiff_t>(holder->get_element_size()) *
                                 (static_cast<std::ptrdiff_t>(index) + offset);
    using Byte = std::conditional_t<std::is_const_v<T>, const unsigned char, unsigned char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + bytes);
}

// Null first, then the index (compared unsigned, so a negative one fails)
// against the element count; only the index is checked, not index + offset.
template <class T>
void check_access(const T* p, std::int32_t index, const ptr_destroyer* holder) {
    if (p == nullptr) {
        throw CNullPointerException();
    }
    const std::int32_t count = holder != nullptr ? holder->get_element_count() : 0;
    if (static_cast<std::uint32_t>(index) >= static_cast<std::uint32_t>(count)) {
        throw CIndexOutOfBoundsException();
    }
}

}  // namespace ktl_detail

template <class T>
class counted_ptr {
public:
    counted_ptr() = default;

    counted_ptr(const counted_ptr& other) noexcept : p_(other.p_), index_(other.index_), holder_(other.holder_) {
        if (holder_ != nullptr) {
            holder_->add_ref();
        }
    }

    // The new reference is taken before the old one is dropped, so assigning
    // a pointer that lives inside the object being released stays valid.
    counted_ptr& operator=(const counted_ptr& other) {
        if (this == &other) {
            return *this;
        }
        T* p = other.p_;
        const std::int32_t index = other.index_;
        ptr_destroyer* holder = other.holder_;
        if (holder != nullptr) {
            holder->add_ref();
        }
        release();
        p_ = p;
        index_ = index;
        holder_ = holder;
        return *this;
    }

    ~counted_ptr() { release(); }

    // Holds p: owned (destroyed with the last reference) or borrowed, count
    // elements (0: no holder at all), deleted as an array or a single object,
    // or through the given custom destroyer (only for an owned object).
    // A value still held is released first.
    void attach(T* p, bool owned = true, int count = 1, bool isArray = false, ptr_destroyer* destroyer = nullptr) {
        release();
        p_ = p;
        index_ = 0;
        holder_ = ktl_detail::make_holder<T>(p, owned, count, isArray, destroyer);
    }

    // Drops this pointer's reference and leaves it empty (a pointer without
    // a holder keeps its p: it has no reference to drop).
    void release() {
        if (holder_ == nullptr) {
            return;
        }
        ptr_destroyer* holder = holder_;
        p_ = nullptr;
        holder_ = nullptr;
        index_ = 0;
        if (holder->release()) {
            delete holder;
        }
    }

    T* get(int offset = 0) const { return ktl_detail::element_address(p_, index_, holder_, offset); }

    T* checked_get(int offset = 0) const {
        ktl_detail::check_access(p_, index_, holder_);
        return get(offset);
    }

    T* operator->() const { return checked_get(0); }
    T& operator*() const { return *checked_get(0); }

    int get_count() const { return holder_ != nullptr ? holder_->get_element_count() : 0; }
    int get_element_size() const { return holder_ != nullptr ? holder_->get_element_size() : 0; }

private:
    T* p_ = nullptr;
    std::int32_t index_ = 0;
    ptr_destroyer* holder_ = nullptr;
};

// A new owned pointer to what the factory's Create returns (empty for null),
// deleted through the product's virtual destructor.
template <class Factory>
auto create_product_ptr(const counted_ptr<Factory>& factory)
    -> counted_ptr<std::remove_pointer_t<decltype(factory.checked_get()->Create())>> {
    using Product = std::remove_pointer_t<decltype(factory.checked_get()->Create())>;
    counted_ptr<Product> product;
    Product* created = factory.checked_get(0)->Create();
    if (created != nullptr) {
        product.attach(created, true, 1, false, nullptr);
    }
    return product;
}

}  // namespace tobikumoGameSDK3rd::KTL
