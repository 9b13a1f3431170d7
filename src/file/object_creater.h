#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

#include "file/dll_plugin_loader.h"
#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"

// A process-wide registry that makes objects by class name. Classes come
// from plug-in DLLs: loading one calls its exported initialiser
//     extern "C" void TobiDllInitializer(CObjectCreater*);
// which registers the plug-in's factories. A plug-in is counted by its full
// path; its last release removes its classes before the DLL is unloaded.
namespace tobikumoGameSDK3rd {

// What a plug-in registers: makes one object of its class. The registry
// owns it and deletes it before the plug-in's code goes.
class CObjectFactoryBase {
public:
    virtual void* Create() = 0;
    virtual ~CObjectFactoryBase() = default;
};

// One registered class.
class CObjectCreaterEntry {
public:
    CObjectCreaterEntry(CDllPlugInLoader* owner, std::string className, CObjectFactoryBase* factory)
        : Owner(owner), ClassName(std::move(className)), Factory(factory) {}
    ~CObjectCreaterEntry() { delete Factory; }
    CObjectCreaterEntry(const CObjectCreaterEntry&) = delete;
    CObjectCreaterEntry& operator=(const CObjectCreaterEntry&) = delete;

    CDllPlugInLoader* Owner;  // null: registered outside a plug-in initialiser
    std::string ClassName;
    CObjectFactoryBase* Factory;
};

class CObjectCreaterBase {
public:
    virtual void* Create(const std::string& className) = 0;
    virtual void* Create(const char* className) = 0;
    virtual void RegisterFactory(const std::string& className, CObjectFactoryBase* factory) = 0;
    virtual void RegisterFactory(const char* className, CObjectFactoryBase* factory) = 0;
    virtual int LoadPlugIn(const std::string& fileName) = 0;
    virtual int LoadPlugIn(const char* fileName) = 0;
    virtual int ReleasePlugIn(const std::string& fileName) = 0;
    virtual int ReleasePlugIn(const char* fileName) = 0;
    virtual void* Allocate(std::size_t size) = 0;
    virtual void Free(void* memory) = 0;
    // The registry holds a lock, whose destructor may report misuse.
    virtual ~CObjectCreaterBase() noexcept(false) = default;
};

class CObjectCreater : public CObjectCreaterBase {
public:
    using PlugInList = std::vector<KTL::counted_ptr<CDllPlugInLoader>>;

    static std::atomic<CObjectCreater*> Instance;
    // Creates the singleton when missing; callers then read Instance.
    static void GetInstance();
    static void DestroyAtExit();

    CObjectCreater() = default;
    // Releases every entry, then every plug-in.
    ~CObjectCreater() noexcept(false) override;

    // The first class registered under exactly this name makes the object;
    // null when there is none.
    void* Create(const std::string& className) override;
    void* Create(const char* className) override;
    // Appends; the plug-in being initialised, if any, becomes the owner. A
    // null factory or name is ignored.
    void RegisterFactory(const std::string& className, CObjectFactoryBase* factory) override;
    void RegisterFactory(const char* className, CObjectFactoryBase* factory) override;
    // Both always 0: failures are logged or silent.
    int LoadPlugIn(const std::string& fileName) override;
    int LoadPlugIn(const char* fileName) override;
    int ReleasePlugIn(const std::string& fileName) override;
    int ReleasePlugIn(const char* fileName) override;
    // The host's heap, for plug-ins.
    void* Allocate(std::size_t size) override;
    void Free(void* memory) override;

    PlugInList::iterator FindPlugIn(const std::string& fullPath);

private:
    PlugInList PlugIns;
    std::vector<KTL::counted_ptr<CObjectCreaterEntry>> Entries;
    CCriticalSection Lock;
    CDllPlugInLoader* LoaderBeingInitialised = nullptr;
};

}  // namespace tobikumoGameSDK3rd
