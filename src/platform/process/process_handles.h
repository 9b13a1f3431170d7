#pragma once

#include <functional>

#include "platform/win_types.h"

// Inside the platform layer: kernel handles for objects that other services
// keep (process snapshots, named mutexes), so that the one CloseHandle of the
// kernel closes them too. `onClose` runs once, when the handle is closed and
// no wait uses it any more. A wait on such a handle returns at once.
namespace platform {

HANDLE InsertExtensionHandle(std::function<void(HANDLE)> onClose);

}  // namespace platform
