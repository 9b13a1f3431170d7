#pragma once

#include "app/timer.h"
#include "platform/win_types.h"

// The frame pacer of a main loop: WaitFrame at the end of every frame sleeps
// to the frame's boundary, or, when the frame overran, moves the schedule
// and flags the next frame's drawing to be skipped when it is three or more
// frame lengths late. Frame lengths are kept in 16.16 fixed point, so 30
// frames per second run 33, 33, 33, 34, ... ms.
namespace tobikumoGameSDK3rd {

class CFrameRateTimerBase {
public:
    virtual void SetFps(platform::DWORD fps) = 0;
    virtual platform::DWORD GetFps() = 0;
    virtual platform::DWORD GetRealFps() = 0;
    virtual int GetFreeTimePercent() = 0;
    virtual platform::DWORD GetSkipsPerSecond() = 0;
    virtual void Reset() = 0;
    virtual void WaitFrame() = 0;
    virtual bool ShouldSkipDraw() = 0;
    virtual void ResetWorkTime() = 0;
    virtual platform::DWORD GetWorkTime() = 0;
    virtual void ResetFrameCount() = 0;
    virtual platform::DWORD GetFrameCount() = 0;
    virtual ~CFrameRateTimerBase() = default;
};

class CFrameRateTimer : public CFrameRateTimerBase {
public:
    static constexpr int kRingSize = 32;

    // 60 frames per second.
    CFrameRateTimer();

    void SetFps(platform::DWORD fps) override;
    platform::DWORD GetFps() override { return Fps; }
    platform::DWORD GetRealFps() override;
    int GetFreeTimePercent() override;
    platform::DWORD GetSkipsPerSecond() override { return SkipsPerSecond; }
    void Reset() override;
    void WaitFrame() override;
    bool ShouldSkipDraw() override { return SkipFlag; }
    void ResetWorkTime() override { WorkTime = 0; }
    platform::DWORD GetWorkTime() override { return WorkTime; }
    void ResetFrameCount() override { FrameCount = 0; }
    platform::DWORD GetFrameCount() override { return FrameCount; }

    platform::DWORD Fps = 0;
    platform::DWORD Step = 0;
    platform::DWORD BaseTime = 0;
    platform::DWORD Fraction = 0;
    platform::DWORD WorkTime = 0;
    // The rings start zeroed, so the statistics never read an unwritten entry.
    platform::DWORD FrameTimes[kRingSize] = {};
    platform::DWORD WorkTimes[kRingSize] = {};
    // Ring writes: 0 to 63, then 32 to 63 again, so below 32 means the ring
    // has not been filled yet.
    platform::DWORD RingIndex = 0;
    platform::DWORD FrameCount = 0;
    bool SkipFlag = false;
    platform::DWORD SkipsPerSecond = 0;
    platform::DWORD SkipCounter = 0;
    CTimer Timer;
};

}  // namespace tobikumoGameSDK3rd
