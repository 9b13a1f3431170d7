/*
 * Keeps one process-wide manager, made on first use and destroyed at exit, holding one entry per
 * registered application with the thread that added it, its frame and its draw device. The "My"
 * lookups find the entry whose thread id equals the calling thread's, so Add must run on the
 * application's own thread. The methods that read or change entries take Lock first.
 */
#include "app/app_manager.h"

#include <algorithm>

#include "app/threaded_app.h"
#include "app/window.h"
#include "foundation/debug_log.h"
#include "foundation/ktl/destroy_counted_ptr_vector.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/singleton_lock.h"
#include "foundation/thread/thread_registry.h"
#include "platform/kernel/thread.h"

namespace tobikumoGameSDK3rd {

// Stays null until EnsureInstance runs; callers call EnsureInstance before loading it.
std::atomic<CAppManager*> CAppManager::Instance{nullptr};

namespace {
std::atomic<bool> g_destroyerRegistered{false};
}  // namespace

void CAppManager::EnsureInstance() {
    // The factory runs only for the first caller, and at_exit_once uses the flag so
    // DestroyInstance is registered a single time.
    singleton_detail::ensure(Instance, SingletonLockId::AppManager, [] {
        auto* manager = new CAppManager;
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyInstance);
        return manager;
    });
}

void CAppManager::DestroyInstance() { singleton_detail::destroy(Instance, SingletonLockId::AppManager); }

// Gives null when the calling thread has no registered application.
CWindowBase* CAppManager::GetMyWindow() {
    EnsureInstance();
    CAppBase* app = Instance.load()->GetMyApp();
    return app != nullptr ? app->GetWindow() : nullptr;
}

CAppManager::~CAppManager() { DestroyCountedPtrVector(Entries); }

// Takes no lock itself; every caller shown holds Lock. The first entry with a matching thread id
// wins.
CAppManagerEntry* CAppManager::MyEntry() {
    const platform::DWORD self = platform::GetCurrentThreadId();
    for (auto& entry : Entries) {
        if (entry->ThreadId == self) return entry.checked_get();
    }
    return nullptr;
}

void CAppManager::Add(CAppBase* app) {
    CScopedLock guard(Lock);
    // A second Add of the same application only logs and returns, so the entry keeps the thread id
    // from the first Add.
    for (auto& entry : Entries) {
        if (entry->App == app) {
            GetDebugLog().Print("%s", sjis::kAppManagerAddNoRoom);
            return;
        }
    }
    KTL::counted_ptr<CAppManagerEntry> entry;
    entry.attach(new CAppManagerEntry);
    entry->App = app;
    entry->ThreadId = platform::GetCurrentThreadId();
    Entries.push_back(entry);
}

void CAppManager::Remove(CAppBase* app) {
    CScopedLock guard(Lock);
    // Erases every entry for this application, not just the first.
    std::erase_if(Entries, [app](const KTL::counted_ptr<CAppManagerEntry>& entry) { return entry->App == app; });
}

CAppBase* CAppManager::GetMyApp() {
    CScopedLock guard(Lock);
    CAppManagerEntry* entry = MyEntry();
    return entry != nullptr ? entry->App : nullptr;
}

platform::HWND CAppManager::GetMyHWnd() {
    CScopedLock guard(Lock);
    CAppBase* app = GetMyApp();
    return app != nullptr ? app->GetHWnd() : nullptr;
}

void CAppManager::AddHookToMyWindow(CWindowHookBase* hook) {
    CScopedLock guard(Lock);
    CAppBase* app = GetMyApp();
    if (app == nullptr) return;
    if (CWindowBase* window = app->GetWindow()) window->GetHookList()->Add(hook);
}

void CAppManager::RemoveHookFromMyWindow(CWindowHookBase* hook) {
    CScopedLock guard(Lock);
    CAppBase* app = GetMyApp();
    if (app == nullptr) return;
    if (CWindowBase* window = app->GetWindow()) window->GetHookList()->Remove(hook);
}

void CAppManager::SetMyFrame(CAppMainLoopBase* frame) {
    CScopedLock guard(Lock);
    if (CAppManagerEntry* entry = MyEntry()) entry->Frame = frame;
}

// Scans all entries whatever their thread, so a frame destroyed on another thread is still
// cleared.
void CAppManager::ClearFrame(CAppMainLoopBase* frame) {
    CScopedLock guard(Lock);
    for (auto& entry : Entries) {
        if (entry->Frame == frame) entry->Frame = nullptr;
    }
}

void CAppManager::SetMyDrawDevice(CDrawDeviceBase* device) {
    CScopedLock guard(Lock);
    if (CAppManagerEntry* entry = MyEntry()) {
        entry->DrawDevice = device;
    } else {
        GetDebugLog().Print("%s", sjis::kAppManagerAddNoRoom);
    }
}

void CAppManager::ResetMyDrawDevice(CDrawDeviceBase* device) {
    CScopedLock guard(Lock);
    const platform::DWORD self = platform::GetCurrentThreadId();
    for (auto& entry : Entries) {
        // Clears only while the entry still holds this device, so a device set later is left
        // alone.
        if (entry->ThreadId == self && entry->DrawDevice == device) entry->DrawDevice = nullptr;
    }
}

void CAppManager::StopAllAndNotify() {
    // exchange returns the old value, so only the first call reaches StopAllAndWait; later calls
    // return at once.
    if (stopped_.exchange(true)) return;
    CThreadRegistry::GetInstance()->StopAllAndWait();
}

}  // namespace tobikumoGameSDK3rd
