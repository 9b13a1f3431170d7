/*
 * Wraps an auto-reset platform event that starts unsignalled, together with a signaled_ flag that
 * Set and Reset change under lock_. IsSignaled can therefore still report a Set after a Wait has
 * consumed the event. Wait does not clear the flag.
 */
#include "foundation/thread/sync_event.h"

#include "platform/kernel/event.h"

namespace tobikumoGameSDK3rd {

CSyncEvent::CSyncEvent() : handle_(platform::CreateEventA(nullptr, platform::FALSE, platform::FALSE, nullptr)) {}

CSyncEvent::~CSyncEvent() noexcept(false) {
    if (handle_ != nullptr) platform::CloseHandle(handle_);
}

void CSyncEvent::Set() {
    CScopedLock guard(lock_);
    signaled_ = true;
    platform::SetEvent(handle_);
}

void CSyncEvent::Reset() {
    CScopedLock guard(lock_);
    platform::ResetEvent(handle_);
    signaled_ = false;
}

int CSyncEvent::Wait(platform::DWORD ms) {
    switch (platform::WaitForSingleObject(handle_, ms)) {
        case platform::WAIT_OBJECT_0:
        // An abandoned wait counts as woken, the same as a signal.
        case platform::WAIT_ABANDONED:
            return 0;
        case platform::WAIT_TIMEOUT:
            return 1;
        default:
            // Any other result, such as a failed wait, is reported as 2.
            return 2;
    }
}

bool CSyncEvent::IsSignaled() {
    CScopedLock guard(lock_);
    return signaled_;
}

}  // namespace tobikumoGameSDK3rd
