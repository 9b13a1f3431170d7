// Directories whose names Shift-JIS cannot spell, reached through alias drives.
#include <gtest/gtest.h>

#include <string>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/file/file_path_mapping.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/kernel/kernel_wait.h"

namespace platform {
namespace {

const std::string kCafe = "/home/u/caf\xC3\xA9";  // "é" has no Shift-JIS form

// Each Linux path with a part Shift-JIS cannot spell gets a letter from D to Z; what lies below
// that part follows the drive, and mapping back with base / restores the Linux path.
TEST(VirtualDriveAlias, UnspellableDirectoriesGetADriveAndMapBack) {
    struct Case {
        std::string linux;
        std::string below;  // the spelling after "X:"
    } cases[] = {
        {kCafe, "\\"},
        {kCafe + "/game/img/a.bmp", "\\game\\img\\a.bmp"},
        {kCafe + "/\xE8\xA1\xA8", "\\\x95\x5C"},  // 表: a trail byte 0x5C inside the alias drive
        {"/srv/\xC3\xA9t\xC3\xA9/x/\xC3\xA0/y", "\\y"},  // the deepest unspellable part ends the alias
    };
    for (const Case& c : cases) {
        std::optional<std::string> windows = LinuxToWindowsPath(c.linux);
        ASSERT_TRUE(windows) << c.linux;
        ASSERT_GE(windows->size(), 3u);
        EXPECT_GE((*windows)[0], 'D') << *windows;
        EXPECT_LE((*windows)[0], 'Z') << *windows;
        EXPECT_EQ(windows->substr(1), ":" + c.below) << c.linux;
        EXPECT_EQ(WindowsToLinuxPath(*windows, "/"), c.linux) << *windows;
    }
    // One directory keeps one drive, in either letter case.
    const std::string drive = LinuxToWindowsPath(kCafe)->substr(0, 2);
    EXPECT_EQ(LinuxToWindowsPath(kCafe + "/b")->substr(0, 2), drive);
    std::string lower = drive;
    // Shifts the uppercase letter to lowercase, so the lookup has to accept either case.
    lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
    EXPECT_EQ(WindowsToLinuxPath(lower + "\\game\\..\\b", "/"), kCafe + "/b");
    // Extra '..' parts stop at the alias root and do not climb into the rest of the Linux path.
    EXPECT_EQ(WindowsToLinuxPath(drive + "\\..\\..\\b", "/"), kCafe + "/b") << "'..' stops at the drive's root";
    // A name right after the drive, with no backslash, resolves from the alias root.
    EXPECT_EQ(WindowsToLinuxPath(drive + "b", "/"), kCafe + "/b");
    // Paths that can be spelled keep drive C:.
    EXPECT_EQ(LinuxToWindowsPath("/home/u/game"), "C:\\home\\u\\game");
}

TEST(VirtualDriveAlias, LettersThatNameNoDirectoryNameNothing) {
    // C is the plain drive and 1 is not a letter, so neither names an alias directory, and a path
    // on 1: has no Linux form.
    EXPECT_EQ(AliasDriveDirectory('C'), std::nullopt);
    EXPECT_EQ(AliasDriveDirectory('1'), std::nullopt);
    EXPECT_EQ(WindowsToLinuxPath("1:\\x", "/"), std::nullopt);
}

// A current directory under kCafe reads as an alias drive followed by \game, and that spelling
// opens the stored a.txt even with A.TXT in capitals.
TEST(VirtualDriveAlias, TheCurrentDirectoryReadsAsItsAliasAndOpensFiles) {
    SelectBackend(BackendKind::Headless);
    headless::ResetFileSystem();
    ClearFaults();
    headless::MakeDirectory(kCafe + "/game");
    headless::PutFile(kCafe + "/game/a.txt", "inside");
    headless::SetCurrentDirectory(kCafe + "/game");
    char buffer[MAX_PATH];
    const DWORD length = GetCurrentDirectoryA(MAX_PATH, buffer);
    ASSERT_GT(length, 0u);
    const std::string current(buffer, length);
    EXPECT_EQ(current.substr(1), ":\\game");
    HANDLE file = CreateFileA((current + "\\A.TXT").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    char content[8] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(file, content, sizeof content, &got, nullptr));
    EXPECT_EQ(std::string(content, got), "inside");
    CloseHandle(file);
}

}  // namespace
}  // namespace platform
