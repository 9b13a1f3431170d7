/*
 * Tests CTimerCallbackList against a virtual clock: Add takes a key, a first delay, an interval, a
 * repeat count (0 for endless) and a callback, Tick runs every due entry and catches up on missed
 * intervals, and entries that used up their repeats are dropped. Kill removes every entry of one
 * key. The fixture builds its VirtualClock and installs it through ScopedClock before list_ is
 * made, so test times are offsets from start_. Recorder callbacks note the offset the test set
 * when they ran.
 */
#include "app/timer_callback_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/kernel/headless/virtual_clock.h"

namespace tobikumoGameSDK3rd {
namespace {

// A callback that runs a test lambda.
class LambdaCallback : public KTL::function_callback {
public:
    // Wraps a std::function so tests can write callbacks inline; run always returns 0.
    explicit LambdaCallback(std::function<void()> body) : body_(std::move(body)) {}
    int run() override {
        body_();
        return 0;
    }

private:
    std::function<void()> body_;
};

// The new callback is attached to a counted pointer, which the list keeps once Add is given it.
KTL::counted_ptr<KTL::function_callback> Callback(std::function<void()> body) {
    KTL::counted_ptr<KTL::function_callback> callback;
    callback.attach(new LambdaCallback(std::move(body)));
    return callback;
}

class TimerCallbackListTest : public ::testing::Test {
protected:
    // Ticks once at each of the given times (ms after the list was made) and
    // returns the times at which the entry under test ran.
    std::vector<platform::DWORD> TickAt(std::initializer_list<platform::DWORD> times) {
        // now_ changes with the clock, so a Recorder logs the offset of the tick rather than the
        // clock's absolute value.
        for (platform::DWORD t : times) {
            clock_.Set(start_ + t);
            now_ = t;
            list_.Tick();
        }
        return runs_;
    }
    KTL::counted_ptr<KTL::function_callback> Recorder() {
        return Callback([this] { runs_.push_back(now_); });
    }

    // Member order matters: clock_ and scoped_ are built before list_, so the list reads the
    // virtual clock from the start.
    const std::uint64_t start_ = 1000;
    platform::VirtualClock clock_{start_};
    platform::ScopedClock scoped_{clock_};
    CTimerCallbackList list_;
    platform::DWORD now_ = 0;
    std::vector<platform::DWORD> runs_;
    int key_ = 0;
};

TEST_F(TimerCallbackListTest, RepeatCountRunsThatOftenThenTheEntryGoes) {
    // Due at 100 and then every 50: the ticks at 99 and 149 are early, 100, 150 and 200 run, and
    // after the third run the entry is removed, so 250 and 300 find nothing.
    list_.Add(&key_, 100, 50, 3, Recorder());
    EXPECT_EQ(TickAt({99, 100, 149, 150, 200, 250, 300}), (std::vector<platform::DWORD>{100, 150, 200}));
    EXPECT_TRUE(list_.Entries.empty());
}

TEST_F(TimerCallbackListTest, AnOverdueEntryCatchesUpInOneTick) {
    struct Case {
        int repeat;
        platform::DWORD tickAt;
        std::size_t runs;
    };
    // floor((now - due) / interval) + 1, limited by the repeat count.
    const Case cases[] = {{0, 10, 1}, {0, 59, 5}, {0, 60, 6}, {4, 60, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tickAt);
        runs_.clear();
        CTimerCallbackList list;
        list.Add(&key_, 10, 10, c.repeat, Recorder());
        clock_.Set(start_ + c.tickAt);
        list.Tick();
        EXPECT_EQ(runs_.size(), c.runs);
        // Setting the shared clock back keeps the next case's fresh list starting at start_.
        clock_.Set(start_);
    }
}

TEST_F(TimerCallbackListTest, KillDropsEveryEntryOfTheKeyWithoutRunningIt) {
    int other = 0;
    // Two entries of key_, one due at once and one later, and one of other; after Kill only the
    // other key's entry runs at offset 0.
    list_.Add(&key_, 0, 10, 0, Recorder());
    list_.Add(&key_, 500, 10, 0, Recorder());
    list_.Add(&other, 0, 10, 0, Recorder());
    list_.Kill(&key_);
    TickAt({0});
    EXPECT_EQ(runs_.size(), 1u);  // only the other key's entry
    EXPECT_EQ(list_.Entries.size(), 1u);
}

TEST_F(TimerCallbackListTest, AKillFromTheEntrysOwnCallbackLetsItsCatchUpFinish) {
    int runs = 0;
    list_.Add(&key_, 0, 10, 0, Callback([&] {
                  ++runs;
                  list_.Kill(&key_);
              }));
    // At 25 the entry owes runs at 0, 10 and 20; the Kill from inside the first run does not stop
    // the other two, yet the entry is gone once the tick ends.
    clock_.Set(start_ + 25);
    list_.Tick();
    EXPECT_EQ(runs, 3);
    list_.Tick();
    EXPECT_EQ(runs, 3);
    EXPECT_TRUE(list_.Entries.empty());
}

TEST_F(TimerCallbackListTest, AnEntryAddedDuringTickRunsInThatTick) {
    int added = 0;
    // The inner entry is added while Tick runs the outer one and is due at once, so it runs within
    // the same tick.
    list_.Add(&key_, 0, 10, 1, Callback([&] { list_.Add(&key_, 0, 10, 1, Callback([&] { ++added; })); }));
    list_.Tick();
    EXPECT_EQ(added, 1);
}

TEST_F(TimerCallbackListTest, AnEndlessEntryWithoutIntervalRunsOncePerTick) {
    int runs = 0;
    // With interval 0 no catch-up count comes from elapsed time, so the endless entry runs once
    // per tick.
    list_.Add(&key_, 0, 0, 0, Callback([&] { ++runs; }));
    list_.Tick();
    list_.Tick();
    EXPECT_EQ(runs, 2);
}

TEST_F(TimerCallbackListTest, DueTimesCrossTheWrapOfTheClock) {
    // Both the clock and the list's timer sit just below the 32-bit wrap, so the due time 30 ms on
    // lies past it: at 29 nothing runs, at 30 it runs, and again 30 later.
    clock_.Set(0xFFFFFFFFull - 20);
    CTimerCallbackList list;
    int runs = 0;
    list.Timer->Set(0xFFFFFFF0u);  // the list's own reading wraps too
    list.Add(&key_, 30, 30, 0, Callback([&] { ++runs; }));
    clock_.Advance(29);
    list.Tick();
    EXPECT_EQ(runs, 0);
    clock_.Advance(1);
    list.Tick();
    EXPECT_EQ(runs, 1);
    clock_.Advance(30);
    list.Tick();
    EXPECT_EQ(runs, 2);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
