#pragma once

#include <atomic>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/monitor_lock.h"
#include "foundation/thread/sync_event.h"
#include "foundation/thread/thread_local_map.h"
#include "platform/win_types.h"

// The SDK's thread: owns one platform thread at a time and runs a body on
// it, with a cooperative stop (the body polls IsValid), an interrupt that
// breaks Sleep and monitor waits with CInterruptedException, and a
// stop-and-wait that joins the thread. Times are milliseconds; 0xFFFFFFFF
// waits without limit.
namespace tobikumoGameSDK3rd {

class CThreadBase {
public:
    virtual int CreateThreadWithCallback(const KTL::counted_ptr<KTL::function_callback>& callback) = 0;
    virtual int CreateThread() = 0;
    virtual void SetCallback(const KTL::counted_ptr<KTL::function_callback>& callback) = 0;
    virtual int StopAndWait() = 0;
    virtual int RunOnCurrentThread() = 0;
    virtual bool IsStarted() = 0;
    virtual bool IsValid() = 0;
    virtual void RequestStop() = 0;
    virtual platform::DWORD GetThreadId() = 0;
    virtual int Wait(platform::DWORD ms) = 0;
    virtual bool Sleep(platform::DWORD ms) = 0;
    virtual void Notify() = 0;
    virtual void NotifyAll() = 0;
    virtual void Interrupt() = 0;
    virtual bool IsInterrupted() = 0;
    virtual bool ClearInterrupted() = 0;
    virtual ~CThreadBase() noexcept(false) = default;
    virtual CSyncEvent& GetInterruptEvent() = 0;
};

class CThreadObject : public CThreadBase {
public:
    static constexpr platform::DWORD kNoThread = 0xFFFFFFFFu;

    CThreadObject() = default;
    CThreadObject(const CThreadObject&) = delete;
    CThreadObject& operator=(const CThreadObject&) = delete;
    // Stops and joins the thread (only requests the stop when run on the
    // object's own thread).
    ~CThreadObject() noexcept(false) override;

    // Runs `callback` instead of ThreadProc on the next start.
    int CreateThreadWithCallback(const KTL::counted_ptr<KTL::function_callback>& callback) override;
    // Joins a previous run, then starts a new thread and returns once it has
    // registered and acknowledged its start: 0, 2 if that wait failed, -1 if
    // the platform refused the thread.
    int CreateThread() override;
    void SetCallback(const KTL::counted_ptr<KTL::function_callback>& callback) override;
    // 0 joined or nothing to join, 1 the wait for the thread failed, 2 called
    // on the object's own thread (only the stop was requested).
    int StopAndWait() override;
    int RunOnCurrentThread() override;
    bool IsStarted() override;
    bool IsValid() override;
    void RequestStop() override;
    platform::DWORD GetThreadId() override { return threadId_.load(); }
    int Wait(platform::DWORD ms) override;
    // true when a stop request ended the sleep, false when the time ran out.
    bool Sleep(platform::DWORD ms) override;
    void Notify() override;
    void NotifyAll() override;
    void Interrupt() override;
    bool IsInterrupted() override;
    bool ClearInterrupted() override;
    CSyncEvent& GetInterruptEvent() override { return interruptEvent_; }

    virtual void ThreadProc() {}
    platform::HANDLE GetHandle() { return handle_.load(); }

private:
    static unsigned ThreadMain(void* argument);
    void ResetEvents();

    std::atomic<platform::HANDLE> handle_{nullptr};
    std::atomic<platform::DWORD> threadId_{kNoThread};
    CSyncEvent stopEvent_;
    CSyncEvent runningEvent_;
    CSyncEvent interruptEvent_;
    CSyncEvent startEvent_;
    CCriticalSection objectLock_;
    KTL::counted_ptr<KTL::function_callback> callback_;
    CMonitorLock monitor_;
    bool joinable_ = false;
    platform::DWORD stackSize_ = 0;
};

// The current-thread store: each thread's thread object (null for the
// process's first thread once the start-up object has entered it).
KTL::thread_local_map<CThreadObject*>& GetCurrentThreadStore();

}  // namespace tobikumoGameSDK3rd
