/*
 * Checks the timing calls: timeGetTime and GetTickCount read whichever clock ScopedClock has
 * installed, cut to 32 bits, and Sleep advances a virtual clock. timeBeginPeriod, timeEndPeriod
 * and timeGetDevCaps check their arguments and honour injected faults. ScopedClock installs can
 * nest, and each one restores the previous clock when it leaves scope.
 */
#include <gtest/gtest.h>

#include "platform/fault_injection.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/kernel/kernel_time.h"

namespace {

using namespace platform;

TEST(KernelTime, CountersFollowTheInstalledClockAndWrapAt32Bits) {
    struct Case {
        std::uint64_t start;
        DWORD sleep;
        DWORD before;
        DWORD after;
    };
    // The 64-bit start is reduced to its low 32 bits. So 0x1FFFFFFFF reads as 0xFFFFFFFF and one
    // more millisecond gives 0, while 0xFFFFFFF0 plus 0x20 gives 0x10.
    const Case cases[] = {
        {0, 0, 0, 0},
        {1000, 33, 1000, 1033},
        {0xFFFFFFF0ull, 0x20, 0xFFFFFFF0u, 0x10u},              // wraps through 0
        {0x1FFFFFFFFull, 1, 0xFFFFFFFFu, 0u},                   // second lap
    };
    for (const Case& c : cases) {
        VirtualClock clock(c.start);
        ScopedClock use(clock);
        EXPECT_EQ(timeGetTime(), c.before) << c.start;
        EXPECT_EQ(GetTickCount(), c.before) << c.start;
        Sleep(c.sleep);
        EXPECT_EQ(timeGetTime(), c.after) << c.start;
        EXPECT_EQ(GetTickCount(), c.after) << c.start;
        // Elapsed time computed the SDK's way, by unsigned difference, survives the wrap.
        EXPECT_EQ(static_cast<DWORD>(c.after - c.before), c.sleep);
    }
}

TEST(KernelTime, RealClockNeverGoesBack) {
    RealClock clock;
    std::uint64_t last = clock.NowMilliseconds();
    // Only the order of 1000 back-to-back reads is checked, not the rate; equal readings pass.
    for (int i = 0; i < 1000; ++i) {
        const std::uint64_t now = clock.NowMilliseconds();
        ASSERT_GE(now, last);
        last = now;
    }
}

TEST(KernelTime, ScopedClockPutsThePreviousClockBack) {
    VirtualClock outer(5);
    ScopedClock useOuter(outer);
    {
        VirtualClock inner(700);
        ScopedClock useInner(inner);
        EXPECT_EQ(timeGetTime(), 700u);
    }
    EXPECT_EQ(timeGetTime(), 5u);
}

TEST(KernelTime, PeriodsAreCheckedAgainstTheCapabilities) {
    TIMECAPS caps;
    ASSERT_EQ(timeGetDevCaps(&caps, sizeof caps), MMSYSERR_NOERROR);
    EXPECT_EQ(caps.wPeriodMin, 1u);
    EXPECT_GE(caps.wPeriodMax, 1000u);

    struct Case {
        UINT period;
        MMRESULT expected;
    };
    // Both bounds are inclusive. 0 and wPeriodMax + 1 are refused with TIMERR_NOCANDO, while 1 and
    // wPeriodMax are accepted. Each begin is paired with an end of the same period, and the end is
    // expected to give the same result as the begin.
    const Case cases[] = {{0, TIMERR_NOCANDO}, {1, TIMERR_NOERROR}, {10, TIMERR_NOERROR},
                          {caps.wPeriodMax, TIMERR_NOERROR}, {caps.wPeriodMax + 1, TIMERR_NOCANDO}};
    for (const Case& c : cases) {
        EXPECT_EQ(timeBeginPeriod(c.period), c.expected) << c.period;
        EXPECT_EQ(timeEndPeriod(c.period), c.expected) << c.period;
    }
}

TEST(KernelTime, BadCapabilityRequestsAndInjectedFaultsAreRefused) {
    TIMECAPS caps;
    EXPECT_EQ(timeGetDevCaps(nullptr, sizeof caps), MMSYSERR_ERROR);
    // A size one byte short of a TIMECAPS is refused, so callers must pass the full structure
    // size.
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps - 1), MMSYSERR_ERROR);

    ClearFaults();
    InjectFault("timeGetDevCaps");
    InjectFault("timeBeginPeriod");
    EXPECT_EQ(timeGetDevCaps(&caps, sizeof caps), MMSYSERR_ERROR);
    // An injected fault fails only the next call of that name, so the timeBeginPeriod(1) right
    // after it succeeds.
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOCANDO);
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR) << "one failure only";
    ClearFaults();
}

}  // namespace
