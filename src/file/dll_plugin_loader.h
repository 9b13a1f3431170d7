#pragma once

#include <string>

#include "platform/module/module_api.h"

// One loaded plug-in DLL.
namespace tobikumoGameSDK3rd {

class CDllPlugInLoader {
public:
    CDllPlugInLoader() = default;
    CDllPlugInLoader(const CDllPlugInLoader&) = delete;
    CDllPlugInLoader& operator=(const CDllPlugInLoader&) = delete;
    // Releases the module.
    virtual ~CDllPlugInLoader();

    // 0 loaded; 1 failed (logged). A module loaded before is released first.
    virtual int Load(const std::string& path);
    // 0 (also when nothing was loaded), 1 the platform could not free it.
    virtual int Release();
    virtual std::string GetFileName() { return FileName; }
    virtual platform::HMODULE GetInstance() { return Module; }

    // How many LoadPlugIn calls hold this DLL; kept by CObjectCreater.
    int RefCount = 0;

private:
    platform::HMODULE Module = nullptr;
    std::string FileName;
};

}  // namespace tobikumoGameSDK3rd
