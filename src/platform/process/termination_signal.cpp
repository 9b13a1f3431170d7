/*
 * Records SIGINT and SIGTERM in one atomic flag, which the program polls or takes later.
 */
#include "platform/process/termination_signal.h"

#include <signal.h>

#include <atomic>

namespace platform {

namespace {

// Lock-free, so the handler may touch it.
std::atomic<bool> g_requested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void OnTerminationSignal(int) { g_requested.store(true); }

}  // namespace

void CatchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = OnTerminationSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes system calls that the signal interrupted, so they do not fail with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

bool IsTerminationRequested() { return g_requested.load(); }

// The exchange reads and clears the flag in one step, so a signal that arrives in between is never
// lost.
bool TakeTerminationRequest() { return g_requested.exchange(false); }

}  // namespace platform
