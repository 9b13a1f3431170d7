/*
 * Sets up and tears down the SDK around the program's life, and checks that only one copy of the
 * program runs. The start-up object's constructor publishes itself in Instance, turns the shared
 * locking flag on, empties the calling thread's thread-object slot and runs the start-up hooks.
 * Its destructor does the reverse: it waits for all registered threads, turns the flag off, runs
 * the exit hooks and withdraws Instance. AddStartupHook and AddExitHook append function pointers
 * to the hook lists as counted callbacks. For the single-instance check, CNamedMutex creates a
 * mutex named after the module path; when that name is taken, CPrevInstanceFinder searches the
 * top-level windows for one run by an executable of the same name and activates it.
 */
#include "app/app_startup.h"

#include <cstring>

#include "file/file_path.h"
#include "foundation/thread/app_hook_lists.h"
#include "foundation/thread/thread_object.h"
#include "foundation/thread/thread_registry.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/module/module_api.h"
#include "platform/module/module_path.h"
#include "platform/process/named_mutex.h"
#include "platform/process/process_snapshot.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

CAppStartup* CAppStartup::Instance = nullptr;

namespace {

// The member pointer selects which hook list gets the callback, so the two public Add functions
// share this one body.
void AppendHook(CAppHookLists::HookList CAppHookLists::*list, void (*hook)()) {
    CAppHookLists::EnsureInstance();
    KTL::counted_ptr<KTL::function_callback> callback;
    callback.attach(new KTL::function_pointer_callback<void>(hook));
    (CAppHookLists::Instance.load()->*list).push_back(callback);
}

}  // namespace

CAppStartup::CAppStartup(HINSTANCE instance, HINSTANCE prevInstance, char* commandLine, int showCommand)
    : hInstance(instance), hPrevInstance(prevInstance), CommandLine(commandLine), ShowCommand(showCommand) {
    Instance = this;
    MultiThreadFlag = true;
    // The first thread has no thread object, so its slot is set to null; CThreadedApp::MainThread
    // reads this null to fall back to the application's own thread part.
    GetCurrentThreadStore().set(nullptr);
    CAppHookLists::EnsureInstance();
    // The hooks run after MultiThreadFlag is set, so any singleton they create is built with
    // locking already on.
    CAppHookLists::Instance.load()->RunInitHooks();
}

CAppStartup::~CAppStartup() noexcept(false) {
    // The join comes first, so locking is switched off only once no SDK thread is left to use it.
    CThreadRegistry::GetInstance()->WaitAll();
    MultiThreadFlag = false;
    CAppHookLists::EnsureInstance();
    CAppHookLists::Instance.load()->RunExitHooks();
    // Nothing may reach a start-up object that is gone.
    if (Instance == this) Instance = nullptr;
}

void AddStartupHook(void (*hook)()) { AppendHook(&CAppHookLists::InitHooks, hook); }

void AddExitHook(void (*hook)()) { AppendHook(&CAppHookLists::ExitHooks, hook); }

CNamedMutex::~CNamedMutex() { Release(); }

bool CNamedMutex::IsFirstInstance(const std::string& name) {
    // With no name given, two copies of one executable share a name, and so a mutex, because the
    // name comes from the executable's path.
    const std::string mutexName = name.empty() ? GetModulePathAsMutexName() : name;
    // Only result 0 counts as first; a name held by another kind of object (2) is treated the same
    // as an existing copy (1).
    if (Open(mutexName) == 0) return true;
    CPrevInstanceFinder finder;
    // The result of the search is ignored: false is returned whether or not a window was found.
    finder.ActivatePrevious(GetModulePath());
    return false;
}

int CNamedMutex::Open(const std::string& name) {
    // Releasing first means a second Open drops the handle held from the first one.
    Release();
    // The calling thread asks for ownership at creation; GetLastError is read at once, before any
    // other call can change it.
    Handle = CreateMutexA(nullptr, TRUE, name.c_str());
    const DWORD error = GetLastError();
    // When the name already exists, CreateMutexA still returns a handle, and Handle keeps it until
    // Release.
    if (error == ERROR_ALREADY_EXISTS) return 1;
    if (error == ERROR_INVALID_HANDLE) return 2;
    return 0;
}

void CNamedMutex::Wait() {
    // The wait has no timeout; with no handle it returns at once.
    if (Handle != nullptr) WaitForSingleObject(Handle, INFINITE);
}

