/*
 * Counts COM initialisations for each thread, so that many wrappers can start and stop COM on the
 * same thread. The count lives in a thread-local map and is changed only under one process-wide
 * lock. The first successful initialise on a thread calls CoInitialize and later ones only raise
 * the count. Each uninitialise lowers it, and the one that brings it to zero calls CoUninitialize.
 */
#include "app/com_initialize.h"

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/thread_local_map.h"
#include "platform/kernel/com_init.h"

namespace tobikumoGameSDK3rd {
namespace {

KTL::thread_local_map<int>& ComCounts() {
    static KTL::thread_local_map<int> counts;
    return counts;
}

CCriticalSection& ComLock() {
    static CCriticalSection lock;
    return lock;
}

}  // namespace

int InitializeComForThread() {
    CScopedLock guard(ComLock());
    KTL::thread_local_map<int>& counts = ComCounts();
    // A thread that already holds a count only counts up: a second call takes it from 1 to 2
    // without calling CoInitialize again.
    if (!counts.is_empty()) {
        int* count = counts.get();
        if (*count != 0) {
            ++*count;
            return 0;
        }
    }
    // The entry is set to 0 before the attempt, so a failed CoInitialize leaves 0 and the next
    // call tries again.
    counts.set(0);
    // Only S_OK is counted as success; any other result, S_FALSE included, is logged and leaves
    // the count at 0.
    if (platform::CoInitialize(nullptr) != platform::S_OK) {
        GetDebugLog().Print("%s", sjis::kCoInitializeFailed);
        return 1;
    }
    *counts.get() = 1;
    return 0;
}

int UninitializeComForThread() {
    CScopedLock guard(ComLock());
    KTL::thread_local_map<int>& counts = ComCounts();
    if (counts.is_empty()) return 1;
    int* count = counts.get();
    // A failed initialise left 0: there is nothing to undo, and going below
    // 0 would make a later initialise skip CoInitialize.
    if (*count <= 0) return 1;
    // From 2 the count goes to 1 and COM stays up; from 1 it goes to 0 and CoUninitialize runs.
    if (--*count == 0) platform::CoUninitialize();
    return 0;
}

}  // namespace tobikumoGameSDK3rd
