// Where named mutexes keep their lock files: never where another user can
// plant a link or a file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/kernel/kernel_wait.h"
#include "platform/process/named_mutex.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

// Sets or unsets an environment variable for one test.
class ScopedEnv {
public:
    // Remembers any current value before changing it so the destructor can put it back; a nullopt
    // value unsets the variable rather than setting it empty.
    ScopedEnv(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) saved_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // Restores the saved value, or unsets the variable when it had none before the constructor
    // ran.
    ~ScopedEnv() {
        if (saved_) {
            setenv(name_, saved_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

private:
    // Points at the caller's string rather than copying it, so that string must outlive the
    // object; the tests pass literals.
    const char* name_;
    std::optional<std::string> saved_;
};

class NamedMutexLockFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in this writable array in place and creates the directory
        // with mode 0700, so each test gets a fresh directory of its own.
        char pattern[] = "/tmp/mutex-lock-files-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    // std::filesystem::remove_all deletes links themselves rather than what they point to, so
    // planted links are cleared without touching their targets.
    void TearDown() override { fs::remove_all(dir_); }
    std::string dir_;
};

TEST_F(NamedMutexLockFiles, APlantedLinkIsRefusedAndItsTargetUntouched) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", dir_);
    const std::string target = dir_ + "/victim";
    std::ofstream(target) << "precious";
    // Each round plants a link in place of one of the three lock files for the name planted,
    // pointing at a file outside the lock set, and expects creation to be refused with
    // ERROR_ACCESS_DENIED.
    for (const char* suffix : {".guard", ".name", ".owner"}) {
        const std::string link = dir_ + "/sdk-mutex-planted" + suffix;
        fs::create_symlink(target, link);
        EXPECT_EQ(CreateMutexA(nullptr, TRUE, "planted"), nullptr) << suffix;
        EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED) << suffix;
        // Clears all three paths so the next round starts with only its own link present.
        for (const char* other : {".guard", ".name", ".owner"}) fs::remove(dir_ + "/sdk-mutex-planted" + other);
    }
    // Reading back the first word shows that no round wrote through a link into the target.
    std::ifstream in(target);
    std::string content;
    in >> content;
    EXPECT_EQ(content, "precious");
    // A dangling link would be created through: refused too.
    fs::create_symlink(dir_ + "/made-elsewhere", dir_ + "/sdk-mutex-dangling.name");
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "dangling"), nullptr);
    // The link's target must still not exist, so nothing was created by following it.
    EXPECT_FALSE(fs::exists(dir_ + "/made-elsewhere"));
}

// Without a private runtime directory the files go to a directory of the
// user's own, mode 0700, never straight into the shared one.
TEST_F(NamedMutexLockFiles, WithoutAPrivateRuntimeDirectoryAnOwnDirectoryIsUsed) {
    // A world-writable directory; its mode is set by chmod because create_directory is subject to
    // the umask.
    const std::string open = dir_ + "/open";
    fs::create_directory(open);
    chmod(open.c_str(), 0777);
    // The expected fallback is TMPDIR plus sdk-mutex- and the effective user id, so uid 1000 gives
    // dir_/sdk-mutex-1000.
    const std::string own = dir_ + "/sdk-mutex-" + std::to_string(geteuid());
    // Runs once with XDG_RUNTIME_DIR unset and once pointing at the open directory; both must fall
    // back to the same place.
    for (const std::optional<std::string>& runtimeDir : {std::optional<std::string>(), std::optional(open)}) {
        ScopedEnv runtime("XDG_RUNTIME_DIR", runtimeDir);
        ScopedEnv temporary("TMPDIR", dir_);
        HANDLE mutex = CreateMutexA(nullptr, TRUE, "fallback");
        ASSERT_NE(mutex, nullptr);
        EXPECT_TRUE(fs::exists(own + "/sdk-mutex-fallback.name"));
        EXPECT_FALSE(fs::exists(dir_ + "/sdk-mutex-fallback.name"));
        EXPECT_FALSE(fs::exists(open + "/sdk-mutex-fallback.name"));
        struct stat info {};
        // lstat examines the directory entry itself, so a link in its place would not pass as a
        // 0700 directory.
        ASSERT_EQ(lstat(own.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0700u);
        ReleaseMutex(mutex);
        CloseHandle(mutex);
        // Removing it lets the second round create it afresh and check its mode again.
        fs::remove_all(own);
    }
}

TEST_F(NamedMutexLockFiles, AnOwnDirectoryThatIsALinkOrOpenIsRefused) {
    ScopedEnv runtime("XDG_RUNTIME_DIR", std::nullopt);
    ScopedEnv temporary("TMPDIR", dir_);
    const std::string own = dir_ + "/sdk-mutex-" + std::to_string(geteuid());
    const std::string elsewhere = dir_ + "/elsewhere";
    fs::create_directory(elsewhere);
    chmod(elsewhere.c_str(), 0700);
    // The own directory is a link to a private directory; creation must fail without writing
    // anything into the target.
    fs::create_directory_symlink(elsewhere, own);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "linked"), nullptr);
    EXPECT_TRUE(fs::is_empty(elsewhere));
    fs::remove(own);
    // Then a real directory that is open to everyone, which must be refused as well.
    fs::create_directory(own);
    chmod(own.c_str(), 0777);
    EXPECT_EQ(CreateMutexA(nullptr, TRUE, "open"), nullptr);
    EXPECT_TRUE(fs::is_empty(own));
}

}  // namespace
}  // namespace platform
