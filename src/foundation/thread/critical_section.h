#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/kernel_critical_section.h"
#include "platform/win_types.h"

// The SDK's lock: a recursive critical section that knows its owner and its
// depth, so unbalanced use is reported instead of corrupting the lock.
namespace tobikumoGameSDK3rd {

class CLockBase {
public:
    // The new depth of the calling thread's hold.
    virtual int Enter() = 0;
    virtual void Leave() = 0;
    virtual bool IsLockedByCurrentThread() = 0;
    // A lock destroyed while held reports it by throwing.
    virtual ~CLockBase() noexcept(false) = default;
};

class CCriticalSection : public CLockBase {
public:
    static constexpr platform::DWORD kNoOwner = 0xFFFFFFFFu;

    CCriticalSection();
    CCriticalSection(const CCriticalSection&) = delete;
    CCriticalSection& operator=(const CCriticalSection&) = delete;
    // Throws CRuntimeException when still entered, after the platform lock
    // is gone.
    ~CCriticalSection() noexcept(false) override;

    int Enter() override;
    // Throws CRuntimeException when the calling thread does not hold the
    // section; the section is then left untouched.
    void Leave() override;
    bool IsLockedByCurrentThread() override;

    // The owner's recursion depth; 0 when free (exact for the owner).
    std::int32_t GetEnterCount() const { return enterCount_; }
    platform::DWORD GetOwnerThreadId() const { return owner_.load(); }

private:
    platform::CRITICAL_SECTION section_;
    std::atomic<platform::DWORD> owner_{kNoOwner};  // read by any thread, written by the holder
    std::int32_t enterCount_ = 0;                    // touched by the holder only
};

// Scope guard for every locked region. It counts its own entries, so a
// region can give the lock up around a blocking wait (Leave, wait, Enter);
// the destructor leaves as often as the guard still holds it.
class CScopedLock {
public:
    explicit CScopedLock(CLockBase& lock);
    explicit CScopedLock(CLockBase* lock);
    ~CScopedLock();
    CScopedLock(const CScopedLock&) = delete;
    CScopedLock& operator=(const CScopedLock&) = delete;

    void Enter();
    // Gives up one level taken by this guard; nothing when it holds none.
    void Leave();

private:
    CLockBase* lock_;
    std::int32_t count_ = 0;
};

}  // namespace tobikumoGameSDK3rd
