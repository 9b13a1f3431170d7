#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The process list as the toolhelp snapshot shows it. szExeFile holds the
// executable's file name only (Shift-JIS), as the desktop reports it; a
// process whose executable cannot be read is listed under its short name.
// The real backend reads /proc; the headless one a table set by tests.
// Snapshot handles are kernel handles: close them with CloseHandle.
//
// Injectable: "CreateToolhelp32Snapshot" (INVALID_HANDLE_VALUE).
namespace platform {

inline constexpr DWORD TH32CS_SNAPPROCESS = 0x00000002;

struct PROCESSENTRY32 {
    DWORD dwSize = 0;
    DWORD cntUsage = 0;
    DWORD th32ProcessID = 0;
    std::uintptr_t th32DefaultHeapID = 0;
    DWORD th32ModuleID = 0;
    DWORD cntThreads = 0;
    DWORD th32ParentProcessID = 0;
    LONG pcPriClassBase = 0;
    DWORD dwFlags = 0;
    char szExeFile[260] = {};
};

DWORD GetCurrentProcessId();

// INVALID_HANDLE_VALUE unless `flags` asks for processes.
HANDLE CreateToolhelp32Snapshot(DWORD flags, DWORD processId);
// FALSE when the handle is not a snapshot, dwSize is not
// sizeof(PROCESSENTRY32), or the list is at its end.
BOOL Process32First(HANDLE snapshot, PROCESSENTRY32* entry);
BOOL Process32Next(HANDLE snapshot, PROCESSENTRY32* entry);

// The same three calls as entry points of the platform's kernel module, for
// callers that look them up at run time.
using CreateToolhelp32SnapshotProc = HANDLE (*)(DWORD, DWORD);
using Process32Proc = BOOL (*)(HANDLE, PROCESSENTRY32*);

}  // namespace platform
