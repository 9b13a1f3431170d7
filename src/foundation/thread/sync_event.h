#pragma once

#include "foundation/thread/critical_section.h"
#include "platform/win_types.h"

// An auto-reset event that also remembers, in a flag, whether it was set
// since its last reset. A wait consumes the event's signal but not the flag,
// so other threads poll the flag, not the event.
namespace tobikumoGameSDK3rd {

class CSyncEventBase {
public:
    virtual void Set() = 0;
    virtual void Reset() = 0;
    virtual int Wait(platform::DWORD ms) = 0;
    virtual platform::HANDLE GetHandle() = 0;
    virtual bool IsSignaled() = 0;
    virtual ~CSyncEventBase() noexcept(false) = default;
};

class CSyncEvent : public CSyncEventBase {
public:
    // A platform event that cannot be made leaves a null handle: every wait
    // then fails (2) and Set only raises the flag.
    CSyncEvent();
    CSyncEvent(const CSyncEvent&) = delete;
    CSyncEvent& operator=(const CSyncEvent&) = delete;
    ~CSyncEvent() noexcept(false) override;

    void Set() override;
    void Reset() override;
    // 0 signalled, 1 time-out, 2 the wait failed. ms 0xFFFFFFFF: no limit.
    int Wait(platform::DWORD ms) override;
    platform::HANDLE GetHandle() override { return handle_; }
    bool IsSignaled() override;

private:
    platform::HANDLE handle_;
    bool signaled_ = false;
    CCriticalSection lock_;
};

}  // namespace tobikumoGameSDK3rd
