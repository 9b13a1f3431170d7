#include "platform/process/process_handles.h"

#include "platform/kernel/kernel_objects.h"

namespace platform {

HANDLE InsertExtensionHandle(std::function<void(HANDLE)> onClose) {
    // A manual-reset event that stays signalled stands in the kernel's table;
    // its deleter is the close of the service's own object.
    auto handleSlot = std::make_shared<HANDLE>(nullptr);
    std::shared_ptr<kernel::KernelObject> object(
        new kernel::KernelObject(kernel::KernelObject::Kind::Event),
        [handleSlot, onClose = std::move(onClose)](kernel::KernelObject* p) {
            delete p;
            onClose(*handleSlot);
        });
    object->manualReset = true;
    object->signalled = true;
    std::lock_guard lock(kernel::Lock());
    *handleSlot = kernel::Insert(std::move(object));
    return *handleSlot;
}

}  // namespace platform
