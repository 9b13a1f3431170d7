/*
 * Exercises the callback wrappers. run forwards to a plain function, to a member function, or to a
 * member function with a stored argument, and returns the target's result. bind moves the member
 * kinds to another object and throws CRuntimeException with kBindOnNonMemberCallback on callbacks
 * that have no object. The result-keeping kind remembers its last result. A counted_ptr that owns
 * a callback deletes only the callback on its last release, never the object it calls. Tests that
 * read plainCalls reset it first because the counter is shared.
 */
#include "foundation/ktl/function_callback.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/sjis_messages.h"

namespace {

using namespace tobikumoGameSDK3rd::KTL;
namespace sjis = tobikumoGameSDK3rd::sjis;

int plainCalls = 0;
int PlainFunction() { return ++plainCalls * 10; }
void VoidFunction() { ++plainCalls; }

struct Target {
    Target() = default;
    explicit Target(std::string n) : name(std::move(n)) {}
    std::string name;
    std::string last;
    int calls = 0;
    void Touch() { ++calls; }
    int Record(int arg) {
        last = name + ":" + std::to_string(arg);
        return arg + 1;
    }
    // The answer depends on the running call count. For the odd arg 3 it returns calls == 2, so
    // the first call gives false and the second gives true, which lets a test tell successive runs
    // apart.
    bool IsEven(int arg) {
        ++calls;
        return arg % 2 == 0 ? calls == 1 : calls == 2;
    }
};

// Counts deletions of the callback itself.
struct CountingCallback : function_callback {
    static inline int destroyed = 0;
    int run() override { return 7; }
    ~CountingCallback() override { ++destroyed; }
};

// bind is called with nullptr because the callbacks tested here have no object to replace. If bind
// returns instead of throwing, the marker text is returned, and it equals no message.
std::string BindMessage(function_callback& cb) {
    try {
        cb.bind(nullptr);
    } catch (const CRuntimeException& e) {
        return e.GetErrorMessage();
    }
    return "<nothing thrown>";
}

TEST(FunctionCallback, RunForwardsToTheTargetAndReturnsItsResult) {
    plainCalls = 0;
    function_pointer_callback<int> plain(&PlainFunction);
    EXPECT_EQ(plain.run(), 10);
    EXPECT_EQ(plain.run(), 20);

    function_pointer_callback<> plainVoid(&VoidFunction);
    // A void target still yields 0 from run. plainCalls reaches 3: two calls through the int
    // callback plus this one.
    EXPECT_EQ(plainVoid.run(), 0);
    EXPECT_EQ(plainCalls, 3);

    Target t("t");
    member_function_callback<Target> member(&t, &Target::Touch);
    member.run();
    EXPECT_EQ(t.calls, 1);

    member_function_callback_arg<Target, int, int> withArg(&Target::Record, &t, 41);
    EXPECT_EQ(withArg.run(), 42);
    EXPECT_EQ(t.last, "t:41");
}

TEST(FunctionCallback, BindMovesMemberCallbacksToAnotherObjectKeepingTheArgument) {
    Target first("first");
    Target second("second");
    member_function_callback_arg<Target, int, int> cb(&Target::Record, &first, 5);
    cb.bind(&second);
    cb.run();
    EXPECT_EQ(second.last, "second:5");
    EXPECT_EQ(first.last, "");

    member_function_callback<Target> touch(&first, &Target::Touch);
    touch.bind(&second);
    touch.run();
    EXPECT_EQ(second.calls, 1);
    EXPECT_EQ(first.calls, 0);

    // second.calls is already 1 from touch, so reaching 2 shows that IsEven ran on second after
    // the bind.
    member_function_callback_arg_r<Target, int> keep(&first, &Target::IsEven, 3);
    keep.bind(&second);
    keep.run();
    EXPECT_EQ(second.calls, 2);
}

TEST(FunctionCallback, BindOnACallbackWithoutObjectThrows) {
    plainCalls = 0;
    function_pointer_callback<int> plain(&PlainFunction);
    EXPECT_EQ(BindMessage(plain), sjis::kBindOnNonMemberCallback);
    CountingCallback custom;
    EXPECT_EQ(BindMessage(custom), sjis::kBindOnNonMemberCallback);
    EXPECT_EQ(plainCalls, 0);
}

TEST(FunctionCallback, ResultKeepingCallbackKeepsTheLastResult) {
    Target t;
    // IsEven(3): false on the first call, true on the second.
    member_function_callback_arg_r<Target, int> cb(&t, &Target::IsEven, 3);
    EXPECT_FALSE(cb.get_result());
    // run returns the kept bool as an int, 0 and then 1. get_result is false before any run and
    // afterwards reports the latest run.
    EXPECT_EQ(cb.run(), 0);
    EXPECT_FALSE(cb.get_result());
    EXPECT_EQ(cb.run(), 1);
    EXPECT_TRUE(cb.get_result());
}

TEST(FunctionCallback, LastReleaseDeletesTheCallbackNotItsObject) {
    CountingCallback::destroyed = 0;
    {
        counted_ptr<function_callback> p;
        p.attach(new CountingCallback);
        counted_ptr<function_callback> copy(p);
        EXPECT_EQ(copy->run(), 7);
    }
    EXPECT_EQ(CountingCallback::destroyed, 1);

    auto* target = new Target("alive");
    {
        counted_ptr<function_callback> p;
        p.attach(new member_function_callback<Target>(target, &Target::Touch));
        p->run();
    }
    EXPECT_EQ(target->calls, 1);  // still usable: the callback did not delete it
    delete target;
}

TEST(FunctionCallback, MakeFunctionCallbackWrapsAPlainFunction) {
    plainCalls = 0;
    counted_ptr<function_callback> p;
    p.attach(make_function_callback(&PlainFunction));
    EXPECT_EQ(p->run(), 10);
}

}  // namespace
