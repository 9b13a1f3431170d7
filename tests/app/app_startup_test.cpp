/*
 * Tests startup under the headless backend: the mutex named from the module path that decides
 * whether this copy is the first, the search for another copy's window through a process snapshot,
 * the startup and exit hooks around CAppStartup, and per-thread COM counting. Each test starts
 * with a fresh desktop, the module path C:\Games\Puzzle\puzzle.exe and XDG_RUNTIME_DIR set to its
 * own temporary directory. TearDown clears the module path, other processes, the desktop and
 * injected faults and deletes the directory, so no test sees another's state.
 */
#include "app/app_startup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/com_initialize.h"
#include "app_test_support.h"
#include "foundation/sjis_messages.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/kernel/com_init.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/module/module_api.h"
#include "platform/module/module_path.h"
#include "platform/process/headless/process_headless.h"
#include "platform/process/named_mutex.h"
#include "platform/process/process_snapshot.h"
#include "platform/window/headless/window_headless.h"

namespace tobikumoGameSDK3rd {
namespace {

using platform::headless::ForeignWindowCall;

class AppStartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetDesktop();
        // mkdtemp fills the XXXXXX in place; the directory becomes XDG_RUNTIME_DIR, where
        // OpenReportsCreatedExistingOrAnotherKind finds the mutex files.
        char pattern[] = "/tmp/app-startup-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
        platform::headless::SetModulePath("C:\\Games\\Puzzle\\puzzle.exe");
    }
    void TearDown() override {
        platform::headless::SetModulePath("");
        platform::headless::SetOtherProcesses({});
        platform::headless::ResetDesktop();
        platform::ClearFaults();
        std::filesystem::remove_all(dir_);
    }

    // Whether the module calls serve the kernel module's entry points, which
    // finding the other copy's process needs.
    static bool KernelEntryPointsReachable() {
        // A null address for Process32First means this lookup is not served, and the test that
        // needs it skips.
        return platform::GetProcAddress(platform::GetModuleHandleA("KERNEL32.DLL"), "Process32First") != nullptr;
    }

    std::string dir_;
};

TEST_F(AppStartupTest, MutexNameIsTheModulePathWithEveryBackslashByteReplaced) {
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Games\\Puzzle\\puzzle.exe", "C:?Games?Puzzle?puzzle.exe"},
        // 表 is 0x95 0x5C: its trail byte goes too.
        {"C:\\\x95\\\\a.exe", "C:?\x95??a.exe"},
        {"puzzle.exe", "puzzle.exe"},
    };
    // A path without backslashes is used unchanged, as the third case shows.
    for (const Case& c : cases) {
        platform::headless::SetModulePath(c.path);
        EXPECT_EQ(GetModulePath(), c.path);
        EXPECT_EQ(GetModulePathAsMutexName(), c.name);
    }
}

// Open gives 0 when it created the name, 1 when it already existed and 2 when the name belongs to
// another kind of object.
TEST_F(AppStartupTest, OpenReportsCreatedExistingOrAnotherKind) {
    CNamedMutex first;
    EXPECT_EQ(first.Open("name-a"), 0);
    CNamedMutex second;
    EXPECT_EQ(second.Open("name-a"), 1);
    second.Release();
    // Release clears Handle, which lets the same object be used again.
    EXPECT_EQ(second.Handle, nullptr);

    CNamedMutex probe;
    probe.Open("name-b");
    probe.Release();
    // Rewrites name-b's .name file in the runtime directory to read event, so the next Open sees
    // the name held by another kind of object.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        if (entry.path().string().find("name-b") != std::string::npos && entry.path().string().ends_with(".name")) {
            std::ofstream(entry.path()) << "event";
        }
    }
    CNamedMutex other;
    EXPECT_EQ(other.Open("name-b"), 2);
    EXPECT_FALSE(other.IsFirstInstance("name-b"));

    platform::InjectFault("CreateMutexA");
    CNamedMutex failing;
    EXPECT_EQ(failing.Open("name-c"), 0);  // an unexpected failure counts as the first copy
}

