#pragma once

#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/thread/singleton_lock.h"
#include "platform/process/process_snapshot.h"
#include "platform/win_types.h"

// The SDK's start-up and shut-down object, and the single-instance check.
// The program's entry point builds CAppStartup first and lets it go last:
// its constructor switches the SDK to multithreaded locking and runs the
// start-up hooks; its destructor waits until every SDK thread has ended,
// switches the locking off and runs the exit hooks.
namespace tobikumoGameSDK3rd {

class CAppStartup {
public:
    // Set by the constructor; cleared again by the destructor.
    static CAppStartup* Instance;
    // The singleton locks' switch, shared with the foundation library.
    static inline bool& MultiThreadFlag = tobikumoGameSDK3rd::MultiThreadFlag;

    CAppStartup(platform::HINSTANCE instance, platform::HINSTANCE prevInstance, char* commandLine, int showCommand);
    ~CAppStartup() noexcept(false);
    CAppStartup(const CAppStartup&) = delete;
    CAppStartup& operator=(const CAppStartup&) = delete;

    platform::HINSTANCE hInstance;
    platform::HINSTANCE hPrevInstance;
    char* CommandLine;
    int ShowCommand;
};

// Appends a hook to the start-up (exit) hooks; call before the start-up
// object is built (exit hooks: before it goes).
void AddStartupHook(void (*hook)());
void AddExitHook(void (*hook)());

class CNamedMutexBase {
public:
    // 0 created (or any unexpected outcome), 1 the name exists already, 2
    // the name belongs to another kind of object.
    virtual int Open(const std::string& name) = 0;
    virtual void Wait() = 0;
    virtual void Release() = 0;
    virtual ~CNamedMutexBase() = default;
};

class CNamedMutex : public CNamedMutexBase {
public:
    CNamedMutex() = default;
    ~CNamedMutex() override;
    CNamedMutex(const CNamedMutex&) = delete;
    CNamedMutex& operator=(const CNamedMutex&) = delete;

    // true: this is the first copy and holds the mutex (named after the
    // executable's path when `name` is empty); false: another copy exists,
    // and its window has been brought to the front when one was found.
    bool IsFirstInstance(const std::string& name);
    int Open(const std::string& name) override;
    void Wait() override;
    void Release() override;

    platform::HANDLE Handle = nullptr;
};

// Finds a top-level window whose process runs an executable of the same
// file name as ours and brings it to the front.
class CPrevInstanceFinder {
public:
    // 0 a window was activated; 1 none was found or the process list
    // cannot be read.
    int ActivatePrevious(const std::string& exePath);
    int LoadToolhelp();
    int SearchWindows();
    static platform::BOOL EnumWindowsProc(platform::HWND hwnd, platform::LPARAM finder);
    platform::BOOL CheckWindow(platform::HWND hwnd);
    int GetWindowExeName(platform::HWND hwnd, char* out, int max);

    std::string ExeName;
    bool Activated = false;
    platform::CreateToolhelp32SnapshotProc CreateToolhelp32Snapshot = nullptr;
    platform::Process32Proc Process32First = nullptr;
    platform::Process32Proc Process32Next = nullptr;
};

// The executable's full path, and the same with every "\" byte made "?".
std::string GetModulePath();
std::string GetModulePathAsMutexName();

}  // namespace tobikumoGameSDK3rd
