#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "platform/win_types.h"

// The recursive lock the SDK embeds in its objects. Between Initialize and
// Delete it may be entered any number of times by its owner.
namespace platform {

struct CRITICAL_SECTION {
    std::optional<std::recursive_mutex> lock;
    std::atomic<DWORD> owner{0};  // thread id of the holder, 0 when free
    LONG recursion = 0;            // touched by the holder only
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
// A Leave by a thread that does not hold the section is ignored: unlocking a
// mutex one does not own would be undefined.
void LeaveCriticalSection(CRITICAL_SECTION* section);

}  // namespace platform
