/*
 * Tests the process snapshot and module lookup emulation. Under the headless backend the snapshot
 * lists this process, named by the base of the configured module path, followed by the table set
 * with SetOtherProcesses. Under the Sdl backend it includes this process with its real file name
 * and parent. Walk collects the entries through Process32First and Process32Next, and TearDown
 * returns the headless backend to an empty state so settings do not leak between tests.
 */
#include "platform/process/process_snapshot.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/kernel/kernel_wait.h"
#include "platform/module/module_path.h"
#include "platform/process/headless/process_headless.h"

namespace platform {
namespace {

std::vector<PROCESSENTRY32> Walk(HANDLE snapshot) {
    std::vector<PROCESSENTRY32> entries;
    PROCESSENTRY32 entry;
    // dwSize must match the structure before the first call; the last test shows that a different
    // size is refused.
    entry.dwSize = sizeof(entry);
    // Copies each entry until Process32Next returns FALSE at the end of the list.
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        entries.push_back(entry);
    }
    return entries;
}

class ProcessSnapshotTest : public ::testing::Test {
protected:
    void TearDown() override {
        // Resets to the headless backend with no module path, no other processes and no faults,
        // whatever the test changed.
        SelectBackend(BackendKind::Headless);
        headless::SetModulePath("");
        headless::SetOtherProcesses({});
        ClearFaults();
    }
};

TEST_F(ProcessSnapshotTest, HeadlessListsThisProcessThenTheTable) {
    SelectBackend(BackendKind::Headless);
    headless::SetModulePath("C:\\Games\\Puzzle\\puzzle.exe");
    headless::SetOtherProcesses({{4242, 1, "other.exe"}});
    char path[260];
    // The count excludes the terminator: C:\Games\Puzzle\puzzle.exe is 26 characters.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof(path)), 26u);
    EXPECT_STREQ(path, "C:\\Games\\Puzzle\\puzzle.exe");
    // Eight bytes hold seven characters plus the terminator, and the count returned is 7.
    EXPECT_EQ(GetModuleFileNameA(nullptr, path, 8), 7u);  // cut to the buffer
    EXPECT_STREQ(path, "C:\\Game");

    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    ASSERT_NE(snapshot, INVALID_HANDLE_VALUE);
    const auto entries = Walk(snapshot);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].th32ProcessID, GetCurrentProcessId());
    // The snapshot gives just the file name, without the directory.
    EXPECT_STREQ(entries[0].szExeFile, "puzzle.exe");
    EXPECT_EQ(entries[1].th32ProcessID, 4242u);
    EXPECT_STREQ(entries[1].szExeFile, "other.exe");
    EXPECT_TRUE(CloseHandle(snapshot));
    PROCESSENTRY32 entry;
    entry.dwSize = sizeof(entry);
    EXPECT_FALSE(Process32First(snapshot, &entry));  // closed
}

TEST_F(ProcessSnapshotTest, TheSystemListHoldsThisProcessUnderItsFileName) {
    SelectBackend(BackendKind::Sdl);
    char self[4096] = {};
    // readlink adds no terminator, so the buffer starts zeroed and one byte is held back.
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof(self) - 1), 0);
    // Everything after the last slash, which is the name the snapshot should report.
    const std::string name = std::string(self).substr(std::string(self).rfind('/') + 1);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    bool found = false;
    for (const auto& entry : Walk(snapshot)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            found = true;
            EXPECT_EQ(entry.szExeFile, name);
            EXPECT_EQ(entry.th32ParentProcessID, static_cast<DWORD>(getppid()));
        }
    }
    EXPECT_TRUE(found);
    CloseHandle(snapshot);
    char path[260];
    ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof(path)), 0u);
    // Even on the system backend the module path is given as a drive path.
    EXPECT_EQ(std::string(path).substr(0, 3), "C:\\");
}

TEST_F(ProcessSnapshotTest, BadRequestsAreRefused) {
    SelectBackend(BackendKind::Headless);
    // A request with no flags is refused.
    EXPECT_EQ(CreateToolhelp32Snapshot(0, 0), INVALID_HANDLE_VALUE);
    // The injected fault makes the snapshot call fail with INVALID_HANDLE_VALUE.
    InjectFault("CreateToolhelp32Snapshot");
    EXPECT_EQ(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0), INVALID_HANDLE_VALUE);
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry;
    entry.dwSize = 296;  // another layout's size
    // Process32First refuses an entry whose dwSize differs from this layout's size.
    EXPECT_FALSE(Process32First(snapshot, &entry));
    CloseHandle(snapshot);
    // Module names are matched without regard to case.
    EXPECT_EQ(GetModuleHandleA("kernel32.dll"), GetModuleHandleA("KERNEL32.DLL"));
    // FindKernelExport finds Process32Next in the module but returns null for ExitProcess, and
    // USER32.DLL has no handle.
    EXPECT_NE(FindKernelExport(GetModuleHandleA("KERNEL32.DLL"), "Process32Next"), nullptr);
    EXPECT_EQ(FindKernelExport(GetModuleHandleA("KERNEL32.DLL"), "ExitProcess"), nullptr);
    EXPECT_EQ(GetModuleHandleA("USER32.DLL"), nullptr);
}

}  // namespace
}  // namespace platform
