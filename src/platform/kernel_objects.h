#pragma once

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>

#include "platform/win_types.h"

// Inside the kernel service only: the objects behind event and thread
// handles. All of them share one mutex and one condition variable, which
// makes wait-any a plain predicate over the objects it names.
namespace platform::kernel {

struct KernelObject {
    enum class Kind { Event, Thread };
    explicit KernelObject(Kind k) : kind(k) {}

    const Kind kind;
    bool signalled = false;
    bool manualReset = false;  // events; an ended thread stays signalled

    // Threads.
    pthread_t thread{};
    bool started = false;
};

std::mutex& Lock();
std::condition_variable& Changed();

// Under Lock(): a new handle for `object`; the object by handle, or null.
HANDLE Insert(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> Find(HANDLE handle);
void Erase(HANDLE handle);

}  // namespace platform::kernel
