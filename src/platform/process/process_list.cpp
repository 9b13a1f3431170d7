/*
 * Builds the real backend's process list from /proc. Each numeric directory becomes one entry,
 * with its parent read from the stat line and its executable name read from the exe link, or from
 * comm when the link cannot be read. The list is then sorted by process id.
 */
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/file/file_path_mapping.h"
#include "platform/process/process_table.h"

namespace platform {
namespace {

// Gives an empty string when the file cannot be opened, for example when the process has already
// exited.
std::string ReadFirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Gives 0 when the stat line is missing or too short.
DWORD ParentOf(const std::string& pid) {
    // The field after the parenthesised command name, which may hold blanks.
    const std::string stat = ReadFirstLine("/proc/" + pid + "/stat");
    // rfind finds the last parenthesis, so a command name that itself contains ')' is skipped
    // whole.
    const auto close = stat.rfind(')');
    if (close == std::string::npos || close + 4 > stat.size()) return 0;
    // In "42 (a b) S 7 ...", the characters after ')' are a space, the state letter and a space,
    // so close + 4 points at "7".
    return static_cast<DWORD>(std::strtoul(stat.c_str() + close + 4, nullptr, 10));
}

std::string ExeFileOf(const std::string& pid) {
    char target[4096];
    // One byte is left free; readlink writes no terminator, and the length is used instead. It
    // fails for processes the user may not inspect.
    const ssize_t length = readlink(("/proc/" + pid + "/exe").c_str(), target, sizeof(target) - 1);
    std::string name;
    if (length > 0) {
        std::string path(target, static_cast<std::size_t>(length));
        // A replaced executable reads "<path> (deleted)"; its name is still its name.
        const std::string deleted = " (deleted)";
        if (path.size() > deleted.size() && path.ends_with(deleted)) path.resize(path.size() - deleted.size());
        // When there is no slash, npos + 1 wraps to 0 and the whole path is kept.
        name = path.substr(path.rfind('/') + 1);
    } else {
        // comm holds the kernel's short name and is empty when the process is gone.
        name = ReadFirstLine("/proc/" + pid + "/comm");
    }
    auto sjis = Utf8ToShiftJis(name);
    // When the name cannot be converted to Shift-JIS, the UTF-8 bytes are kept as they are.
    return sjis ? *sjis : name;
}

}  // namespace

std::vector<ProcessInfo> ListSystemProcesses() {
    std::vector<ProcessInfo> processes;
    DIR* dir = opendir("/proc");
    if (dir == nullptr) return processes;
    while (dirent* entry = readdir(dir)) {
        const std::string pid = entry->d_name;
        // Skips entries such as "self" and "." whose names are not all digits.
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            continue;
        }
        ProcessInfo info;
        info.processId = static_cast<DWORD>(std::strtoul(pid.c_str(), nullptr, 10));
        info.parentProcessId = ParentOf(pid);
        info.exeFile = ExeFileOf(pid);
        processes.push_back(std::move(info));
    }
    closedir(dir);
    // readdir gives no set order, so the list is sorted to make the process ids ascend.
    std::sort(processes.begin(), processes.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.processId < b.processId; });
    return processes;
}

}  // namespace platform
