/*
 * Answers module queries for the executable itself and for a built-in kernel module with a fixed
 * handle, whose three toolhelp entry points FindKernelExport returns by name. The executable's
 * path is the one a headless test set. Failing that, it is /proc/self/exe converted to a Windows
 * path, computed once and cached.
 */
#include "platform/module/module_path.h"

#include <unistd.h>

#include <cstring>
#include <string>
#include <strings.h>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_path_mapping.h"
#include "platform/process/headless/process_headless.h"
#include "platform/process/process_snapshot.h"
#include "platform/process/process_table.h"

namespace platform {
namespace {

HMODULE KernelModule() { return reinterpret_cast<HMODULE>(static_cast<std::uintptr_t>(0x7FF00000)); }

std::string SystemModulePath() {
    char target[4096];
    // readlink writes no NUL and may cut the path short, so one byte is held back and the returned
    // length bounds the string. A failed read, or a path with no Windows form, gives an empty
    // path.
    const ssize_t length = readlink("/proc/self/exe", target, sizeof(target) - 1);
    if (length <= 0) return {};
    auto windows = LinuxToWindowsPath(std::string(target, static_cast<std::size_t>(length)));
    return windows ? *windows : std::string();
}

}  // namespace

HINSTANCE GetExecutableInstance() { return reinterpret_cast<HINSTANCE>(static_cast<std::uintptr_t>(0x00400000)); }

std::string CurrentModulePath() {
    if (CurrentBackend() == BackendKind::Headless) {
        std::string path = headless::ModulePath();
        if (!path.empty()) return path;
    }
    // Computed on the first call that gets this far and kept for the life of the process.
    static const std::string system = SystemModulePath();
    return system;
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR out, DWORD size) {
    if (module != nullptr && module != GetExecutableInstance()) return 0;
    if (out == nullptr || size == 0) return 0;
    if (ShouldFail("GetModuleFileNameA")) return 0;
    const std::string path = CurrentModulePath();
    // Cut to the buffer, as the Win32 call does.
    const DWORD length = static_cast<DWORD>(std::min<std::size_t>(path.size(), size - 1));
    std::memcpy(out, path.data(), length);
    out[length] = '\0';
    return length;
}

HMODULE GetModuleHandleA(LPCSTR name) {
    if (name == nullptr) return GetExecutableInstance();
    // Compared without regard to case; only these two spellings match.
    if (strcasecmp(name, "KERNEL32.DLL") == 0 || strcasecmp(name, "KERNEL32") == 0) return KernelModule();
    return nullptr;
}

void* FindKernelExport(HMODULE module, LPCSTR name) {
    if (module != KernelModule() || name == nullptr) return nullptr;
    // Names here are compared case-sensitively, unlike in GetModuleHandleA.
    if (std::strcmp(name, "CreateToolhelp32Snapshot") == 0) {
        return reinterpret_cast<void*>(&CreateToolhelp32Snapshot);
    }
    if (std::strcmp(name, "Process32First") == 0) return reinterpret_cast<void*>(&Process32First);
    if (std::strcmp(name, "Process32Next") == 0) return reinterpret_cast<void*>(&Process32Next);
    return nullptr;
}

}  // namespace platform
