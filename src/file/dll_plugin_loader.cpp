/*
 * Loads one plug-in DLL by path and frees it: Load releases any earlier module first, keeps the
 * path and logs a failure, and Release clears the handle before freeing, so a second call does
 * nothing.
 */
#include "file/dll_plugin_loader.h"

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

CDllPlugInLoader::~CDllPlugInLoader() { Release(); }

int CDllPlugInLoader::Load(const std::string& path) {
    Release();
    FileName = path;
    Module = platform::LoadLibraryA(path.c_str());
    if (Module != nullptr) return 0;
    GetDebugLog().Print(sjis::kDllPlugInLoadFailed, path.c_str());
    return 1;
}

int CDllPlugInLoader::Release() {
    if (Module == nullptr) return 0;
    platform::HMODULE module = Module;
    Module = nullptr;
    return platform::FreeLibrary(module) ? 0 : 1;
}

}  // namespace tobikumoGameSDK3rd
