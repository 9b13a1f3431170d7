/*
 * Keeps a process-wide registry of fake modules, keyed by normalised, lower-cased path, each
 * holding its exports and its load and free counts. Tests fill it with RegisterFakeModule. The
 * module calls then turn a path into a token with LoadFakeModule and pass that token to
 * FindFakeExport and FreeFakeModule. One mutex guards the registry and every module in it.
 */
#include "platform/module/headless/module_fake_library.h"

#include <memory>
#include <mutex>
#include <vector>

#include "platform/file/file_path_mapping.h"
#include "platform/file/headless/file_memory_system.h"

namespace platform {
namespace {

struct FakeModule {
    std::map<std::string, FARPROC> exports;
    headless::FakeModuleCounts counts;
};

struct FakeModules {
    std::mutex lock;
    std::map<std::string, std::unique_ptr<FakeModule>> modules;
    // Forgotten modules stay alive: a handle the SDK still holds may point
    // at one.
    std::vector<std::unique_ptr<FakeModule>> retired;
};

FakeModules& Modules() {
    static FakeModules modules;
    return modules;
}

// Fake modules are found without regard to letter case, like the files.
std::string Key(const std::string& path) {
    // Relative paths are joined to the current directory before normalising, so "a.dll" and its
    // absolute form share one key.
    std::string key =
        NormalizeLinuxPath(!path.empty() && path[0] == '/' ? path : headless::CurrentDirectory() + "/" + path);
    for (char& c : key) {
        // Only ASCII letters are folded; all other bytes are kept as they are.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return key;
}

}  // namespace

void* LoadFakeModule(const std::string& path) {
    FakeModules& m = Modules();
    std::lock_guard guard(m.lock);
    auto it = m.modules.find(Key(path));
    if (it == m.modules.end()) return nullptr;
    // The token is the module object itself. It stays valid after ResetFakeModules, because the
    // object is moved to retired rather than destroyed.
    ++it->second->counts.loads;
    return it->second.get();
}

FARPROC FindFakeExport(void* token, const std::string& name) {
    FakeModules& m = Modules();
    std::lock_guard guard(m.lock);
    // The lock is taken here too because RegisterFakeModule may be replacing this module's exports
    // at the same time.
    auto* module = static_cast<FakeModule*>(token);
    auto it = module->exports.find(name);
    return it == module->exports.end() ? nullptr : it->second;
}

void FreeFakeModule(void* token) {
    FakeModules& m = Modules();
    std::lock_guard guard(m.lock);
    ++static_cast<FakeModule*>(token)->counts.frees;
}

}  // namespace platform

namespace platform::headless {

void RegisterFakeModule(const std::string& path, std::map<std::string, FARPROC> exports) {
    FakeModules& m = Modules();
    std::string absolute = Key(path);
    std::lock_guard guard(m.lock);
    auto& module = m.modules[absolute];
    // Registering an existing path again replaces its exports but keeps the same object, its
    // counts and any tokens already handed out.
    if (!module) module = std::make_unique<FakeModule>();
    module->exports = std::move(exports);
}

FakeModuleCounts GetFakeModuleCounts(const std::string& path) {
    FakeModules& m = Modules();
    std::string absolute = Key(path);
    std::lock_guard guard(m.lock);
    auto it = m.modules.find(absolute);
    return it == m.modules.end() ? FakeModuleCounts{} : it->second->counts;
}

void ResetFakeModules() {
    FakeModules& m = Modules();
    std::lock_guard guard(m.lock);
    // After this, a lookup of a path finds nothing, so its counts read as zero until it is
    // registered again.
    for (auto& entry : m.modules) m.retired.push_back(std::move(entry.second));
    m.modules.clear();
}

}  // namespace platform::headless
