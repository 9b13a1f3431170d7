#pragma once

#include <map>
#include <string>

#include "platform/module/module_api.h"

// Fake modules for the headless backend: a test registers a library name
// with the functions it exports (functions of the test itself) and then
// watches how often the SDK loads and frees it.
namespace platform::headless {

struct FakeModuleCounts {
    int loads = 0;  // successful LoadLibraryA calls
    int frees = 0;  // successful FreeLibrary calls
};

// `path` is a Linux path, relative ones from the current directory.
void RegisterFakeModule(const std::string& path, std::map<std::string, FARPROC> exports);
FakeModuleCounts GetFakeModuleCounts(const std::string& path);
// Forgets every fake module and its counts.
void ResetFakeModules();

}  // namespace platform::headless

namespace platform {
// Used by the module calls: a token for a registered fake module (null when
// none is registered under the stored path), its exports, its release.
void* LoadFakeModule(const std::string& path);
FARPROC FindFakeExport(void* token, const std::string& name);
void FreeFakeModule(void* token);
}  // namespace platform
