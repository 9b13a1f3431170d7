#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "app/child_process.h"
#include "game/packed_file.h"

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
        return StartIn(runDir_.path, "./teskar4", std::move(env));
    }
    // The executable started with another folder current.
    std::unique_ptr<Child> StartIn(const std::string& folder, const std::string& executable,
                                   std::map<std::string, std::string> env = {}) {
        env.emplace("SDL_VIDEODRIVER", "offscreen");
        env.emplace("SDL_AUDIODRIVER", "dummy");
        env.emplace("XDG_RUNTIME_DIR", runtime_.path);
        return std::make_unique<Child>(
            std::vector<std::string>{"/bin/sh", "-c", "cd '" + folder + "' && exec '" + executable + "'"}, env, true,
            true);
    }
    // Long enough for the game to run its loop; a signal that came earlier
    // would still be taken at its first frame.
    static void LetItRun() { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }

    bool StateFilesExist() const { return StateFilesExistIn(runDir_.path); }
    static bool StateFilesExistIn(const std::string& folder) {
        for (const char* name : {"teskar4.sav", "teskar4.dat", "pad.dat"}) {
            if (!std::filesystem::exists(folder + "/" + name)) return false;
        }
        return true;
    }
    void RemoveStateFiles() const {
        for (const char* name : {"teskar4.sav", "teskar4.dat", "pad.dat"}) std::filesystem::remove(runDir_.path + "/" + name);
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
        RemoveStateFiles();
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

// "teskar4.dat" with every word its own (music off, sound on), packed.
std::vector<std::uint8_t> OwnSettingsWords() {
    std::vector<std::uint8_t> words(42);
    for (int i = 0; i < 21; ++i) words[2 * i] = static_cast<std::uint8_t>(100 + i);
    words[36] = 0;  // music off
    words[38] = 1;  // sound on
    return words;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(Teskar4Process, StartedFromAnotherFolderTheGameUsesTheFolderOfItsExecutable) {
    RemoveStateFiles();
    const std::vector<std::uint8_t> words = OwnSettingsWords();
    const std::vector<std::uint8_t> packed =
        tobikumoGameSDK3rd::PackToContainer(words.data(), static_cast<std::uint32_t>(words.size()));
    std::ofstream(runDir_.path + "/teskar4.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
    TempDir elsewhere;
    auto game = StartIn(elsewhere.path, runDir_.path + "/teskar4");
    LetItRun();
    kill(game->pid(), SIGTERM);
    EXPECT_EQ(game->WaitForExit(30000), 0) << game->Output();
    EXPECT_EQ(CountLines(*game, "teskar4:"), 0) << game->Output();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path)) << "the game wrote into the folder it was started from";
    ASSERT_TRUE(StateFilesExist());
    // The settings were read there: the words come back as they were.
    std::vector<std::uint8_t> written;
    const std::vector<std::uint8_t> file = ReadBytes(runDir_.path + "/teskar4.dat");
    ASSERT_EQ(tobikumoGameSDK3rd::UnpackContainer(file.data(), file.size(), written), tobikumoGameSDK3rd::kPackedReadOk);
    EXPECT_EQ(written, words);
}

TEST_F(Teskar4Process, WithNoImageFolderAnywhereTheGameSaysWhereItLookedAndRunsOn) {
    TempDir bare;  // the executable alone
    std::filesystem::copy_file(runDir_.path + "/teskar4", bare.path + "/teskar4");
    std::filesystem::permissions(bare.path + "/teskar4", std::filesystem::perms::owner_all);
    TempDir elsewhere;
    auto game = StartIn(elsewhere.path, bare.path + "/teskar4");
    LetItRun();
    EXPECT_EQ(game->WaitForExit(0), -1) << "the game did not keep running\n" << game->Output();
    kill(game->pid(), SIGTERM);
    EXPECT_EQ(game->WaitForExit(30000), 0) << game->Output();
    ASSERT_EQ(CountLines(*game, "teskar4:"), 1) << game->Output();
    const auto line = std::find_if(game->lines().begin(), game->lines().end(),
                                   [](const std::string& l) { return l.rfind("teskar4:", 0) == 0; });
    EXPECT_NE(line->find("\"image\""), std::string::npos) << *line;
    for (const std::string& folder : {elsewhere.path, bare.path})
        EXPECT_NE(line->find(std::filesystem::canonical(folder).string()), std::string::npos) << *line;
    // Files are named from where it was started, as ever.
    EXPECT_TRUE(StateFilesExistIn(elsewhere.path));
    EXPECT_FALSE(StateFilesExistIn(bare.path));
}

}  // namespace
