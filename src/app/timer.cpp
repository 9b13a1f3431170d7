/*
 * Measures milliseconds for CTimer objects, all of which share one clock. The clock is counted by
 * the CTimer constructor and destructor through a function-static factory: the first timer creates
 * it and the last one deletes it. When the device can tick in under 10 ms, the clock raises the
 * system timer resolution and reads timeGetTime; otherwise it reads GetTickCount. A CTimer gives
 * the time elapsed since Start and supports nested pauses.
 */
#include "app/timer.h"

#include <new>

namespace tobikumoGameSDK3rd {

CTimerClock::CTimerClock() {
    // A device minimum of 1 ms, for example, sets the system timer period to 1 ms for as long as
    // the clock lives.
    if (platform::timeGetDevCaps(&Caps, sizeof(Caps)) == platform::TIMERR_NOERROR && Caps.wPeriodMin < 10) {
        UseMultimediaTimer = true;
        platform::timeBeginPeriod(Caps.wPeriodMin);
    } else {
        Caps.wPeriodMin = 1;
        UseMultimediaTimer = false;
    }
}

CTimerClock::~CTimerClock() {
    // The same period is passed back as was begun, which is what timeEndPeriod requires.
    if (UseMultimediaTimer) platform::timeEndPeriod(Caps.wPeriodMin);
}

platform::DWORD CTimerClock::Now() const {
    return UseMultimediaTimer ? platform::timeGetTime() : platform::GetTickCount();
}

// If allocation fails the clock is null, and CTimer::Now falls back to GetTickCount.
CTimerClock* CTimerClockFactory::Create() { return new (std::nothrow) CTimerClock; }

CTimerClockFactory::~CTimerClockFactory() {
    delete Clock;
    Clock = nullptr;
}

CTimerClockFactory& GetTimerClockFactory() {
    static CTimerClockFactory factory;
    return factory;
}

platform::DWORD CTimer::Now() {
    const CTimerClock* clock = GetTimerClockFactory().Clock;
    return clock != nullptr ? clock->Now() : platform::GetTickCount();
}

CTimer::CTimer() {
    CTimerClockFactory& factory = GetTimerClockFactory();
    if (factory.TimerCount++ == 0) factory.Clock = factory.Create();
    Reset();
}

CTimer::~CTimer() {
    CTimerClockFactory& factory = GetTimerClockFactory();
    if (--factory.TimerCount == 0) {
        delete factory.Clock;
        factory.Clock = nullptr;
    }
}

void CTimer::Reset() {
    Start = Now();
    PauseDepth = 0;
}

// Unsigned subtraction keeps the elapsed time right even across the wrap of the millisecond
// counter.
platform::DWORD CTimer::Get() { return (PauseDepth > 0 ? PausedAt : Now()) - Start; }

// Moves Start so that Get returns t at once, whether or not the timer is paused.
void CTimer::Set(platform::DWORD t) { Start = (PauseDepth > 0 ? PausedAt : Now()) - t; }

void CTimer::Pause() {
    // Only the outermost Pause records the moment; nested pauses only count.
    if (PauseDepth++ == 0) PausedAt = Now();
}

void CTimer::Restore() {
    // When the last pause ends, Start moves forward by the paused time: a 500 ms pause adds 500,
    // so Get picks up where it stopped.
    if (--PauseDepth == 0) Start += Now() - PausedAt;
}

}  // namespace tobikumoGameSDK3rd
