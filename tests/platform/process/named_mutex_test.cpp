/*
 * Tests the named mutex emulation: a name shared by several handles and by processes, ownership
 * rules when an existing name is opened, refusal when a name's lock file records another kind of
 * object, arbitrary bytes as names, and an injected failure. Each test points XDG_RUNTIME_DIR at
 * its own temporary directory, where the lock files are made. Each test restores the variable and
 * clears injected faults afterwards.
 */
#include "platform/process/named_mutex.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/fault_injection.h"
#include "platform/kernel/kernel_wait.h"

namespace platform {
namespace {

// Each test gets its own lock directory, so names never meet other runs.
class NamedMutexTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/named-mutex-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // Keeps any existing value so TearDown can restore it; an unset variable leaves saved_
        // empty.
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old != nullptr) saved_ = old;
        setenv("XDG_RUNTIME_DIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_.empty()) {
            unsetenv("XDG_RUNTIME_DIR");
        } else {
            setenv("XDG_RUNTIME_DIR", saved_.c_str(), 1);
        }
        std::filesystem::remove_all(dir_);
        // Clears any fault a test injected so it cannot make later tests fail.
        ClearFaults();
    }

    std::string dir_;
    std::string saved_;
};

TEST_F(NamedMutexTest, CreatedThenExistsUntilTheLastHandleCloses) {
    const char* name = "C:?Games?Puzzle?puzzle.exe";
    HANDLE first = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);

    // Opening an existing name still returns a handle, but GetLastError reports
    // ERROR_ALREADY_EXISTS.
    HANDLE second = CreateMutexA(nullptr, TRUE, name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    EXPECT_FALSE(ReleaseMutex(second));  // not owned: initialOwner is ignored for an existing name
    EXPECT_EQ(GetLastError(), ERROR_NOT_OWNER);
    EXPECT_TRUE(ReleaseMutex(first));

    // The owner releases before closing; after that only second keeps the name alive.
    EXPECT_TRUE(CloseHandle(first));
    HANDLE third = CreateMutexA(nullptr, FALSE, name);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);  // the second handle still holds the name
    CloseHandle(third);
    CloseHandle(second);

    // With every handle closed the name is free again, so this is a fresh creation.
    HANDLE again = CreateMutexA(nullptr, TRUE, name);
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(again);
}

TEST_F(NamedMutexTest, ANameHeldByAnotherKindOfObjectIsRefused) {
    HANDLE probe = CreateMutexA(nullptr, FALSE, "shared-name");
    CloseHandle(probe);
    // Stand in for an event of that name: the lock file holds another kind.
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
        // Overwrites each .name lock file with another kind's tag, so the next open finds the name
        // held by something that is not a mutex.
        if (entry.path().string().ends_with(".name")) std::ofstream(entry.path()) << "event";
    }
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "shared-name"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(NamedMutexTest, TheKernelDropsTheNameOfAProcessThatDied) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child reports its result through its exit status, which the parent checks after waitpid.
    if (child == 0) {
        CreateMutexA(nullptr, TRUE, "dies-holding");
        _exit(GetLastError() == ERROR_SUCCESS ? 0 : 1);  // no close: the process just ends
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Success rather than ERROR_ALREADY_EXISTS shows that the dead child's hold on the name was
    // dropped.
    HANDLE mine = CreateMutexA(nullptr, TRUE, "dies-holding");
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    CloseHandle(mine);
}

TEST_F(NamedMutexTest, AnyBytesMakeAName) {
    const std::string longName(300, 'x');
    // Slashes, backslashes, question marks, colons, non-ASCII bytes and a 300-byte name each work
    // as a name that a second open finds again.
    for (const std::string& name : {std::string("a/b\\c?d:e"), std::string("\x95\x5C\x82\xA0"), longName}) {
        HANDLE first = CreateMutexA(nullptr, TRUE, name.c_str());
        ASSERT_NE(first, nullptr) << name;
        HANDLE second = CreateMutexA(nullptr, TRUE, name.c_str());
        EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS) << name;
        CloseHandle(second);
        CloseHandle(first);
    }
    // The injected fault makes the next CreateMutexA return null with ERROR_ACCESS_DENIED.
    InjectFault("CreateMutexA");
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "x"), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
}

}  // namespace
}  // namespace platform
