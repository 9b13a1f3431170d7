// Names and sizes the file class must refuse without harm.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "file/archive_reader.h"
#include "file/memory_file.h"
#include "file_test_support.h"

using namespace tobikumoGameSDK3rd;

namespace {

class MemoryFileLimits : public HeadlessFileTest {};

// A lead byte with nothing after it turns the separator appended by the
// walk up into its trail byte; the search must end, not run past the name.
TEST_F(MemoryFileLimits, NamesThatCannotBeWalkedUpAreNotFound) {
    platform::headless::PutFile("/game.dat", ArchiveBuilder("tobipack").Add("x", Bytes("x")).Build());
    const char* names[] = {"C:\\\x81", "\\\\srv\\\x81", "c:x\xE0", "C:\xE0", "\x81", "\\\\\x81", "C:\\game\\\x9F"};
    for (const char* name : names) {
        CMemoryFile file;
        EXPECT_EQ(file.Read(name), 1) << name;
        ArchiveEntryLocation entry;
        EXPECT_EQ(FindInArchives(name, &entry), 1) << name;
    }
}

// A relative name cut inside a double-byte character, taken from a current
// directory that Shift-JIS cannot spell, is not found either.
TEST_F(MemoryFileLimits, ARelativeNameCutInsideACharacterIsNotFound) {
    SetBaseDirectory("");
    platform::headless::MakeDirectory("/caf\xC3\xA9");
    platform::headless::SetCurrentDirectory("/caf\xC3\xA9");  // no Shift-JIS spelling
    CMemoryFile file;
    EXPECT_EQ(file.Read("ab\x81"), 1);
    EXPECT_EQ(file.Read("\x81"), 1);
}

// Sizes are 32-bit: a file of 4 GiB or more must not read back as its
// size modulo 2^32.
TEST(MemoryFileLimitsOnDisk, FilesOf4GiBOrMoreAreRefused) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    platform::ClearFaults();
    char pattern[] = "/tmp/bigfileXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::filesystem::path root = pattern;
    struct Case {
        const char* name;
        std::uintmax_t size;
        int expected;
    } cases[] = {
        {"four_gib_and_three.bin", (std::uintmax_t{1} << 32) + 3, 3},
        {"eight_gib.bin", std::uintmax_t{1} << 33, 3},
        {"small.bin", 3, 0},
    };
    SetBaseDirectory("C:" + root.string());
    for (const Case& c : cases) {
        std::ofstream(root / c.name).close();
        std::filesystem::resize_file(root / c.name, c.size);  // sparse: takes no disk space
        CMemoryFile file;
        EXPECT_EQ(file.Read(c.name), c.expected) << c.name;
        if (c.expected != 0) {
            EXPECT_EQ(file.GetMemory(), nullptr) << c.name;
        }
    }
    std::filesystem::remove_all(root);
    platform::SelectBackend(platform::BackendKind::Headless);
}

}  // namespace
