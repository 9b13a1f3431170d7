/*
 * Runs the asset tool and the packer as outside programs to check that their output is
 * reproducible. Two runs into separate temporary directories must give the same file list and the
 * same bytes, and these must match the build's run directory. The packer's unpack of each picture
 * must equal its preview BMP. A wrong command line or an unwritable target must make the tool exit
 * with failure.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "asset_files.h"

namespace {

namespace fs = std::filesystem;
using namespace assets_test;

// Every file below `root`, by its path relative to it.
std::vector<std::string> FilesBelow(const fs::path& root) {
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file()) names.push_back(fs::relative(entry.path(), root).string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(AssetTool, TwoRunsWriteTheSameBytes) {
    // The process id keeps concurrent runs apart, and any leftover from an earlier run is removed
    // first.
    const fs::path base = fs::temp_directory_path() / ("teskar4_assets_" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* run : {"a", "b"}) {
        // Both output paths are single-quoted for the shell.
        const std::string command = std::string(TESKAR4_ASSET_TOOL) + " '" + (base / run / "teskar4").string() +
                                    "' '" + (base / run / "preview").string() + "'";
        ASSERT_TRUE(RunCommand(command)) << command;
    }
    const std::vector<std::string> names = FilesBelow(base / "a");
    EXPECT_EQ(names, FilesBelow(base / "b"));
    EXPECT_EQ(names.size(), 7u + 7u + 4u + 7u + 1u) << "images, sounds, tunes, plain images and the contact sheet";
    for (const std::string& name : names)
        EXPECT_EQ(ReadDiskFile((base / "a" / name).string()), ReadDiskFile((base / "b" / name).string())) << name;
    // The build's own run directory holds the same files.
    for (const std::string& name : names) {
        // Only files under teskar4/ also live in the run directory; rfind at position 0 tests for
        // that prefix.
        if (name.rfind("teskar4/", 0) != 0) continue;
        EXPECT_EQ(ReadDiskFile((base / "a" / name).string()),
                  ReadDiskFile(RunDir() + "/" + name.substr(std::string("teskar4/").size())))
            << name;
    }
    fs::remove_all(base);
}

TEST(AssetTool, PackedPicturesHoldExactlyThePreviewBmps) {
    const fs::path dir = fs::temp_directory_path() / ("teskar4_unpacked_" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (const char* name : {"tsk_back", "tsk_font", "tsk_name", "tsk_scbk", "tsk_text", "tsk_tips", "tsk_titl"}) {
        const std::string out = (dir / (std::string(name) + ".bmp")).string();
        // Unpacks each packed picture into a temporary BMP for a byte comparison.
        ASSERT_TRUE(RunCommand(std::string(TESKAR4_PACKER) + " unpack '" + RunDir() + "/image/" + name + ".tp0' '" +
                               out + "'"))
            << name;
        auto preview = ReadDiskFile(std::string(TESKAR4_ASSET_PREVIEW_DIR) + "/" + name + ".bmp");
        ASSERT_TRUE(preview) << name;
        EXPECT_EQ(ReadDiskFile(out), preview) << name;
    }
    fs::remove_all(dir);
}

TEST(AssetTool, RefusesAWrongCommandLineAndAnUnwritableDirectory) {
    EXPECT_FALSE(RunCommand(std::string(TESKAR4_ASSET_TOOL)));
    // /proc accepts no new directories, so the tool must fail there.
    EXPECT_FALSE(RunCommand(std::string(TESKAR4_ASSET_TOOL) + " /proc/teskar4 /proc/preview"));
}

}  // namespace
