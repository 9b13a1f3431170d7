/*
 * Maps the SDK time calls onto the installed clock, cut to 32 bits of milliseconds, and answers
 * the timer-period calls with a range check against fixed limits.
 */
#include "platform/kernel/kernel_time.h"

#include "platform/fault_injection.h"
#include "platform/kernel/clock.h"

namespace platform {
namespace {

constexpr UINT kPeriodMin = 1;
constexpr UINT kPeriodMax = 1000000;

}  // namespace

DWORD timeGetTime() { return static_cast<DWORD>(GetClock().NowMilliseconds()); }

DWORD GetTickCount() { return static_cast<DWORD>(GetClock().NowMilliseconds()); }

void Sleep(DWORD ms) { GetClock().SleepMilliseconds(ms); }

MMRESULT timeBeginPeriod(UINT period) {
    if (ShouldFail("timeBeginPeriod")) return TIMERR_NOCANDO;
    // A period of 0 or above 1,000,000 is refused; nothing is stored, so begin and end calls need
    // not pair.
    return period < kPeriodMin || period > kPeriodMax ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeEndPeriod(UINT period) {
    return period < kPeriodMin || period > kPeriodMax ? TIMERR_NOCANDO : TIMERR_NOERROR;
}

MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size) {
    if (ShouldFail("timeGetDevCaps")) return MMSYSERR_ERROR;
    // The size must match exactly, so a larger struct is refused too.
    if (caps == nullptr || size != sizeof(TIMECAPS)) return MMSYSERR_ERROR;
    caps->wPeriodMin = kPeriodMin;
    caps->wPeriodMax = kPeriodMax;
    return MMSYSERR_NOERROR;
}

}  // namespace platform
