/*
 * Checks locked_ptr, a reference-counted pointer, by counting how many objects get destroyed.
 * attach takes an object with a count, release drops one reference and destroys the object at the
 * last one, and copying or assigning shares the object between holders. checked_get throws when
 * the pointer is empty, and also when it was attached with a count of zero. The last test copies
 * one pointer from eight threads at once and expects exactly one destruction.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "foundation/ktl/exception.h"
#include "foundation/ktl/locked_ptr.h"

namespace {

using namespace tobikumoGameSDK3rd;
using KTL::locked_ptr;

struct Counted {
    // Atomic so a destruction on any thread is counted; each test resets it at its start.
    static inline std::atomic<int> destroyed{0};
    virtual ~Counted() { ++destroyed; }
    int value = 7;
};

TEST(LockedPtr, AttachGetAndReleaseLikeACountedPointer) {
    Counted::destroyed = 0;
    locked_ptr<Counted> p;
    EXPECT_EQ(p.get(), nullptr);
    EXPECT_EQ(p.get_count(), 0);
    EXPECT_THROW(p.checked_get(), KTL::CNullPointerException);

    auto* object = new Counted;
    p.attach(object);
    EXPECT_EQ(p.get(), object);
    EXPECT_EQ(p.checked_get()->value, 7);
    EXPECT_EQ(p.get_count(), 1);
    p.release();
    EXPECT_EQ(Counted::destroyed, 1);
    EXPECT_EQ(p.get(), nullptr);
    // Release on the already-empty pointer must not touch the destroyed object.
    p.release();  // releasing an empty pointer does nothing
}

TEST(LockedPtr, CountZeroHoldsThePointerWithoutAHolder) {
    Counted object;
    locked_ptr<Counted> p;
    // Count 0 keeps the pointer without taking a reference, so the stack object is never deleted;
    // get still returns it but checked_get refuses it.
    p.attach(&object, false, 0);
    EXPECT_EQ(p.get(), &object);
    EXPECT_THROW(p.checked_get(), KTL::CIndexOutOfBoundsException);
    EXPECT_EQ(p.get_count(), 0);
}

TEST(LockedPtr, AssignmentSharesTheObjectAndDropsWhatTheTargetHeld) {
    Counted::destroyed = 0;
    {
        locked_ptr<Counted> a;
        a.attach(new Counted);
        locked_ptr<Counted> b;
        b.attach(new Counted);
        b = a;  // b's old object has no other holder
        EXPECT_EQ(Counted::destroyed, 1) << "the old object is not leaked";
        EXPECT_EQ(b.get(), a.get());
        locked_ptr<Counted>& alias = b;
        b = alias;  // self-assignment keeps the object
        a.release();
        EXPECT_EQ(Counted::destroyed, 1) << "b still holds it";
        // c takes another reference, so releasing b leaves the object alive until c goes at scope
        // end.
        locked_ptr<Counted> c(b);
        b.release();
        EXPECT_EQ(Counted::destroyed, 1);
    }
    EXPECT_EQ(Counted::destroyed, 2) << "each object exactly once";
}

TEST(LockedPtr, CopiesReleasedOnManyThreadsDestroyTheObjectOnce) {
    Counted::destroyed = 0;
    {
        locked_ptr<Counted> shared;
        shared.attach(new Counted);
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&shared] {
                for (int i = 0; i < 500; ++i) {
                    locked_ptr<Counted> copy;
                    copy = shared;  // only the copy's lock; shared is only read
                    // An ASSERT failure inside the lambda only returns from the lambda, not from
                    // the test.
                    ASSERT_EQ(copy.checked_get()->value, 7);
                }
            });
        }
        for (auto& t : threads) t.join();
        // Every copy is gone after the joins, but shared still holds its reference.
        EXPECT_EQ(Counted::destroyed, 0);
    }
    EXPECT_EQ(Counted::destroyed, 1);
}

}  // namespace
