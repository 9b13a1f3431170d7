#include "platform/kernel/kernel_wait.h"

#include <unordered_map>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/kernel/kernel_objects.h"

namespace platform {
namespace kernel {
namespace {

struct HandleTable {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, std::shared_ptr<KernelObject>> objects;
    // Steps of 4 keep the values clear of 0 and of INVALID_HANDLE_VALUE; at
    // 64 bits the counter never comes round again.
    std::uintptr_t next = 0x1000;
};

HandleTable& table() {
    static HandleTable* instance = new HandleTable;  // outlives static destruction: threads may still end then
    return *instance;
}

}  // namespace

std::mutex& Lock() { return table().lock; }

void Signal(KernelObject& object) {
    object.signalled = true;
    for (Waiter* waiter : object.waiters) waiter->wake.notify_one();
}

HANDLE Insert(std::shared_ptr<KernelObject> object) {
    HandleTable& t = table();
    const std::uintptr_t value = t.next;
    t.next += 4;
    t.objects.emplace(value, std::move(object));
    return reinterpret_cast<HANDLE>(value);
}

std::shared_ptr<KernelObject> Find(HANDLE handle) {
    HandleTable& t = table();
    auto it = t.objects.find(reinterpret_cast<std::uintptr_t>(handle));
    return it == t.objects.end() ? nullptr : it->second;
}

void Erase(HANDLE handle) { table().objects.erase(reinterpret_cast<std::uintptr_t>(handle)); }

}  // namespace kernel

namespace {

DWORD waitAny(DWORD count, const HANDLE* handles, DWORD ms) {
    std::unique_lock lock(kernel::Lock());
    // The references keep every object alive through the wait, even if
    // another thread closes its handle meanwhile.
    std::vector<std::shared_ptr<kernel::KernelObject>> objects;
    objects.reserve(count);
    for (DWORD i = 0; i < count; ++i) {
        auto object = kernel::Find(handles[i]);
        if (!object) return WAIT_FAILED;
        objects.push_back(std::move(object));
    }
    auto firstSignalled = [&]() -> DWORD {
        for (DWORD i = 0; i < count; ++i) {
            if (objects[i]->signalled) return i;
        }
        return count;
    };
    kernel::Waiter self;
    for (auto& object : objects) object->waiters.push_back(&self);
    const bool ready = GetClock().WaitFor(lock, self.wake, ms, [&] { return firstSignalled() < count; });
    for (auto& object : objects) std::erase(object->waiters, &self);
    if (!ready) return WAIT_TIMEOUT;
    const DWORD index = firstSignalled();
    kernel::KernelObject& object = *objects[index];
    if (object.kind == kernel::KernelObject::Kind::Event && !object.manualReset) object.signalled = false;
    return WAIT_OBJECT_0 + index;
}

}  // namespace

DWORD WaitForSingleObject(HANDLE handle, DWORD ms) {
    if (ShouldFail("WaitForSingleObject")) return WAIT_FAILED;
    return waitAny(1, &handle, ms);
}

DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms) {
    if (ShouldFail("WaitForMultipleObjects")) return WAIT_FAILED;
    if (handles == nullptr || count == 0 || count > MAXIMUM_WAIT_OBJECTS || waitAll) return WAIT_FAILED;
    return waitAny(count, handles, ms);
}

BOOL CloseHandle(HANDLE handle) {
    if (IsFileHandle(handle)) return CloseFileHandle(handle);
    std::shared_ptr<kernel::KernelObject> object;
    bool join = false;
    {
        std::lock_guard lock(kernel::Lock());
        object = kernel::Find(handle);
        if (!object) return FALSE;
        kernel::Erase(handle);
        if (object->kind == kernel::KernelObject::Kind::Thread && object->started) {
            join = object->signalled;
            object->started = false;  // joined or detached exactly once
            if (!join) pthread_detach(object->thread);
        }
    }
    // An ended thread has only its last instructions left: joining it here
    // is short and frees its stack at once.
    if (join) pthread_join(object->thread, nullptr);
    return TRUE;
}

}  // namespace platform
