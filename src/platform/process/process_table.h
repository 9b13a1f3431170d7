#pragma once

#include <string>
#include <vector>

#include "platform/win_types.h"

// Inside the platform layer: the backends' lists of running processes.
namespace platform {

struct ProcessInfo {
    DWORD processId = 0;
    DWORD parentProcessId = 0;
    std::string exeFile;  // file name only, Shift-JIS
};

// /proc, in ascending process id.
std::vector<ProcessInfo> ListSystemProcesses();
// The headless backend's table (platform/process/headless/process_headless.h):
// this process first, then the others a test set.
std::vector<ProcessInfo> ListHeadlessProcesses();

// The executable's path on the virtual drive, as GetModuleFileNameA gives it.
std::string CurrentModulePath();

}  // namespace platform