TEST_F(AppStartupTest, TheFirstCopyHoldsTheMutexNamedAfterItsPath) {
    CNamedMutex mutex;
    ASSERT_TRUE(mutex.IsFirstInstance(""));
    // Getting ERROR_ALREADY_EXISTS here shows that IsFirstInstance with an empty name used the
    // module path with backslashes replaced.
    platform::HANDLE probe = platform::CreateMutexA(nullptr, platform::FALSE, "C:?Games?Puzzle?puzzle.exe");
    EXPECT_EQ(platform::GetLastError(), platform::ERROR_ALREADY_EXISTS);
    platform::CloseHandle(probe);
    mutex.Release();
    CNamedMutex later;
    EXPECT_TRUE(later.IsFirstInstance(""));  // released once the first copy let go
}

// Windows of other processes: 11 runs "Puzzle.exe" (another case), 12 and 13
// run "puzzle.exe" from other directories.
void SetUpOtherCopies() {
    platform::headless::SetOtherProcesses({{100, 1, "Puzzle.exe"}, {200, 1, "puzzle.exe"}, {300, 1, "puzzle.exe"}});
    // Window 14 belongs to process 999, which is not in the process list, so no executable name
    // can match it.
    platform::headless::SetForeignWindows({{11, 100}, {12, 200}, {13, 300}, {14, 999}});
}

// The match on ExeName is case-sensitive, and only the first matching window (12) is shown and
// brought forward; 13 is left alone. SearchWindows returns 0 after activating a window and 1 when
// none matched or the snapshot failed.
TEST_F(AppStartupTest, CheckWindowActivatesTheFirstWindowWithTheSameFileName) {
    SetUpOtherCopies();
    CPrevInstanceFinder finder;
    // The finder's snapshot functions are set by hand here, so this test needs no GetProcAddress
    // lookup.
    finder.CreateToolhelp32Snapshot = &platform::CreateToolhelp32Snapshot;
    finder.Process32First = &platform::Process32First;
    finder.Process32Next = &platform::Process32Next;
    finder.ExeName = "puzzle.exe";
    EXPECT_EQ(finder.SearchWindows(), 0);
    const auto calls = platform::headless::ForeignWindowCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, 12u);
    EXPECT_EQ(calls[0].call, "ShowWindow");
    EXPECT_EQ(calls[0].command, platform::SW_SHOWNORMAL);
    EXPECT_EQ(calls[1].id, 12u);
    EXPECT_EQ(calls[1].call, "SetForegroundWindow");

    platform::headless::ResetDesktop();
    platform::headless::SetForeignWindows({{11, 100}, {14, 999}});
    EXPECT_EQ(finder.SearchWindows(), 1);  // only another case: nothing matches
    EXPECT_TRUE(platform::headless::ForeignWindowCalls().empty());

    // With the snapshot failing, even the matching window 12 gives 1.
    platform::InjectFault("CreateToolhelp32Snapshot", -1);
    platform::headless::SetForeignWindows({{12, 200}});
    EXPECT_EQ(finder.SearchWindows(), 1);
}

TEST_F(AppStartupTest, ASecondCopyActivatesTheFirstAndIsRefused) {
    if (!KernelEntryPointsReachable()) {
        GTEST_SKIP() << "GetProcAddress does not yet serve the kernel module's entry points";
    }
    struct Case {
        const char* name;
        const char* fault;  // null: nothing fails
        int count;
        int after;
        bool activated;
    };
    const Case cases[] = {
        {"the first copy's window", nullptr, 0, 0, true},
        {"Process32Next missing", "GetProcAddress", 1, 2, false},
        {"no snapshot", "CreateToolhelp32Snapshot", -1, 0, false},
    };
    // Each case rebuilds the desktop and other processes, so the expected calls belong to that
    // case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::headless::ResetDesktop();
        SetUpOtherCopies();
        CNamedMutex running;
        ASSERT_TRUE(running.IsFirstInstance(""));
        if (c.fault != nullptr) platform::InjectFault(c.fault, c.count, c.after);
        CNamedMutex second;
        EXPECT_FALSE(second.IsFirstInstance(""));  // refused whether or not a window was found
        const auto calls = platform::headless::ForeignWindowCalls();
        if (c.activated) {
            ASSERT_EQ(calls.size(), 2u);
            EXPECT_EQ(calls[1].id, 12u);
            EXPECT_EQ(calls[1].call, "SetForegroundWindow");
        } else {
            EXPECT_TRUE(calls.empty());
        }
        // Faults are cleared inside the loop so they cannot reach the next case.
        platform::ClearFaults();
    }
}

