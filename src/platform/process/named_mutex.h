#pragma once

#include "platform/win_types.h"

// Named mutexes shared between processes. A name is a lock file in
// $XDG_RUNTIME_DIR (else /tmp): every open handle holds a shared lock on it,
// so the name exists while any process has it open, and the kernel drops it
// when a process dies. Ownership is a second lock. A file of that name that
// holds anything but a mutex marks a name taken by another kind of object.
//
// A wait on a mutex handle returns at once: ownership is given only by the
// creating call (initialOwner), which is all the SDK asks of it.
//
// Injectable: "CreateMutexA" (null, last error ERROR_ACCESS_DENIED).
namespace platform {

inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_ALREADY_EXISTS = 183;
inline constexpr DWORD ERROR_NOT_OWNER = 288;

// The calling thread's last error, as the mutex calls leave it.
DWORD GetLastError();
void SetLastError(DWORD error);

// Last error: 0 for a new name; ERROR_ALREADY_EXISTS with a handle to the
// existing mutex (not owned, whatever initialOwner says);
// ERROR_INVALID_HANDLE and null when the name belongs to another kind of
// object. Close the handle with CloseHandle.
HANDLE CreateMutexA(void* attributes, BOOL initialOwner, LPCSTR name);

// FALSE (ERROR_NOT_OWNER) when this handle does not own the mutex.
BOOL ReleaseMutex(HANDLE mutex);

}  // namespace platform
