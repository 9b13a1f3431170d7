/*
 * Keeps a process-wide registry from class names to factories, fed by plug-in DLLs. LoadPlugIn
 * loads a DLL, points LoaderBeingInitialised at its loader and calls its exported initialiser, so
 * each RegisterFactory made meanwhile tags its entry with that loader. ReleasePlugIn uses the tag
 * to drop those entries before the loader goes. Create, LoadPlugIn and ReleasePlugIn take Lock;
 * RegisterFactory does not.
 */
#include "file/object_creater.h"

#include <algorithm>
#include <new>

#include "file/file_path.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/singleton_lock.h"

namespace tobikumoGameSDK3rd {

std::atomic<CObjectCreater*> CObjectCreater::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};
using Initializer = void (*)(CObjectCreater*);
}  // namespace

void CObjectCreater::GetInstance() {
    singleton_detail::ensure(Instance, SingletonLockId::ObjectCreater, [] {
        singleton_detail::at_exit_once(g_destroyerRegistered, &CObjectCreater::DestroyAtExit);
        // With nothrow, the lambda yields null instead of throwing when memory runs out.
        return new (std::nothrow) CObjectCreater;
    });
}

void CObjectCreater::DestroyAtExit() { singleton_detail::destroy(Instance, SingletonLockId::ObjectCreater); }

CObjectCreater::~CObjectCreater() noexcept(false) {
    Entries.clear();  // factories go before the code that made them
    PlugIns.clear();
}

void* CObjectCreater::Create(const std::string& className) { return Create(className.c_str()); }

void* CObjectCreater::Create(const char* className) {
    if (className == nullptr) return nullptr;
    CScopedLock guard(Lock);
    // Entries are searched in registration order, so for a duplicate name the earliest entry wins;
    // the factory runs with Lock still held.
    for (auto& entry : Entries) {
        if (entry->ClassName == className) return entry->Factory->Create();
    }
    return nullptr;
}

void CObjectCreater::RegisterFactory(const std::string& className, CObjectFactoryBase* factory) {
    RegisterFactory(className.c_str(), factory);
}

void CObjectCreater::RegisterFactory(const char* className, CObjectFactoryBase* factory) {
    // No lock: inside an initialiser LoadPlugIn holds it on this thread.
    if (className == nullptr || factory == nullptr) return;
    KTL::counted_ptr<CObjectCreaterEntry> entry;
    // Outside an initialiser the owner is null, and such entries are removed only by the
    // destructor, never by ReleasePlugIn.
    entry.attach(new CObjectCreaterEntry(LoaderBeingInitialised, className, factory));
    Entries.push_back(entry);
}

CObjectCreater::PlugInList::iterator CObjectCreater::FindPlugIn(const std::string& fullPath) {
    return std::find_if(PlugIns.begin(), PlugIns.end(),
                        [&](const KTL::counted_ptr<CDllPlugInLoader>& p) { return p->GetFileName() == fullPath; });
}

int CObjectCreater::LoadPlugIn(const std::string& fileName) { return LoadPlugIn(fileName.c_str()); }

int CObjectCreater::LoadPlugIn(const char* fileName) {
    if (fileName == nullptr) return 0;
    const std::string path = MakeFullPath(fileName);
    CScopedLock guard(Lock);
    auto found = FindPlugIn(path);
    if (found != PlugIns.end()) {
        // Already loaded: only the count rises, and the initialiser does not run again.
        ++(*found)->RefCount;
        return 0;
    }
    auto* loader = new CDllPlugInLoader;
    loader->RefCount = 1;
    // A plug-in may load another from its initialiser: the outer one must
    // still own the classes it registers after that.
    CDllPlugInLoader* outer = LoaderBeingInitialised;
    LoaderBeingInitialised = loader;
    if (loader->Load(path) != 0) {
        delete loader;
    } else if (auto init = reinterpret_cast<Initializer>(
                   platform::GetProcAddress(loader->GetInstance(), "TobiDllInitializer"));
               init == nullptr) {
        delete loader;  // frees the DLL; it is not remembered
    } else {
        init(this);
        // The loader is remembered only after its initialiser returns, so a plug-in loaded from
        // inside that initialiser comes earlier in PlugIns.
        KTL::counted_ptr<CDllPlugInLoader> held;
        held.attach(loader);
        PlugIns.push_back(held);
    }
    LoaderBeingInitialised = outer;
    return 0;
}

int CObjectCreater::ReleasePlugIn(const std::string& fileName) { return ReleasePlugIn(fileName.c_str()); }

int CObjectCreater::ReleasePlugIn(const char* fileName) {
    const std::string path = MakeFullPath(fileName ? fileName : "");
    CScopedLock guard(Lock);
    auto found = FindPlugIn(path);
    if (found == PlugIns.end()) {
        GetDebugLog().Print("%s", sjis::kReleaseUnregisteredPlugIn);
        return 0;
    }
    // Example: two loads give a count of 2; the first release leaves 1 and returns, and the second
    // reaches 0 and unloads.
    if (--(*found)->RefCount > 0) return 0;
    CDllPlugInLoader* loader = found->get();
    // Entries go first so each factory is deleted while its plug-in's code is still loaded;
    // entries with another owner stay.
    Entries.erase(std::remove_if(Entries.begin(), Entries.end(),
                                 [&](const KTL::counted_ptr<CObjectCreaterEntry>& e) { return e->Owner == loader; }),
                  Entries.end());
    PlugIns.erase(found);  // deletes the loader, which frees the DLL
    return 0;
}

// Returns null on failure rather than throwing; pair it with Free so the memory goes back to the
// host's heap.
void* CObjectCreater::Allocate(std::size_t size) { return ::operator new(size, std::nothrow); }
void CObjectCreater::Free(void* memory) { ::operator delete(memory); }

}  // namespace tobikumoGameSDK3rd
