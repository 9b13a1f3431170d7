#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "app/child_process.h"

// The game's executable as a user starts it: on SDL (the offscreen video
// driver, dummy audio unless a case says otherwise), in a copy of its run
// directory, so the state files it writes land there.
namespace {

using app_test::Child;
using app_test::TempDir;

class Teskar4Process : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy(TESKAR4_RUN_DIR, runDir_.path, std::filesystem::copy_options::recursive);
    }

    // The game started from its run directory, stdout and stderr read.
    std::unique_ptr<Child> Start(std::map<std::string, std::string> env = {}) {
        env.emplace("SDL_VIDEODRIVER", "offscreen");
        env.emplace("SDL_AUDIODRIVER", "dummy");
        env.emplace("XDG_RUNTIME_DIR", runtime_.path);
        return std::make_unique<Child>(
            std::vector<std::string>{"/bin/sh", "-c", "cd '" + runDir_.path + "' && exec ./teskar4"}, env, true, true);
    }
    // Long enough for the game to run its loop; a signal that came earlier
    // would still be taken at its first frame.
    static void LetItRun() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }

    bool StateFilesExist() const {
        for (const char* name : {"teskar4.sav", "teskar4.dat", "pad.dat"}) {
            if (!std::filesystem::exists(runDir_.path + "/" + name)) return false;
        }
        return true;
    }
    static int CountLines(const Child& child, const std::string& start) {
        return static_cast<int>(std::count_if(child.lines().begin(), child.lines().end(),
                                              [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
    }

    TempDir runDir_;
    TempDir runtime_;
};

TEST_F(Teskar4Process, ATerminationSignalClosesTheGameWhichSavesItsStateFiles) {
    for (int signal : {SIGTERM, SIGINT}) {
        for (const char* name : {"teskar4.sav", "teskar4.dat", "pad.dat"}) std::filesystem::remove(runDir_.path + "/" + name);
        auto game = Start();
        LetItRun();
        kill(game->pid(), signal);
        EXPECT_EQ(game->WaitForExit(30000), 0) << signal << "\n" << game->Output();
        EXPECT_TRUE(StateFilesExist()) << signal;
        EXPECT_EQ(CountLines(*game, "teskar4:"), 0) << game->Output();  // nothing went wrong
    }
}

TEST_F(Teskar4Process, ASecondCopyEndsAtOnceAndLeavesTheFirstRunning) {
    auto first = Start();
    LetItRun();
    auto second = Start();
    EXPECT_EQ(second->WaitForExit(30000), 0) << second->Output();
    EXPECT_EQ(first->WaitForExit(0), -1) << "the first copy ended";
    kill(first->pid(), SIGTERM);
    EXPECT_EQ(first->WaitForExit(30000), 0) << first->Output();
}

TEST_F(Teskar4Process, WithoutADisplayTheGameSaysSoInOneLineAndFails) {
    // No driver named and no X server: SDL would fall back on a driver that
    // shows nothing.
    auto game = Start({{"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
    EXPECT_NE(game->WaitForExit(30000), 0) << game->Output();
    EXPECT_EQ(CountLines(*game, "teskar4: no display"), 1) << game->Output();
    EXPECT_FALSE(StateFilesExist());
}

TEST_F(Teskar4Process, WithoutAnAudioDeviceTheGameSaysSoOnceAndPlaysSilently) {
    auto game = Start({{"SDL_AUDIODRIVER", "no-such-driver"}});
    LetItRun();
    EXPECT_EQ(game->WaitForExit(0), -1) << "the game did not keep running\n" << game->Output();
    kill(game->pid(), SIGTERM);
    EXPECT_EQ(game->WaitForExit(30000), 0) << game->Output();
    EXPECT_EQ(CountLines(*game, "teskar4: no audio device"), 1) << game->Output();
    EXPECT_TRUE(StateFilesExist());
}

}  // namespace