// A function-local static, so the captureless hook lambdas can reach it.
std::vector<std::string>& HookLog() {
    static std::vector<std::string> log;
    return log;
}

TEST_F(AppStartupTest, StartUpAndExitHooksRunInOrderAroundTheMultithreadedSpan) {
    // The static flag keeps a repeated run of this test in the same process from adding the hooks
    // twice.
    static bool added = false;
    if (!added) {
        AddStartupHook([] { HookLog().push_back("init 1"); });
        AddStartupHook([] { HookLog().push_back(CAppStartup::MultiThreadFlag ? "init 2 locked" : "init 2"); });
        AddExitHook([] { HookLog().push_back(CAppStartup::MultiThreadFlag ? "exit locked" : "exit"); });
        added = true;
    }
    HookLog().clear();
    {
        // Startup hooks run in the order added, with MultiThreadFlag already set; the destructor
        // clears the flag before the exit hook runs, which is why it logs exit and not exit
        // locked.
        CAppStartup startup(platform::GetExecutableInstance(), nullptr, nullptr, 1);
        EXPECT_EQ(CAppStartup::Instance, &startup);
        EXPECT_TRUE(CAppStartup::MultiThreadFlag);
        EXPECT_EQ(HookLog(), (std::vector<std::string>{"init 1", "init 2 locked"}));
    }
    EXPECT_FALSE(CAppStartup::MultiThreadFlag);
    EXPECT_EQ(HookLog(), (std::vector<std::string>{"init 1", "init 2 locked", "exit"}));
}

// Counts the platform's recorded calls whose name is exactly `name`.
std::size_t CountCalls(const char* name) {
    std::size_t count = 0;
    for (const auto& call : platform::RecordedCalls()) count += call == name ? 1 : 0;
    return count;
}

// The count is kept per thread: CoInitialize is called only when it goes from 0 to 1 and
// CoUninitialize only from 1 to 0; uninitialising at 0 returns 1.
TEST_F(AppStartupTest, ComCountsBalancePerThread) {
    platform::ClearRecordedCalls();
    EXPECT_EQ(UninitializeComForThread(), 1);  // never initialised: nothing called
    EXPECT_EQ(CountCalls("CoUninitialize"), 0u);

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(InitializeComForThread(), 0);
        EXPECT_EQ(InitializeComForThread(), 0);
        EXPECT_EQ(UninitializeComForThread(), 0);
        EXPECT_EQ(UninitializeComForThread(), 0);
    }
    EXPECT_EQ(CountCalls("CoInitialize"), 2u);  // once per 0 -> 1
    EXPECT_EQ(CountCalls("CoUninitialize"), 2u);
    EXPECT_EQ(platform::ComInitializeCount(), 0);

    // Each new thread starts at 0, so each calls CoInitialize once more: 2 + 2 = 4.
    std::thread([] { EXPECT_EQ(InitializeComForThread(), 0); }).join();
    std::thread([] { EXPECT_EQ(InitializeComForThread(), 0); }).join();
    EXPECT_EQ(CountCalls("CoInitialize"), 4u);
}

// A failed CoInitialize logs kCoInitializeFailed and leaves the count at 0, so the following
// uninitialise returns 1 and calls nothing.
TEST_F(AppStartupTest, AFailedInitialiseLeavesNothingToUndo) {
    testing_support::LogCapture log;
    platform::ClearRecordedCalls();
    platform::InjectFault("CoInitialize");
    EXPECT_EQ(InitializeComForThread(), 1);
    EXPECT_EQ(log.lines, (std::vector<std::string>{sjis::kCoInitializeFailed}));
    EXPECT_EQ(UninitializeComForThread(), 1);
    EXPECT_EQ(CountCalls("CoUninitialize"), 0u);
    // The next initialise really starts COM instead of only counting.
    EXPECT_EQ(InitializeComForThread(), 0);
    // Two recorded calls: the failed one and this successful one.
    EXPECT_EQ(CountCalls("CoInitialize"), 2u);
    EXPECT_EQ(platform::ComInitializeCount(), 1);
    EXPECT_EQ(UninitializeComForThread(), 0);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
