#pragma once

#include "platform/kernel/kernel_wait.h"
#include "platform/win_types.h"

// Kernel events, waited on with WaitForSingleObject / WaitForMultipleObjects
// and closed with CloseHandle.
namespace platform {

// An unnamed event; `attributes` is ignored. Named events are not offered
// (null). Null also when the injectable "CreateEventA" fails.
HANDLE CreateEventA(void* attributes, BOOL manualReset, BOOL initialState, LPCSTR name);

// Signal / unsignal; FALSE for a handle that is not an open event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

}  // namespace platform
