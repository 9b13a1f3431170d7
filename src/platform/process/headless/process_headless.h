#pragma once

#include <string>
#include <vector>

#include "platform/process/process_table.h"

// The headless backend's processes: this one, under a module path a test
// chooses, and a table of others for the process snapshot.
namespace platform::headless {

// "C:\Games\Puzzle\puzzle.exe" style; empty: the real executable's path.
void SetModulePath(const std::string& windowsPath);
std::string ModulePath();

// Listed after this process, in this order.
void SetOtherProcesses(std::vector<ProcessInfo> processes);

}  // namespace platform::headless
