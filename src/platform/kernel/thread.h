#pragma once

#include <cstdint>

#include "platform/kernel/kernel_wait.h"
#include "platform/win_types.h"

// Threads: created with a stack size, waited on as handles (signalled when
// the thread has ended), joined by CloseHandle.
namespace platform {

using ThreadStartRoutine = unsigned (*)(void* argument);

// Starts `start(argument)` at once on a new thread with at least
// `stackSize` bytes of stack (0: the default). Returns the thread handle as
// an integer and the new thread's id in `*threadId`; 0 (and id 0) when the
// thread cannot be made: the injectable "_beginthreadex", or any `flags`
// (suspended creation is not offered). `security` is ignored.
std::uintptr_t _beginthreadex(void* security, unsigned stackSize, ThreadStartRoutine start, void* argument,
                              unsigned flags, unsigned* threadId);

// The calling thread's id: given once per thread from a process-wide
// counter and never given again, so state keyed by the id of an ended thread
// is never taken for a later thread's. Never 0 or 0xFFFFFFFF.
DWORD GetCurrentThreadId();

}  // namespace platform
