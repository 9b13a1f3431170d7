/*
 * Implements critical sections on a mutex held in an optional, plus an owner thread id and a
 * recursion count. Each Enter takes the mutex once and each Leave gives it back once, and the
 * count lets a delete by the owner give back every take.
 */
#include "platform/kernel/kernel_critical_section.h"

#include "platform/kernel/thread.h"

namespace platform {

void InitializeCriticalSection(CRITICAL_SECTION* section) {
    section->lock.emplace();
    section->owner.store(0);
    section->recursion = 0;
}

void DeleteCriticalSection(CRITICAL_SECTION* section) {
    // A section deleted while held is released first; destroying a locked
    // mutex would be undefined.
    if (section->owner.load() == GetCurrentThreadId()) {
        while (section->recursion > 0) {
            --section->recursion;
            section->lock->unlock();
        }
        section->owner.store(0);
    }
    section->lock.reset();
}

void EnterCriticalSection(CRITICAL_SECTION* section) {
    section->lock->lock();
    // The owner is recorded only after the mutex is held.
    section->owner.store(GetCurrentThreadId());
    ++section->recursion;
}

void LeaveCriticalSection(CRITICAL_SECTION* section) {
    // A Leave from a thread that is not the owner, or with nothing held, does nothing.
    if (section->owner.load() != GetCurrentThreadId() || section->recursion == 0) return;
    if (--section->recursion == 0) section->owner.store(0);
    section->lock->unlock();
}

}  // namespace platform
