#pragma once

#include "platform/kernel/clock.h"
#include "platform/win_types.h"

// Waiting on kernel handles (events and threads) and closing them. A handle
// is a number from a table, never reused, so a stale or made-up handle is
// refused with an error instead of touching freed memory.
namespace platform {

inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080u;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

// WAIT_OBJECT_0 once the object is signalled (an auto-reset event loses its
// signal to this wait), WAIT_TIMEOUT after `ms` (INFINITE: never), WAIT_FAILED
// for a bad handle. Injectable: "WaitForSingleObject".
DWORD WaitForSingleObject(HANDLE handle, DWORD ms);

// Wait-any only (`waitAll` TRUE is refused with WAIT_FAILED): WAIT_OBJECT_0 +
// the lowest index that is signalled; only that object is consumed. Refused:
// no handles, more than MAXIMUM_WAIT_OBJECTS, a bad handle. Injectable:
// "WaitForMultipleObjects".
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL waitAll, DWORD ms);

// Closes an event or thread handle; a waiter that still uses it keeps the
// object alive until it returns. Closing a thread that has ended joins it;
// closing a running one lets it run on, detached. FALSE for a bad handle.
BOOL CloseHandle(HANDLE handle);

}  // namespace platform
