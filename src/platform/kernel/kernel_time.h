#pragma once

#include "platform/win_types.h"

// The time calls of the SDK. All of them read or wait on the installed clock
// (platform/kernel/clock.h), so they follow virtual time in tests.
namespace platform {

inline constexpr MMRESULT TIMERR_NOERROR = 0;
inline constexpr MMRESULT TIMERR_NOCANDO = 97;

struct TIMECAPS {
    UINT wPeriodMin = 0;  // finest timer period, milliseconds
    UINT wPeriodMax = 0;  // coarsest timer period, milliseconds
};

// Milliseconds of the clock, wrapping at 32 bits (about every 49.7 days).
DWORD timeGetTime();
DWORD GetTickCount();

// Sleeps `ms` milliseconds on the clock; 0 only yields.
void Sleep(DWORD ms);

// Our clock always has millisecond resolution: the calls only check the
// period against the capabilities. Injectable: "timeBeginPeriod",
// "timeGetDevCaps".
MMRESULT timeBeginPeriod(UINT period);
MMRESULT timeEndPeriod(UINT period);
// MMSYSERR_ERROR for a null pointer or a size other than sizeof(TIMECAPS).
MMRESULT timeGetDevCaps(TIMECAPS* caps, UINT size);

}  // namespace platform
