/*
 * Implements the real clock on CLOCK_MONOTONIC and the process-wide switch between clocks.
 * GetClock answers the installed clock, or a RealClock built on first use while none is installed,
 * and SetClock swaps the atomic pointer.
 */
#include "platform/kernel/clock.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace platform {
namespace {

RealClock& realClock() {
    static RealClock instance;
    return instance;
}

std::atomic<Clock*> g_clock{nullptr};

}  // namespace

std::uint64_t RealClock::NowMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // For example, 5 s and 2,500,000 ns give 5002 ms.
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u + static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
}

void RealClock::SleepMilliseconds(DWORD ms) {
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool RealClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD ms,
                        const std::function<bool()>& ready) {
    // INFINITE gets an untimed wait instead of a wait of 0xFFFFFFFF ms.
    if (ms == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    return cv.wait_for(lock, std::chrono::milliseconds(ms), ready);
}

Clock& GetClock() {
    // The acquire load pairs with SetClock's exchange, so a clock installed before it is seen
    // fully built.
    Clock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? *clock : realClock();
}

Clock* SetClock(Clock* clock) {
    return g_clock.exchange(clock, std::memory_order_acq_rel);
}

}  // namespace platform
