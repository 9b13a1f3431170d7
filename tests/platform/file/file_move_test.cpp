/*
 * Runs one set of MoveFileExA cases on two backends: the headless memory drive, and real files
 * under a mkdtemp directory on the Sdl backend. CheckMoves writes files with Put, moves them and
 * reads the results with Get, always through Windows-style names under the base it is given. Each
 * test selects its backend and clears faults first, and the disk test selects the headless backend
 * again at the end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/file/file_path_mapping.h"
#include "platform/file/headless/file_memory_system.h"

using namespace platform;

namespace {

// An ASSERT inside a void helper ends only the helper, so after a failed open here the calling
// test runs on.
void Put(const std::string& name, const std::string& bytes) {
    std::FILE* f = platform::fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    ASSERT_EQ(std::fclose(f), 0);
}

// Returns "<missing>" when the open fails, so a file's absence compares like its content.
std::string Get(const std::string& name) {
    std::FILE* f = platform::fopen(name.c_str(), "rb");
    if (!f) return "<missing>";
    std::string out;
    char buffer[64];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, got);
    std::fclose(f);
    return out;
}

// The same cases on the memory drive and on the disk, under a base directory.
void CheckMoves(const std::string& base) {
    Put(base + "\\a.tmp", "new");
    Put(base + "\\b.dat", "old");
    EXPECT_FALSE(MoveFileExA((base + "\\a.tmp").c_str(), (base + "\\b.dat").c_str(), 0));  // no replace
    EXPECT_EQ(Get(base + "\\b.dat"), "old");
    // The source is spelled A.TMP, so this move also shows the stored a.tmp being found in another
    // letter case.
    EXPECT_TRUE(MoveFileExA((base + "\\A.TMP").c_str(), (base + "\\b.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(Get(base + "\\b.dat"), "new");
    EXPECT_EQ(Get(base + "\\a.tmp"), "<missing>");
    // a.tmp has already moved away, so this move fails even though replacing is allowed.
    EXPECT_FALSE(MoveFileExA((base + "\\a.tmp").c_str(), (base + "\\c.dat").c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(MoveFileExA((base + "\\b.dat").c_str(), (base + "\\c.dat").c_str(), 0));
    EXPECT_EQ(Get(base + "\\c.dat"), "new");
    EXPECT_FALSE(MoveFileExA((base + "\\c.dat").c_str(), (base + "\\none\\c.dat").c_str(), 0));
    // The armed fault fails the next move, and c.dat keeps its content.
    InjectFault("MoveFileExA");
    EXPECT_FALSE(MoveFileExA((base + "\\c.dat").c_str(), (base + "\\d.dat").c_str(), 0));
    EXPECT_EQ(Get(base + "\\c.dat"), "new");
    ClearFaults();
}

TEST(FileMove, RenamesAndReplacesOnTheMemoryDrive) {
    SelectBackend(BackendKind::Headless);
    headless::ResetFileSystem();
    ClearFaults();
    CheckMoves("C:\\game");
    headless::MakeDirectory("/game/sub");
    Put("C:\\game\\x.dat", "x");
    EXPECT_FALSE(MoveFileExA("C:\\game\\x.dat", "C:\\game\\sub", MOVEFILE_REPLACE_EXISTING));  // a directory
}

TEST(FileMove, RenamesAndReplacesOnTheDisk) {
    SelectBackend(BackendKind::Sdl);
    ClearFaults();
    char pattern[] = "/tmp/movefileXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    CheckMoves(*LinuxToWindowsPath(pattern));
    std::filesystem::remove_all(pattern);
    SelectBackend(BackendKind::Headless);
}

}  // namespace
