/*
 * Tests how CMemoryFile::Read finds a file that is not on disk inside a .dat archive named after
 * one of its directories: for C:\game\img\a.bmp it tries entry a.bmp in C:\game\img.dat, then
 * entry img\a.bmp in C:\game.dat. Entries can be stored, LZSS-packed or scrambled, in three
 * archive formats. The failure cases fix Read's result codes, 1 for no usable entry, 3 and 4 for
 * sizes and data that do not fit, 5 for a failed close, each leaving no memory and size 0.
 */
#include <gtest/gtest.h>

#include <memory>

#include "file/lzss_compressor.h"
#include "file/memory_file.h"
#include "file/scramble.h"
#include "file_test_support.h"

using namespace tobikumoGameSDK3rd;
using platform::headless::PutFile;

namespace {

using ArchiveLookup = HeadlessFileTest;

// The bytes come back as text only when Read returns 0; the result reaches the caller either way.
std::string ReadText(const std::string& name, int* result) {
    CMemoryFile file;
    *result = file.Read(name);
    return *result == 0 ? std::string(reinterpret_cast<char*>(file.GetMemory()), file.GetSize()) : std::string();
}

// Copies the encoded buffer into a vector and releases Encode's buffer with delete[], since Encode
// allocates it for the caller.
std::vector<std::uint8_t> PackedStream(const std::vector<std::uint8_t>& data) {
    auto codec = std::make_unique<CLZSSCompressor>();
    BYTE* out = nullptr;
    DWORD size = 0;
    EXPECT_EQ(codec->Encode(data.data(), &out, static_cast<DWORD>(data.size()), &size, true), 0);
    std::vector<std::uint8_t> stream(out, out + size);
    delete[] out;
    return stream;
}

}  // namespace

TEST_F(ArchiveLookup, EveryFormatStoredAndPacked) {
    const std::string text(300, 'z');
    for (const char* magic : {"tobipack", "tobipkEx", "tobipkDx"}) {
        ArchiveBuilder archive(magic);
        archive.Add("other.txt", Bytes("no")).Add("A.BMP", Bytes("stored"));
        // Only the Ex and Dx formats get a packed entry; tobipack is tested with stored ones.
        if (std::string(magic) != "tobipack") archive.AddPacked("Sub\\Packed.TXT", PackedStream(Bytes(text)), 300);
        PutFile("/game/img.dat", archive.Build());

        int result = -9;
        // Names are matched without regard to case or separator style: img/a.bmp finds the entry
        // stored as A.BMP.
        EXPECT_EQ(ReadText("img/a.bmp", &result), "stored") << magic;
        EXPECT_EQ(result, 0) << magic;
        if (std::string(magic) != "tobipack") {
            EXPECT_EQ(ReadText("img\\sub\\packed.txt", &result), text) << magic;
        }
        CMemoryFile file;
        ASSERT_EQ(file.Read("IMG\\A.bmp"), 0);
        EXPECT_TRUE(file.IsFromArchive());
        EXPECT_EQ(file.GetMemory()[file.GetSize()], 0) << "the image ends with a NUL";
    }
}

TEST_F(ArchiveLookup, SearchRunsOutwardAndStopsAtTheRoot) {
    PutFile("/game/img.dat", "plain text, not an archive");  // skipped
    PutFile("/game.dat", ArchiveBuilder("tobipkEx").Add("img\\a.bmp", Bytes("outer")).Build());
    // The drive root's own archive would be C:\.dat: never opened.
    PutFile("/.dat", ArchiveBuilder("tobipack").Add("game\\img\\b.bmp", Bytes("root")).Build());

    int result = -9;
    // img.dat is not an archive and is passed over, so game.dat answers with its img\a.bmp entry;
    // b.bmp is only in the root's archive, which is never opened, so that read gives 1.
    EXPECT_EQ(ReadText("C:\\game\\img\\a.bmp", &result), "outer");
    EXPECT_EQ(ReadText("C:\\game\\img\\b.bmp", &result), "");
    EXPECT_EQ(result, 1);

    PutFile("/game/img/a.bmp", "disk");
    EXPECT_EQ(ReadText("img/a.bmp", &result), "disk") << "a file on the disk is never looked up";
}

TEST_F(ArchiveLookup, EntryNamesUseBackslashesOnly) {
    PutFile("/game.dat", ArchiveBuilder("tobipack").Add("img/a.bmp", Bytes("slash")).Build());
    int result = -9;
    ReadText("img\\a.bmp", &result);
    EXPECT_EQ(result, 1);
}

