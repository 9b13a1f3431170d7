/*
 * Checks the pausable millisecond timer and the frame pacer built on it against a virtual clock
 * that each test moves by hand, so every reading is exact. The fixture installs that clock for the
 * whole test and clears injected faults afterwards. RunFrame drives the pacer tests. It spends a
 * frame's work time on the clock, calls WaitFrame and reports how far the clock moved meanwhile.
 * The pacer tests then read sleep lengths, skip decisions, BaseTime lag and per-second statistics
 * from those frames.
 */
#include "app/timer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "app/frame_rate_timer.h"
#include "platform/fault_injection.h"
#include "platform/kernel/headless/virtual_clock.h"

namespace tobikumoGameSDK3rd {
namespace {

class TimerTest : public ::testing::Test {
protected:
    void TearDown() override { platform::ClearFaults(); }

    // Starts at 5000 ms, not 0, so readings such as 100 or 107 can only be elapsed time, never the
    // clock's own value.
    platform::VirtualClock clock_{5000};
    // Declared after clock_, so it is built after the clock it takes and destroyed before it.
    platform::ScopedClock scoped_{clock_};
};

TEST_F(TimerTest, NestedPauseStandsStillFromFirstPauseToLastRestore) {
    CTimer timer;
    clock_.Advance(100);
    timer.Pause();
    clock_.Advance(50);
    timer.Pause();
    // The second Pause does not restart the freeze: the reading stays at the 100 ms reached before
    // the first Pause.
    EXPECT_EQ(timer.Get(), 100u);
    clock_.Advance(50);
    timer.Restore();
    // One Restore of two still leaves the timer paused.
    EXPECT_EQ(timer.Get(), 100u);
    timer.Restore();
    clock_.Advance(7);
    // 100 ms before pausing plus 7 ms after the last Restore; the 100 ms spent paused are not
    // counted.
    EXPECT_EQ(timer.Get(), 107u);
}

TEST_F(TimerTest, RestoreWithoutPauseGoesNegativeAndTheNextPauseOnlyBalancesIt) {
    CTimer timer;
    timer.Restore();
    EXPECT_EQ(timer.PauseDepth, -1);
    timer.Pause();
    // An unmatched Restore drove the depth below zero, so this Pause only brings it back to 0 and
    // the timer never stops.
    EXPECT_EQ(timer.PauseDepth, 0);
    clock_.Advance(30);
    EXPECT_EQ(timer.Get(), 30u);  // still running
}

TEST_F(TimerTest, SetWhilePausedHoldsTheValueUntilRestored) {
    CTimer timer;
    timer.Pause();
    timer.Set(1000);
    clock_.Advance(40);
    EXPECT_EQ(timer.Get(), 1000u);
    timer.Restore();
    clock_.Advance(5);
    // 1000 plus the 5 ms after Restore; the 40 ms spent paused are dropped.
    EXPECT_EQ(timer.Get(), 1005u);
}

TEST_F(TimerTest, ReadingsSurviveTheWrapOfTheMillisecondCounter) {
    // Ten below the largest 32-bit value, so advancing 25 crosses the wrap; a reading of 25 shows
    // elapsed time is taken modulo 2^32.
    clock_.Set(0xFFFFFFFFull - 10);
    CTimer timer;
    clock_.Advance(25);
    EXPECT_EQ(timer.Get(), 25u);
}

TEST_F(TimerTest, SharedClockLivesWithTheTimersAndChoosesItsSource) {
    CTimerClockFactory& factory = GetTimerClockFactory();
    ASSERT_EQ(factory.Clock, nullptr);
    {
        CTimer first;
        CTimerClock* clock = factory.Clock;
        // The first live timer creates the shared clock and the second reuses it.
        ASSERT_NE(clock, nullptr);
        EXPECT_TRUE(clock->UseMultimediaTimer);
        CTimer second;
        EXPECT_EQ(factory.Clock, clock);
    }
    EXPECT_EQ(factory.Clock, nullptr);

    // With the capability query failing, the next clock gives up the multimedia timer and reports
    // a minimum period of 1.
    platform::InjectFault("timeGetDevCaps");
    CTimer fallback;
    EXPECT_FALSE(factory.Clock->UseMultimediaTimer);
    EXPECT_EQ(factory.Clock->Caps.wPeriodMin, 1u);
}

// Each frame does `work` ms of work; returns how long WaitFrame slept.
platform::DWORD RunFrame(platform::VirtualClock& clock, CFrameRateTimer& timer, platform::DWORD work) {
    clock.Advance(work);
    const auto before = clock.NowMilliseconds();
    timer.WaitFrame();
    return static_cast<platform::DWORD>(clock.NowMilliseconds() - before);
}

TEST_F(TimerTest, ThirtyFramesPerSecondRunInThe33_33_33_34Pattern) {
    CFrameRateTimer timer;
    timer.SetFps(30);
    EXPECT_EQ(timer.Step, 0x215555u);
    const platform::DWORD expected[] = {33, 33, 33, 34, 33, 33, 34, 33, 33, 34};
    const auto start = clock_.NowMilliseconds();
    for (platform::DWORD sleep : expected) EXPECT_EQ(RunFrame(clock_, timer, 0), sleep);
    for (int i = 10; i < 30; ++i) RunFrame(clock_, timer, 0);
    // The first ten frames sum to 7 x 33 + 3 x 34 = 333 ms; all 30 frames sum to 999 ms rather
    // than 1000.
    EXPECT_EQ(clock_.NowMilliseconds() - start, 999u);
}

TEST_F(TimerTest, LateFramesAreCaughtUpSkippedOrForgotten) {
    struct Case {
        platform::DWORD work;
        platform::DWORD sleep;
        bool skip;
        platform::DWORD lateKept;  // how far BaseTime stays behind now
    };
    // At 30 fps a frame lasts 33 ms. 10 ms of work leaves a 23 ms sleep. 100 ms leaves BaseTime
    // 100 - 33 = 67 ms behind without skipping. 140 ms keeps 107 ms of lag and skips the draw. 300
    // ms forgets the lag entirely.
    const Case cases[] = {
        {10, 23, false, 0},
        {100, 0, false, 67},
        {140, 0, true, 107},
        {300, 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.work);
        CFrameRateTimer timer;
        timer.SetFps(30);
        EXPECT_EQ(RunFrame(clock_, timer, c.work), c.sleep);
        EXPECT_EQ(timer.ShouldSkipDraw(), c.skip);
        EXPECT_EQ(timer.SkipCounter, c.skip ? 1u : 0u);
        if (c.sleep == 0) {
            EXPECT_EQ(timer.Timer.Get() - timer.BaseTime, c.lateKept);
        }
    }
}

TEST_F(TimerTest, ZeroFpsOnlyRecordsAndAboveAThousandEveryZeroIntervalSkips) {
    CFrameRateTimer off;
    off.SetFps(0);
    // At 0 fps WaitFrame neither sleeps nor skips, yet it still counts the frame.
    EXPECT_EQ(RunFrame(clock_, off, 5), 0u);
    EXPECT_FALSE(off.ShouldSkipDraw());
    EXPECT_EQ(off.GetFrameCount(), 1u);

    CFrameRateTimer fast;
    fast.SetFps(2000);
    int skipped = 0;
    // At 2000 fps the interval is under 1 ms, so frames with no work still skip at least once in
    // four.
    for (int i = 0; i < 4; ++i) {
        RunFrame(clock_, fast, 0);
        skipped += fast.ShouldSkipDraw() ? 1 : 0;
    }
    EXPECT_GT(skipped, 0);
}

TEST_F(TimerTest, StatisticsReadOnlyWrittenEntries) {
    // Built over stale bytes, as in reused storage: nothing of them may show.
    alignas(CFrameRateTimer) unsigned char storage[sizeof(CFrameRateTimer)];
    // The fill pattern lets any field the constructor leaves unset show through as garbage
    // statistics.
    std::memset(storage, 0xA5, sizeof storage);
    CFrameRateTimer& timer = *new (storage) CFrameRateTimer;
    timer.SetFps(30);
    for (int i = 0; i < 15; ++i) {
        RunFrame(clock_, timer, 3);
        EXPECT_EQ(timer.GetRealFps(), 0u);
        EXPECT_EQ(timer.GetFreeTimePercent(), 0);
    }
    RunFrame(clock_, timer, 3);
    EXPECT_EQ(timer.GetRealFps(), 30u);
    // Entry 0 of the work ring is first written at the 32nd frame; it reads 0
    // until then, so the share is computed from the 15 frames really measured.
    EXPECT_EQ(timer.GetFreeTimePercent(), static_cast<int>(100 - (30 * 15 * 3) / 160));
    // An object made by placement new needs an explicit destructor call.
    timer.~CFrameRateTimer();
}

TEST_F(TimerTest, SkipsPerSecondChangesOnlyAtWholeSeconds) {
    CFrameRateTimer timer;
    timer.SetFps(30);
    RunFrame(clock_, timer, 140);  // skipped
    for (int i = 1; i < 30; ++i) {
        RunFrame(clock_, timer, 0);
        // The one skip is not reported while the first second is still open.
        EXPECT_EQ(timer.GetSkipsPerSecond(), 0u);
    }
    RunFrame(clock_, timer, 0);
    // The 30th frame closes a second at 30 fps, and the count of 1 appears.
    EXPECT_EQ(timer.GetSkipsPerSecond(), 1u);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
