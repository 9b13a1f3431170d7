#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/child_process.h"
#include "platform/module/module_api.h"
#include "platform/module/module_path.h"

namespace {

using app_test::Child;
using app_test::TempDir;
using Clock = std::chrono::steady_clock;

TEST(TestApplication, RunsPacedOnTheOffscreenDriverAndEndsCleanlyOnACloseRequest) {
    TempDir runtime;
    Child app({APP_TEST_PROGRAM}, {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.path}});
    ASSERT_TRUE(app.WaitForLine("ready", 20000)) << app.Output();
    const auto readyAt = Clock::now();
    while (Clock::now() - readyAt < std::chrono::milliseconds(600)) app.WaitForLine("never", 50);
    // The desktop session asks the program to end; SDL turns the signal into
    // a quit event, which reaches the window as WM_CLOSE.
    kill(app.pid(), SIGTERM);
    ASSERT_EQ(app.WaitForExit(20000), 0) << app.Output();
    ASSERT_TRUE(app.WaitForLine("frames", 0)) << app.Output();
    unsigned frames = 0;
    unsigned elapsedMs = 0;
    for (const auto& line : app.lines()) {
        if (line.rfind("frames", 0) == 0) std::istringstream(line.substr(7)) >> frames >> elapsedMs;
    }
    EXPECT_GE(frames, 10u);
    // Paced: never faster than 30 frames per second (a slow machine may be slower).
    EXPECT_LE(frames, elapsedMs * 30 / 1000 + 2) << frames << " frames in " << elapsedMs << " ms";
}

// From a directory whose name Shift-JIS cannot spell, the program still
// finds its own path, so a second copy meets the first one's mutex.
TEST(TestApplication, ASecondCopyFromAnUnspellableDirectoryIsRefused) {
    TempDir root;
    const std::string directory = root.path + "/caf\xC3\xA9";
    std::filesystem::create_directory(directory);
    const std::string program = directory + "/app_test_program";
    std::filesystem::copy_file(APP_TEST_PROGRAM, program);
    TempDir runtime;
    const std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "offscreen"}, {"XDG_RUNTIME_DIR", runtime.path}};
    Child first({program, "--seconds", "30"}, env);
    ASSERT_TRUE(first.WaitForLine("ready", 20000)) << first.Output();
    Child second({program}, env);
    EXPECT_EQ(second.WaitForExit(20000), 0) << second.Output();
    EXPECT_TRUE(second.WaitForLine("refused", 0)) << second.Output();
    EXPECT_FALSE(second.WaitForLine("ready", 0)) << "the second copy made an application";
    kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.WaitForExit(20000), 0) << first.Output();
}

std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"}) {
        const std::string path = std::string(dir) + "/Xvfb";
        if (access(path.c_str(), X_OK) == 0) return path;
    }
    return {};
}

int FreeDisplayNumber() {
    for (int n = 90; n < 400; ++n) {
        const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
        const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
        if (access(lock.c_str(), F_OK) != 0 && access(socket.c_str(), F_OK) != 0) return n;
    }
    return -1;
}

TEST(TestApplication, ASecondCopyUnderXvfbRaisesTheFirstWindowAndExits) {
    const std::string xvfb = FindXvfb();
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed";
    if (platform::GetProcAddress(platform::GetModuleHandleA("KERNEL32.DLL"), "Process32First") == nullptr) {
        GTEST_SKIP() << "GetProcAddress does not yet serve the kernel module's entry points";
    }
    const int display = FreeDisplayNumber();
    ASSERT_GE(display, 0);
    const std::string name = ":" + std::to_string(display);
    Child server({xvfb, name, "-screen", "0", "1024x768x24", "-nolisten", "tcp"}, {}, false);
    const std::string socket = "/tmp/.X11-unix/X" + std::to_string(display);
    for (int i = 0; i < 200 && access(socket.c_str(), F_OK) != 0; ++i) usleep(50000);
    ASSERT_EQ(access(socket.c_str(), F_OK), 0) << "Xvfb did not start";

    TempDir runtime;
    // SDL's X11 video starts D-Bus, whose library keeps a buffer to the end;
    // a leak checker in a sanitizer build must not count it as ours.
    const std::string suppressions = runtime.path + "/lsan.supp";
    std::ofstream(suppressions) << "leak:libdbus-1.so\n";
    std::string lsanOptions = std::getenv("LSAN_OPTIONS") != nullptr ? std::getenv("LSAN_OPTIONS") : "";
    lsanOptions += (lsanOptions.empty() ? "" : ":") + std::string("suppressions=") + suppressions;
    const std::map<std::string, std::string> env = {{"SDL_VIDEODRIVER", "x11"},
                                                    {"DISPLAY", name},
                                                    {"XDG_RUNTIME_DIR", runtime.path},
                                                    {"LSAN_OPTIONS", lsanOptions}};
    Child first({APP_TEST_PROGRAM, "--exit-on-activation"}, env);
    ASSERT_TRUE(first.WaitForLine("ready", 20000)) << first.Output();

    // Another program's window opens over the first one and takes the focus
    // (without a window manager the focus follows the pointer, which rests
    // on both). It runs under another file name, so it is no copy of ours.
    TempDir coverDir;
    const std::string coverProgram = coverDir.path + "/cover_window";
    std::filesystem::copy_file(APP_TEST_PROGRAM, coverProgram);
    std::map<std::string, std::string> coverEnv = env;
    coverEnv["XDG_RUNTIME_DIR"] = coverDir.path;
    Child cover({coverProgram}, coverEnv);
    ASSERT_TRUE(cover.WaitForLine("ready", 20000)) << cover.Output();

    Child second({APP_TEST_PROGRAM}, env);
    EXPECT_EQ(second.WaitForExit(20000), 0) << second.Output();
    EXPECT_TRUE(second.WaitForLine("refused", 0)) << second.Output();
    EXPECT_FALSE(second.WaitForLine("ready", 0)) << "the second copy made an application";

    // Raised and focused, the first copy sees its activation and closes.
    EXPECT_TRUE(first.WaitForLine("activated", 10000)) << first.Output();
    EXPECT_EQ(first.WaitForExit(20000), 0) << first.Output();
    kill(cover.pid(), SIGTERM);
    EXPECT_EQ(cover.WaitForExit(20000), 0) << cover.Output();
}

}  // namespace
