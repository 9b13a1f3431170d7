#pragma once

#include <atomic>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"
#include "platform/win_types.h"

// Which application, and so which window, belongs to the calling thread.
// Device wrappers (screen, keyboard, sounds) ask it for their window and
// hook themselves into that window's message chain through it, so none of
// them needs to be handed a window.
namespace tobikumoGameSDK3rd {

class CAppBase;
class CAppMainLoopBase;
class CDrawDeviceBase;
class CWindowBase;
class CWindowHookBase;

struct CAppManagerEntry {
    CAppBase* App = nullptr;
    CAppMainLoopBase* Frame = nullptr;
    CDrawDeviceBase* DrawDevice = nullptr;
    platform::DWORD ThreadId = 0;
};

class CAppManager {
public:
    static std::atomic<CAppManager*> Instance;

    static void EnsureInstance();
    static void DestroyInstance();
    // EnsureInstance, then the calling thread's application's window (null
    // when the thread runs no application).
    static CWindowBase* GetMyWindow();

    CAppManager() = default;
    ~CAppManager();
    CAppManager(const CAppManager&) = delete;
    CAppManager& operator=(const CAppManager&) = delete;

    // A second Add of one application is logged and changes nothing.
    void Add(CAppBase* app);
    void Remove(CAppBase* app);
    CAppBase* GetMyApp();
    platform::HWND GetMyHWnd();
    void AddHookToMyWindow(CWindowHookBase* hook);
    void RemoveHookFromMyWindow(CWindowHookBase* hook);
    void SetMyFrame(CAppMainLoopBase* frame);
    void ClearFrame(CAppMainLoopBase* frame);
    void SetMyDrawDevice(CDrawDeviceBase* device);
    void ResetMyDrawDevice(CDrawDeviceBase* device);
    // Stops every SDK thread and waits for them; only the first call does.
    void StopAllAndNotify();

    std::vector<KTL::counted_ptr<CAppManagerEntry>> Entries;
    CCriticalSection Lock;

private:
    // The calling thread's entry, or null; under Lock.
    CAppManagerEntry* MyEntry();
    std::atomic<bool> stopped_{false};
};

}  // namespace tobikumoGameSDK3rd
