#pragma once

#include <list>

#include "app/timer.h"
#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"

// Timed callbacks of one application thread, run by Tick (once per validity
// test of the main loop). An entry runs when its due time has come, as
// often as it takes to catch up, and is dropped when its repeat count runs
// out or it was killed. No lock: the list belongs to one thread.
namespace tobikumoGameSDK3rd {

struct CTimerEntry {
    void* Key = nullptr;
    platform::DWORD DueTime = 0;
    platform::DWORD Interval = 0;
    int RepeatCount = 0;  // runs still to go; 0: without end
    KTL::counted_ptr<KTL::function_callback> Callback;
    bool Killed = false;
};

class CTimerCallbackListBase {
public:
    virtual void Add(void* key, platform::DWORD delay, platform::DWORD interval, int repeatCount,
                     const KTL::counted_ptr<KTL::function_callback>& callback) = 0;
    virtual void Kill(void* key) = 0;
    virtual void Tick() = 0;
    virtual void SetTimer(const KTL::counted_ptr<CTimer>& timer) = 0;
    virtual ~CTimerCallbackListBase() = default;
};

class CTimerCallbackList : public CTimerCallbackListBase {
public:
    CTimerCallbackList();

    void Add(void* key, platform::DWORD delay, platform::DWORD interval, int repeatCount,
             const KTL::counted_ptr<KTL::function_callback>& callback) override;
    // Marks every entry of the key; they go at the next Tick without running.
    void Kill(void* key) override;
    // An endless entry with interval 0 runs once per Tick: catching it up
    // would never end.
    void Tick() override;
    void SetTimer(const KTL::counted_ptr<CTimer>& timer) override;
    KTL::counted_ptr<CTimer> GetTimer() const { return Timer; }

    std::list<KTL::counted_ptr<CTimerEntry>> Entries;
    KTL::counted_ptr<CTimer> Timer;
};

}  // namespace tobikumoGameSDK3rd
