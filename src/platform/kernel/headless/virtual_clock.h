#pragma once

#include <atomic>
#include <cstdint>

#include "platform/kernel/clock.h"

// Virtual time for tests: it moves only when a thread sleeps, a timed wait
// runs out, or the test moves it. A timed wait whose condition is not met
// does not block: it moves the time to its deadline and reports the time-out,
// so single-threaded time-outs are instant and exact. Waits without limit
// block as usual, so threads still meet each other through them.
namespace platform {

class VirtualClock final : public Clock {
public:
    // `start` is the first reading; a value near 2^32 tests the wrap of the
    // 32-bit millisecond counters.
    explicit VirtualClock(std::uint64_t start = 0) : now_(start) {}

    std::uint64_t NowMilliseconds() override { return now_.load(); }
    void SleepMilliseconds(DWORD ms) override;
    bool WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD ms,
                 const std::function<bool()>& ready) override;

    void Advance(std::uint64_t ms) { now_.fetch_add(ms); }
    void Set(std::uint64_t now) { now_.store(now); }

private:
    std::atomic<std::uint64_t> now_;
};

}  // namespace platform
