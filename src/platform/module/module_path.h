#pragma once

#include "platform/win_types.h"

// The executable's own module: its path on the virtual drive (C:\...,
// Shift-JIS) and module handles by name.
namespace platform {

// Copies the executable's full path (at most size - 1 bytes and a NUL) and
// returns the bytes copied; 0 for a module other than the executable's
// (null or the instance handle the process started with). The headless
// backend reports the path a test set (platform/process/headless/process_headless.h).
DWORD GetModuleFileNameA(HMODULE module, LPSTR out, DWORD size);

// Null: the executable. "KERNEL32.DLL" (any case): the platform's kernel,
// whose entry points the SDK may look up by name (FindKernelExport).
// Anything else: not loaded, null.
HMODULE GetModuleHandleA(LPCSTR name);

// The executable's instance handle, as the entry point receives it.
HINSTANCE GetExecutableInstance();

// The kernel module's named entry points: "CreateToolhelp32Snapshot",
// "Process32First", "Process32Next"; null for any other name or module.
void* FindKernelExport(HMODULE module, LPCSTR name);

}  // namespace platform
