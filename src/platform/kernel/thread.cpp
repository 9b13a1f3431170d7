/*
 * Starts threads through pthreads and gives each thread an id from one process-wide counter. The
 * new thread runs the routine, then signals its kernel object under the kernel lock so waiters
 * wake. A thread started elsewhere gets its id on its first GetCurrentThreadId call.
 */
#include "platform/kernel/thread.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>

#include "platform/fault_injection.h"
#include "platform/kernel/kernel_objects.h"

namespace platform {
namespace {

std::atomic<DWORD> g_nextThreadId{1};
// 0 means this thread has no id yet; it is set at thread entry or on first request.
thread_local DWORD t_threadId = 0;

DWORD newThreadId() {
    // 0 and 0xFFFFFFFF mean "no thread" to callers. The counter would only
    // come round after 2^32 threads, which no process lives to start.
    DWORD id;
    do {
        id = g_nextThreadId.fetch_add(1);
    } while (id == 0 || id == 0xFFFFFFFFu);
    return id;
}

struct StartBlock {
    // Holding the object keeps it alive for the final signal even if the handle is closed before
    // the thread ends.
    std::shared_ptr<kernel::KernelObject> object;
    ThreadStartRoutine start;
    void* argument;
    DWORD id;
};

void* threadEntry(void* raw) {
    StartBlock* block = static_cast<StartBlock*>(raw);
    t_threadId = block->id;
    block->start(block->argument);
    {
        std::lock_guard lock(kernel::Lock());
        kernel::Signal(*block->object);
    }
    delete block;
    return nullptr;
}

std::size_t roundedStackSize(unsigned stackSize) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    // With 4096-byte pages, a request of 70000 bytes rounds up to 73728; a request below
    // PTHREAD_STACK_MIN is raised to it first.
    std::size_t size = stackSize < PTHREAD_STACK_MIN ? PTHREAD_STACK_MIN : stackSize;
    return (size + page - 1) / page * page;
}

}  // namespace

std::uintptr_t _beginthreadex(void* /*security*/, unsigned stackSize, ThreadStartRoutine start, void* argument,
                              unsigned flags, unsigned* threadId) {
    if (threadId) *threadId = 0;
    if (ShouldFail("_beginthreadex") || start == nullptr || flags != 0) return 0;

    auto object = std::make_shared<kernel::KernelObject>(kernel::KernelObject::Kind::Thread);
    auto* block = new StartBlock{object, start, argument, newThreadId()};
    // The id is out before the thread runs, so the caller's copy and the
    // thread's own reading never race.
    if (threadId) *threadId = block->id;

    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    if (stackSize != 0) pthread_attr_setstacksize(&attributes, roundedStackSize(stackSize));

    // Insert, pthread_create and setting started all happen under the kernel lock, so neither
    // CloseHandle nor the thread's own Signal can run until started is true or the handle is
    // erased again.
    std::unique_lock lock(kernel::Lock());
    const HANDLE handle = kernel::Insert(object);
    const int failed = pthread_create(&object->thread, &attributes, threadEntry, block);
    pthread_attr_destroy(&attributes);
    if (failed) {
        kernel::Erase(handle);
        lock.unlock();
        delete block;
        if (threadId) *threadId = 0;
        return 0;
    }
    object->started = true;
    return reinterpret_cast<std::uintptr_t>(handle);
}

DWORD GetCurrentThreadId() {
    if (t_threadId == 0) t_threadId = newThreadId();
    return t_threadId;
}

}  // namespace platform
