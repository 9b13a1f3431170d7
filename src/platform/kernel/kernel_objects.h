#pragma once

#include <pthread.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/win_types.h"

// Inside the kernel service only: the objects behind event and thread
// handles. All of them share one mutex, which makes wait-any a plain
// predicate over the objects it names; each waiting call has its own
// condition variable, so a signal wakes only the calls that wait for it.
namespace platform::kernel {

// One waiting call, listed with every object it waits for.
struct Waiter {
    std::condition_variable wake;
};

struct KernelObject {
    enum class Kind { Event, Thread };
    explicit KernelObject(Kind k) : kind(k) {}

    const Kind kind;
    bool signalled = false;
    bool manualReset = false;  // events; an ended thread stays signalled
    std::vector<Waiter*> waiters;

    // Threads.
    pthread_t thread{};
    bool started = false;
};

std::mutex& Lock();

// Under Lock(): signals the object and wakes the calls waiting for it.
void Signal(KernelObject& object);

// Under Lock(): a new handle for `object`; the object by handle, or null.
HANDLE Insert(std::shared_ptr<KernelObject> object);
std::shared_ptr<KernelObject> Find(HANDLE handle);
void Erase(HANDLE handle);

}  // namespace platform::kernel
