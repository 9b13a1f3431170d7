#pragma once

#include "platform/win_types.h"

// COM start and stop per thread. Each thread keeps a count: the first
// CoInitialize answers S_OK, later ones S_FALSE; every successful one needs
// a CoUninitialize.
//
// Injectable: "CoInitialize" (E_FAIL, nothing counted).
namespace platform {

HRESULT CoInitialize(void* reserved);
void CoUninitialize();

// The calling thread's count, for tests.
int ComInitializeCount();

}  // namespace platform