void CNamedMutex::Release() {
    if (Handle == nullptr) return;
    ReleaseMutex(Handle);
    CloseHandle(Handle);
    Handle = nullptr;
}

int CPrevInstanceFinder::ActivatePrevious(const std::string& exePath) {
    // Without all three Toolhelp functions no process names can be read, so the search is skipped.
    if (LoadToolhelp() != 0) return 1;
    ExeName = ExtractPureFileName(exePath);
    return SearchWindows();
}

int CPrevInstanceFinder::LoadToolhelp() {
    // The functions are looked up at run time in the already-loaded KERNEL32, so no library is
    // loaded and none has to be freed.
    HMODULE kernel = GetModuleHandleA("KERNEL32.DLL");
    if (kernel != nullptr) {
        CreateToolhelp32Snapshot =
            reinterpret_cast<CreateToolhelp32SnapshotProc>(GetProcAddress(kernel, "CreateToolhelp32Snapshot"));
        Process32First = reinterpret_cast<Process32Proc>(GetProcAddress(kernel, "Process32First"));
        Process32Next = reinterpret_cast<Process32Proc>(GetProcAddress(kernel, "Process32Next"));
    }
    return CreateToolhelp32Snapshot != nullptr && Process32First != nullptr && Process32Next != nullptr ? 0 : 1;
}

int CPrevInstanceFinder::SearchWindows() {
    // EnumWindows answers FALSE both when a window stopped it and when it
    // failed; only an activated window counts as found.
    Activated = false;
    // The finder passes itself through LPARAM, and EnumWindowsProc casts it back to reach
    // CheckWindow and the Activated flag.
    EnumWindows(&CPrevInstanceFinder::EnumWindowsProc, reinterpret_cast<LPARAM>(this));
    return Activated ? 0 : 1;
}

BOOL CPrevInstanceFinder::EnumWindowsProc(HWND hwnd, LPARAM finder) {
    return reinterpret_cast<CPrevInstanceFinder*>(finder)->CheckWindow(hwnd);
}

BOOL CPrevInstanceFinder::CheckWindow(HWND hwnd) {
    char buffer[260];
    // A window whose process is not in the snapshot is passed over; TRUE keeps the enumeration
    // going.
    if (GetWindowExeName(hwnd, buffer, sizeof(buffer)) == 1) return TRUE;
    // Byte for byte: a name in another letter case is another program.
    if (ExtractPureFileName(buffer) != ExeName) return TRUE;
    platform::ShowWindow(hwnd, SW_SHOWNORMAL);
    SetForegroundWindow(hwnd);
    Activated = true;
    // FALSE ends the enumeration, so at most the first matching window is activated.
    return FALSE;
}

int CPrevInstanceFinder::GetWindowExeName(HWND hwnd, char* out, int max) {
    DWORD processId = 0;
    GetWindowThreadProcessId(hwnd, &processId);
    // A new process snapshot is taken for every window checked.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return 1;
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ProcessID == processId) {
            // With max 0 or less, out is left untouched but 0 is still returned; longer names are
            // cut to max-1 bytes and always terminated.
            if (max > 0) {
                std::strncpy(out, entry.szExeFile, static_cast<std::size_t>(max - 1));
                out[max - 1] = '\0';
            }
            CloseHandle(snapshot);
            return 0;
        }
    }
    CloseHandle(snapshot);
    return 1;
}

std::string GetModulePath() {
    char buffer[260] = {};
    // With no start-up object, a null handle makes GetModuleFileNameA report the process's own
    // executable.
    HINSTANCE instance = CAppStartup::Instance != nullptr ? CAppStartup::Instance->hInstance : nullptr;
    GetModuleFileNameA(instance, buffer, sizeof(buffer));
    return buffer;
}

std::string GetModulePathAsMutexName() {
    char buffer[260] = {};
    HINSTANCE instance = CAppStartup::Instance != nullptr ? CAppStartup::Instance->hInstance : nullptr;
    GetModuleFileNameA(instance, buffer, sizeof(buffer));
    // Byte by byte, so a double-byte character's trail byte 0x5C goes too:
    // a mutex name may hold no backslash.
    for (char& c : buffer) {
        if (c == '\0') break;
        // For example, C:\Game\run.exe becomes C:?Game?run.exe.
        if (c == '\\') c = '?';
    }
    return buffer;
}

}  // namespace tobikumoGameSDK3rd
