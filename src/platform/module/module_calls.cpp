#include <dlfcn.h>

#include <map>
#include <memory>
#include <mutex>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_store.h"
#include "platform/module/headless/module_fake_library.h"
#include "platform/module/module_api.h"
#include "platform/module/module_path.h"

namespace platform {
namespace {

// One loaded library, whichever backend loaded it; its address is the
// HMODULE the SDK sees.
struct ModuleRecord {
    void* library = nullptr;  // dlopen handle, or the fake module's token
    bool fake = false;
    int references = 0;
};

struct ModuleTable {
    std::mutex lock;
    std::map<void*, std::unique_ptr<ModuleRecord>> byLibrary;
};

ModuleTable& Modules() {
    static ModuleTable table;
    return table;
}

ModuleRecord* Find(HMODULE module) {
    for (auto& entry : Modules().byLibrary) {
        if (reinterpret_cast<HMODULE>(entry.second.get()) == module) return entry.second.get();
    }
    return nullptr;
}

}  // namespace

HMODULE LoadLibraryA(LPCSTR fileName) {
    if (ShouldFail("LoadLibraryA")) return nullptr;
    if (!fileName || !*fileName) return nullptr;
    std::optional<std::string> path = ToStoredPath(fileName, true);
    bool fake = CurrentBackend() == BackendKind::Headless;
    void* library = nullptr;
    if (fake) {
        if (path) library = LoadFakeModule(*path);
    } else if (path && ActiveFileStore().Kind(*path) == EntryKind::File) {
        library = ::dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    } else if (std::string(fileName).find_first_of("\\/:") == std::string::npos) {
        // A bare name that is not in the current directory goes to the
        // system's own search, as a system library's name does on Windows.
        library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    }
    if (!library) return nullptr;
    ModuleTable& table = Modules();
    std::lock_guard guard(table.lock);
    auto& record = table.byLibrary[library];
    if (!record) {
        record = std::make_unique<ModuleRecord>();
        record->library = library;
        record->fake = fake;
    } else if (!fake) {
        ::dlclose(library);  // dlopen counted this load too; the record counts for both
    }
    ++record->references;
    return reinterpret_cast<HMODULE>(record.get());
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
    if (ShouldFail("GetProcAddress")) return nullptr;
    if (!procName) return nullptr;
    // The kernel module is the platform's own; its entry points are ours.
    if (void* kernelExport = FindKernelExport(module, procName)) return reinterpret_cast<FARPROC>(kernelExport);
    ModuleTable& table = Modules();
    std::lock_guard guard(table.lock);
    ModuleRecord* record = Find(module);
    if (!record) return nullptr;
    if (record->fake) return FindFakeExport(record->library, procName);
    return reinterpret_cast<FARPROC>(::dlsym(record->library, procName));
}

BOOL FreeLibrary(HMODULE module) {
    if (ShouldFail("FreeLibrary")) return FALSE;
    ModuleTable& table = Modules();
    std::unique_lock guard(table.lock);
    ModuleRecord* record = Find(module);
    if (!record) return FALSE;
    bool ok = true;
    if (record->fake) FreeFakeModule(record->library);
    if (--record->references == 0) {
        void* library = record->library;
        bool fake = record->fake;
        table.byLibrary.erase(library);
        if (!fake) ok = ::dlclose(library) == 0;
    }
    return ok ? TRUE : FALSE;
}

}  // namespace platform
