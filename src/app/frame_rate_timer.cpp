/*
 * Paces a main loop with one CTimer as its clock. WaitFrame records each frame's time in a ring,
 * adds the fixed-point frame length to the schedule and then either sleeps the remaining time or
 * moves BaseTime to absorb the overrun. GetRealFps and GetFreeTimePercent read the two rings, and
 * SetFps clears all the counters.
 */
#include "app/frame_rate_timer.h"

namespace tobikumoGameSDK3rd {

namespace {
// A stall this long is forgotten instead of caught up.
constexpr platform::DWORD kForgetLateness = 250;
}  // namespace

CFrameRateTimer::CFrameRateTimer() { SetFps(60); }

void CFrameRateTimer::SetFps(platform::DWORD fps) {
    Reset();
    ResetWorkTime();
    FrameCount = 0;
    RingIndex = 0;
    Fps = fps;
    if (fps != 0) {
        Fraction = 0;
        // 1000 ms in 16.16 fixed point, divided by the rate: at 30 fps Step is 2184533, that is 33
        // ms plus a fraction of 21845/65536.
        Step = 65536000u / fps;
    }
}

void CFrameRateTimer::Reset() {
    BaseTime = Timer.Get();
    SkipFlag = false;
    SkipsPerSecond = 0;
    SkipCounter = 0;
}

void CFrameRateTimer::WaitFrame() {
    const platform::DWORD now = Timer.Get();
    // SkipsPerSecond is refreshed once every Fps frames, which is roughly once a second.
    if (Fps != 0 && FrameCount % Fps == 0) {
        SkipsPerSecond = SkipCounter;
        SkipCounter = 0;
    }
    FrameTimes[RingIndex % kRingSize] = now;
    // After 64 writes the index falls back to 32, so it never overflows and stays at 32 or more
    // once the ring is full.
    if (++RingIndex == 2 * kRingSize) RingIndex = kRingSize;
    ++FrameCount;
    if (Fps == 0) {
        WorkTimes[RingIndex % kRingSize] = 0;
        return;
    }
    // Only the fraction is carried over: at 30 fps the intervals come out as 33, 33, 33, 34.
    Fraction = Step + (Fraction & 0xFFFF);
    const platform::DWORD interval = Fraction >> 16;
    const platform::DWORD elapsed = now - BaseTime;
    if (elapsed < interval) {
        WorkTime += elapsed;
        WorkTimes[RingIndex % kRingSize] = elapsed;
        SkipFlag = false;
        platform::Sleep(interval - elapsed);
        // The schedule moves by exactly one interval, not to the time of waking, so sleep
        // overshoot does not pile up.
        BaseTime += interval;
        return;
    }
    platform::DWORD late = elapsed - interval;
    // Lateness of 250 ms or more is dropped, and the schedule starts again from now.
    if (late >= kForgetLateness) late = 0;
    // At 60 fps, with an interval of 16 or 17, lateness of about 48 ms or more sets the skip flag.
    SkipFlag = late >= 3 * interval;
    if (SkipFlag) ++SkipCounter;
    // The lateness that is kept shortens the sleep of the frames that follow, so the schedule
    // catches up.
    BaseTime = now - late;
    WorkTimes[RingIndex % kRingSize] = 0;
}

platform::DWORD CFrameRateTimer::GetRealFps() {
    if (RingIndex < 16) return 0;
    if (RingIndex < kRingSize) {
        const platform::DWORD span = FrameTimes[RingIndex - 1] - FrameTimes[RingIndex - 16];
        // Before the ring is full, 16 stamps span 15 frames; a span of 250 ms gives (125 + 15000)
        // / 250 = 60.
        return span == 0 ? 0 : (span / 2 + 15000) / span;
    }
    const platform::DWORD span = FrameTimes[(RingIndex - 1) % kRingSize] - FrameTimes[RingIndex % kRingSize];
    // With a full ring, the slot about to be overwritten is the oldest, so 32 stamps span 31
    // frames, rounded the same way.
    return span == 0 ? 0 : (span / 2 + 31000) / span;
}

int CFrameRateTimer::GetFreeTimePercent() {
    if (RingIndex < 16) return 0;
    platform::DWORD sum = 0;
    for (int i = 0; i < 16; ++i) sum += WorkTimes[i];
    // The sum covers slots 0 to 15 as 16 frames of 1000/Fps ms each: at 60 fps a sum of 80 ms
    // gives 100 - 4800/160 = 70.
    return static_cast<int>(100u - (Fps * sum) / 160u);
}

}  // namespace tobikumoGameSDK3rd
