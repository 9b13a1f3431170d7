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
    const fs::path base = fs::temp_directory_path() / ("teskar4_assets_" + std::to_string(getpid()));
    fs::remove_all(base);
    for (const char* run : {"a", "b"}) {
        const std::string command = std::string(TESKAR4_ASSET_TOOL) + " '" + (base / run / "teskar4").string() +
                                    "' '" + (base / run / "sheet.bmp").string() + "'";
        ASSERT_TRUE(RunCommand(command)) << command;
    }
    const std::vector<std::string> names = FilesBelow(base / "a");
    EXPECT_EQ(names, FilesBelow(base / "b"));
    EXPECT_EQ(names.size(), 7u + 7u + 4u + 1u) << "images, sounds, tunes and the contact sheet";
    for (const std::string& name : names)
        EXPECT_EQ(ReadDiskFile((base / "a" / name).string()), ReadDiskFile((base / "b" / name).string())) << name;
    // The build's own run directory holds the same files.
    for (const std::string& name : names) {
        if (name.rfind("teskar4/", 0) != 0) continue;
        EXPECT_EQ(ReadDiskFile((base / "a" / name).string()),
                  ReadDiskFile(RunDir() + "/" + name.substr(std::string("teskar4/").size())))
            << name;
    }
    fs::remove_all(base);
}

TEST(AssetTool, RefusesAWrongCommandLineAndAnUnwritableDirectory) {
    EXPECT_FALSE(RunCommand(std::string(TESKAR4_ASSET_TOOL)));
    EXPECT_FALSE(RunCommand(std::string(TESKAR4_ASSET_TOOL) + " /proc/teskar4 /proc/sheet.bmp"));
}

}  // namespace
