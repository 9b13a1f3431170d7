#include "platform/kernel/headless/virtual_clock.h"

#include <thread>

namespace platform {

void VirtualClock::SleepMilliseconds(DWORD ms) {
    now_.fetch_add(ms);
    // Lets the other threads run, as a real sleep would.
    std::this_thread::yield();
}

bool VirtualClock::WaitFor(std::unique_lock<std::mutex>& lock, std::condition_variable& cv, DWORD ms,
                           const std::function<bool()>& ready) {
    if (ready()) return true;
    if (ms == INFINITE) {
        cv.wait(lock, ready);
        return true;
    }
    now_.fetch_add(ms);
    return ready();
}

}  // namespace platform
