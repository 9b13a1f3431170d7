#pragma once

#include <new>
#include <type_traits>

#include "foundation/ktl/exception.h"

// The SDK's one callable-object type: thread bodies, start-up and exit hooks,
// timer entries. Always held through an owning counted_ptr<function_callback>
// and destroyed through the virtual destructor; destroying a callback never
// touches the object it is bound to.
namespace tobikumoGameSDK3rd::KTL {

class function_callback {
public:
    // Invokes the target; its result as an int (0 for a void target).
    virtual int run() = 0;
    virtual ~function_callback() = default;
    // Rebinds a member-function callback to another object; the others have
    // no object and throw CRuntimeException.
    virtual void bind(void* object);
};

template <class R = void>
class function_pointer_callback : public function_callback {
public:
    using function_type = R (*)();
    explicit function_pointer_callback(function_type function) : function_(function) {}
    int run() override {
        if constexpr (std::is_void_v<R>) {
            function_();
            return 0;
        } else {
            return static_cast<int>(function_());
        }
    }

private:
    function_type function_;
};

// The stored object is used as it is: a callback bound to null calls the
// member function on null, as its owner asked.
template <class T, class R = void>
class member_function_callback : public function_callback {
public:
    using function_type = R (T::*)();
    member_function_callback(T* object, function_type function) : object_(object), function_(function) {}
    int run() override {
        if constexpr (std::is_void_v<R>) {
            (object_->*function_)();
            return 0;
        } else {
            return static_cast<int>((object_->*function_)());
        }
    }
    void bind(void* object) override { object_ = static_cast<T*>(object); }

private:
    T* object_;
    function_type function_;
};

template <class T, class Arg, class R = void>
class member_function_callback_arg : public function_callback {
public:
    using function_type = R (T::*)(Arg);
    member_function_callback_arg(function_type function, T* object, Arg arg)
        : object_(object), function_(function), arg_(arg) {}
    int run() override {
        if constexpr (std::is_void_v<R>) {
            (object_->*function_)(arg_);
            return 0;
        } else {
            return static_cast<int>((object_->*function_)(arg_));
        }
    }
    void bind(void* object) override { object_ = static_cast<T*>(object); }

private:
    T* object_;
    function_type function_;
    Arg arg_;
};

// A callback that keeps its last result for its owner to read; false until
// the first run.
class function_callback_r : public function_callback {
public:
    bool get_result() const { return result_; }

protected:
    bool result_ = false;
};

template <class T, class Arg>
class member_function_callback_arg_r : public function_callback_r {
public:
    using function_type = bool (T::*)(Arg);
    member_function_callback_arg_r(T* object, function_type function, Arg arg)
        : object_(object), function_(function), arg_(arg) {}
    int run() override {
        result_ = (object_->*function_)(arg_);
        return result_ ? 1 : 0;
    }
    void bind(void* object) override { object_ = static_cast<T*>(object); }

private:
    T* object_;
    function_type function_;
    Arg arg_;
};

// A new callback for a plain function, or null when memory runs out; the
// caller attaches it to a counted_ptr<function_callback>.
template <class R>
function_callback* make_function_callback(R (*function)()) {
    return new (std::nothrow) function_pointer_callback<R>(function);
}

}  // namespace tobikumoGameSDK3rd::KTL