TEST_F(ArchiveLookup, EqualSizesMeanPlainBytes) {
    // These bytes would decode as LZSS; with equal sizes they are the data.
    std::vector<std::uint8_t> looksPacked = {0x01, 'x', 0xEE, 0xFF};
    PutFile("/game/img.dat", ArchiveBuilder("tobipkEx").Add("a", looksPacked).Build());
    CMemoryFile file;
    ASSERT_EQ(file.Read("img\\a"), 0);
    EXPECT_EQ(std::vector<std::uint8_t>(file.GetMemory(), file.GetMemory() + file.GetSize()), looksPacked);
}

TEST_F(ArchiveLookup, ScrambledEntriesAreUnscrambled) {
    // A scrambled entry is kScrambleMagic followed by each byte through ScrambleByte; Read strips
    // the magic and returns the plain text.
    std::vector<std::uint8_t> scrambled(kScrambleMagic, kScrambleMagic + 4);
    for (char c : std::string("secret")) scrambled.push_back(ScrambleByte(static_cast<BYTE>(c)));
    PutFile("/game/img.dat", ArchiveBuilder("tobipack").Add("s.dat", scrambled).Build());
    int result = -9;
    EXPECT_EQ(ReadText("img\\s.dat", &result), "secret");
}

TEST_F(ArchiveLookup, TruncatedAndCorruptArchivesAreRefused) {
    const std::vector<std::uint8_t> good = ArchiveBuilder("tobipkEx").Add("a", Bytes("data")).Build();
    std::vector<std::uint8_t> noNul = ArchiveBuilder("tobipack").Add("a", Bytes("x")).Build();
    std::fill(noNul.begin() + 12, noNul.begin() + 44, 'a');  // the name field, all 32 bytes

    struct Case {
        const char* what;
        std::vector<std::uint8_t> archive;
        int result;
    } cases[] = {
        {"only the magic", Bytes("tobipkEx"), 1},
        {"entry table cut short", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), 1},
        {"count of zero", ArchiveBuilder("tobipack").Build(), 1},
        {"negative count",
         [] {
             auto a = ArchiveBuilder("tobipack").Add("a", Bytes("x")).Build();
             // Byte 11 is the last byte of the count after the 8-byte magic, and 0x80 there makes
             // the count negative.
             a[11] = 0x80;
             return a;
         }(),
         1},
        {"name without its NUL", noNul, 1},
        {"data cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 1), 4},
        {"offset past the end", ArchiveBuilder("tobipkEx").AddRaw("a", 0x7FFFFFF0, 4, 4).Build(), 4},
        {"unpacked size whose +1 wraps", ArchiveBuilder("tobipack").AddRaw("a", 52, 0xFFFFFFFF, 0).Build(), 3},
        {"packed size too large for its stream", ArchiveBuilder("tobipkDx").AddRaw("a", 280, 0x7FFFFFFF, 4).Build(), 4},
        {"packed, stored size 0", ArchiveBuilder("tobipkEx").AddRaw("a", 56, 5, 0).Build(), 4},
        {"packed stream ends too soon", ArchiveBuilder("tobipkEx").AddPacked("a", {0xFF, 'a', 'b'}, 9).Build(), 4},
    };
    // Whatever the result, every case must leave no memory and size 0.
    for (const Case& c : cases) {
        PutFile("/game/img.dat", c.archive);
        CMemoryFile file;
        EXPECT_EQ(file.Read("img\\a"), c.result) << c.what;
        EXPECT_EQ(file.GetMemory(), nullptr) << c.what;
        EXPECT_EQ(file.GetSize(), 0u) << c.what;
    }
}

TEST_F(ArchiveLookup, FailuresAfterTheEntryWasFound) {
    PutFile("/game/img.dat", ArchiveBuilder("tobipkEx").Add("a", Bytes("data")).Build());
    CMemoryFile file;
    // Closing the archive fails after the entry was found; Read returns 5 and keeps none of what
    // it had.
    platform::InjectFault("CloseHandle");
    EXPECT_EQ(file.Read("img\\a"), 5);
    EXPECT_EQ(file.GetName(), "") << "4 and 5 leave no name";
    EXPECT_EQ(file.GetMemory(), nullptr);

    platform::InjectFault("ReadFile:short", 1, 3);  // magic, count and entry pass; the data comes short
    EXPECT_EQ(file.Read("img\\a"), 4);
    EXPECT_EQ(file.GetName(), "");
}
