#pragma once

#include "platform/kernel/kernel_time.h"
#include "platform/win_types.h"

// Millisecond time for the whole SDK: one shared clock, the multimedia timer
// when the platform offers a period finer than 10 ms (begun while any timer
// lives), else the tick count; and on it a stopwatch that can be paused,
// with nesting.
namespace tobikumoGameSDK3rd {

class CTimerClock {
public:
    CTimerClock();
    virtual ~CTimerClock();
    CTimerClock(const CTimerClock&) = delete;
    CTimerClock& operator=(const CTimerClock&) = delete;

    platform::DWORD Now() const;

    bool UseMultimediaTimer = false;
    platform::TIMECAPS Caps;
};

// Holds the shared clock while at least one CTimer lives.
class CTimerClockFactory {
public:
    virtual CTimerClock* Create();
    virtual ~CTimerClockFactory();

    CTimerClock* Clock = nullptr;
    int TimerCount = 0;
};

CTimerClockFactory& GetTimerClockFactory();

class CTimerBase {
public:
    virtual void Reset() = 0;
    virtual platform::DWORD Get() = 0;
    virtual void Set(platform::DWORD t) = 0;
    virtual void Pause() = 0;
    virtual void Restore() = 0;
    virtual ~CTimerBase() = default;
};

class CTimer : public CTimerBase {
public:
    CTimer();
    ~CTimer() override;
    CTimer(const CTimer&) = delete;
    CTimer& operator=(const CTimer&) = delete;

    void Reset() override;
    // Milliseconds since Reset, standing still while paused; unsigned 32-bit
    // arithmetic, so it survives the clock's wrap.
    platform::DWORD Get() override;
    void Set(platform::DWORD t) override;
    void Pause() override;
    // A Restore without a Pause takes the depth below 0; the timer keeps
    // running and the next Pause only brings it back to 0.
    void Restore() override;

    platform::DWORD Start = 0;
    platform::DWORD PausedAt = 0;
    int PauseDepth = 0;

private:
    static platform::DWORD Now();
};

}  // namespace tobikumoGameSDK3rd
