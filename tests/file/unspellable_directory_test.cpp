// The file class run from a directory whose name Shift-JIS cannot spell.
#include <gtest/gtest.h>

#include "file/memory_file.h"
#include "file_test_support.h"

using namespace tobikumoGameSDK3rd;

namespace {

// Uses the shared headless fixture from the support header unchanged.
class UnspellableDirectory : public HeadlessFileTest {};

TEST_F(UnspellableDirectory, RelativeNamesReachFilesAndArchives) {
    const std::string game = "/home/u/caf\xC3\xA9/game";
    platform::headless::MakeDirectory(game + "/img");
    platform::headless::PutFile(game + "/img/plain.txt", "on disk");
    // The read of "snd\\packed.txt" below is answered from this archive, because no "snd"
    // directory exists.
    platform::headless::PutFile(game + "/snd.dat",
                                ArchiveBuilder("tobipkEx").Add("packed.txt", Bytes("from the archive")).Build());
    platform::headless::SetCurrentDirectory(game);
    SetBaseDirectory("");  // taken from the current directory on next use
    // Reading the base directory fills it from the current directory, which holds bytes outside
    // Shift-JIS.
    ASSERT_FALSE(GetBaseDirectory().empty());
    CMemoryFile file;
    ASSERT_EQ(file.Read("img\\plain.txt"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize()), "on disk");
    ASSERT_EQ(file.Read("snd\\packed.txt"), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(file.GetMemory()), file.GetSize()), "from the archive");
    // Writes resolve against the same base directory, so the file lands in the game directory.
    ASSERT_EQ(file.Write("out.bin", "x", 1), 0);
    EXPECT_TRUE(platform::headless::FileExists(game + "/out.bin"));
}

}  // namespace
