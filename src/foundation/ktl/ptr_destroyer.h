#pragma once

#include <atomic>
#include <cstdint>

// The holder shared by every copy of a counted pointer: reference count,
// ownership, element size and count, and how the object is destroyed. The
// holder and the destroyer are one object; deleting the holder never touches
// the pointed-to object, only destroy() does.
namespace tobikumoGameSDK3rd::KTL {

class ptr_destroyer {
public:
    ptr_destroyer() = default;
    ptr_destroyer(const ptr_destroyer&) = delete;
    ptr_destroyer& operator=(const ptr_destroyer&) = delete;

    virtual void destroy() = 0;
    virtual ~ptr_destroyer() = default;

    // Called once by attach: the first reference.
    void set_up(bool owned, std::int32_t elementSize, std::int32_t elementCount) {
        refCount_.store(1, std::memory_order_relaxed);
        owned_ = owned;
        elementSize_ = elementSize;
        elementCount_ = elementCount;
    }

    void add_ref() { refCount_.fetch_add(1, std::memory_order_relaxed); }

    // Drops one reference. The one that drops the last destroys the object
    // (when owned) and returns true: its caller then deletes the holder.
    // Atomic so that copies on different threads never lose a count.
    bool release() {
        if (refCount_.fetch_sub(1, std::memory_order_acq_rel) != 1) {
            return false;
        }
        if (owned_) {
            destroy();
        }
        return true;
    }

    std::int32_t get_ref_count() const { return refCount_.load(std::memory_order_relaxed); }
    bool is_owned() const { return owned_; }
    std::int32_t get_element_size() const { return elementSize_; }
    std::int32_t get_element_count() const { return elementCount_; }

private:
    std::atomic<std::int32_t> refCount_{0};
    bool owned_ = false;
    std::int32_t elementSize_ = 0;
    std::int32_t elementCount_ = 0;
};

// Deletes one T; a T with a virtual destructor goes as its most derived type.
template <class T>
class delete_destroyer : public ptr_destroyer {
public:
    explicit delete_destroyer(T* object) : object_(object) {}
    void destroy() override {
        T* object = object_;
        object_ = nullptr;
        delete object;
    }

private:
    T* object_;
};

// Deletes an array of T, running every element's destructor.
template <class T>
class array_delete_destroyer : public ptr_destroyer {
public:
    explicit array_delete_destroyer(T* object) : object_(object) {}
    void destroy() override {
        T* object = object_;
        object_ = nullptr;
        delete[] object;
    }

private:
    T* object_;
};

}  // namespace tobikumoGameSDK3rd::KTL
