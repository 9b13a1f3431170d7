/*
 * Creates kernel event objects and sets or clears their signal. Every change happens under the
 * kernel objects' global lock: setting goes through kernel::Signal, and clearing just drops the
 * flag.
 */
#include "platform/kernel/event.h"

#include "platform/fault_injection.h"
#include "platform/kernel/kernel_objects.h"

namespace platform {
namespace {

BOOL setSignal(HANDLE handle, bool signalled) {
    std::lock_guard lock(kernel::Lock());
    auto object = kernel::Find(handle);
    // A handle that Find does not know, or one that belongs to an object of another kind, answers
    // FALSE.
    if (!object || object->kind != kernel::KernelObject::Kind::Event) return FALSE;
    if (signalled) {
        kernel::Signal(*object);
    } else {
        object->signalled = false;
    }
    return TRUE;
}

}  // namespace

HANDLE CreateEventA(void* /*attributes*/, BOOL manualReset, BOOL initialState, LPCSTR name) {
    if (ShouldFail("CreateEventA")) return nullptr;
    if (name != nullptr) return nullptr;
    // The object is built before the lock is taken, so only the insertion runs under the lock.
    auto event = std::make_shared<kernel::KernelObject>(kernel::KernelObject::Kind::Event);
    event->manualReset = manualReset != FALSE;
    event->signalled = initialState != FALSE;
    std::lock_guard lock(kernel::Lock());
    return kernel::Insert(std::move(event));
}

BOOL SetEvent(HANDLE event) { return setSignal(event, true); }

BOOL ResetEvent(HANDLE event) { return setSignal(event, false); }

}  // namespace platform
