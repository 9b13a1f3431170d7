#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

#include "platform/win_types.h"

// Every time read and every sleep of the SDK goes through one process-wide
// clock, so tests can run in virtual time. The kernel's timed waits go
// through it as well.
namespace platform {

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start, never going back; 64 bits, so
    // the 32-bit values handed to the SDK wrap, this one does not.
    virtual std::uint64_t NowMilliseconds() = 0;

    // Blocks the calling thread for about `ms` milliseconds (0: yield).
    virtual void SleepMilliseconds(DWORD ms) = 0;

    // Waits on `cv` (whose mutex `lock` holds) until `ready` is true or `ms`
    // milliseconds have passed (INFINITE: no limit). Returns `ready()` as
    // last seen, with the lock held. Whoever makes `ready` true notifies `cv`.
    virtual bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD ms,
                         const std::function<bool()>& ready) = 0;
};

// CLOCK_MONOTONIC.
class RealClock final : public Clock {
public:
    std::uint64_t NowMilliseconds() override;
    void SleepMilliseconds(DWORD ms) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD ms,
                 const std::function<bool()>& ready) override;
};

// The clock in use: the real one unless a test or the headless runner has
// installed another.
Clock& GetClock();

// Installs `clock` (nullptr: back to the real clock) and returns the one that
// was installed before. The clock must outlive its use; install it before
// threads that read it start.
Clock* SetClock(Clock* clock);

// Installs a clock for one scope and puts the previous one back.
class ScopedClock {
public:
    explicit ScopedClock(Clock& clock) : previous_(SetClock(&clock)) {}
    ~ScopedClock() { SetClock(previous_); }
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* previous_;
};

}  // namespace platform
