/*
 * Keeps the headless backend's process table: a module path and a list of other processes, both
 * set by tests under one mutex. ListHeadlessProcesses puts this process first and then appends a
 * copy of the others.
 */
#include "platform/process/headless/process_headless.h"

#include <mutex>

#include "platform/process/process_snapshot.h"

namespace platform::headless {
namespace {

// Shared by the setters and ListHeadlessProcesses; each access holds `lock`.
struct State {
    std::mutex lock;
    std::string modulePath;
    std::vector<ProcessInfo> others;
};

// Allocated once and never destroyed, so it stays usable even during static destruction.
State& state() {
    static State* instance = new State;
    return *instance;
}

}  // namespace

void SetModulePath(const std::string& windowsPath) {
    std::lock_guard guard(state().lock);
    state().modulePath = windowsPath;
}

std::string ModulePath() {
    std::lock_guard guard(state().lock);
    return state().modulePath;
}

void SetOtherProcesses(std::vector<ProcessInfo> processes) {
    std::lock_guard guard(state().lock);
    state().others = std::move(processes);
}

}  // namespace platform::headless

namespace platform {

std::vector<ProcessInfo> ListHeadlessProcesses() {
    const std::string path = CurrentModulePath();
    ProcessInfo self;
    self.processId = GetCurrentProcessId();
    // Keeps only the text after the last backslash, so "C:\Games\Puzzle\puzzle.exe" gives
    // "puzzle.exe"; a path with no backslash is kept whole.
    self.exeFile = path.substr(path.find_last_of('\\') == std::string::npos ? 0 : path.find_last_of('\\') + 1);
    std::vector<ProcessInfo> processes{self};
    auto& s = headless::state();
    // The lock is taken only for the copy of the others, after this process's own entry has been
    // built.
    std::lock_guard guard(s.lock);
    processes.insert(processes.end(), s.others.begin(), s.others.end());
    return processes;
}

}  // namespace platform
