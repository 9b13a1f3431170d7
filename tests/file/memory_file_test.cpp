#include "file/memory_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "file/scramble.h"
#include "file_test_support.h"
#include "foundation/ktl/exception.h"

using namespace tobikumoGameSDK3rd;
using platform::InjectFault;
using platform::headless::GetFile;
using platform::headless::PutFile;

namespace {

using MemoryFile = HeadlessFileTest;

// Copies exactly GetSize bytes, so the NUL that follows the image is not part of the content.
std::string Content(CMemoryFile& file) {
    return std::string(reinterpret_cast<char*>(file.GetMemory()), file.GetSize());
}

// A file that does not exist yields "<missing>", so a comparison fails instead of dereferencing an
// empty result.
std::string Stored(const std::string& path) {
    auto bytes = GetFile(path);
    return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

// Reading stops at the first nonzero result: 1 after the last line of a loaded image.
std::vector<std::string> Lines(CMemoryFile& file) {
    std::vector<std::string> lines;
    std::string line;
    while (file.ReadLine(line) == 0) lines.push_back(line);
    return lines;
}

}  // namespace

// Codes: -1 empty name, 1 not found, 2 size query failed, 4 read failed or came up short, 5 close
// failed, 6 malformed memory name. Whatever the code, a failure leaves no memory and size 0. The
// name survives only for 0, 1, 2 and 6.
TEST_F(MemoryFile, ReadWholeResultCodes) {
    PutFile("/game/a.txt", "text");
    struct Case {
        const char* what;
        const char* fault;
        std::string name;
        int result;
        bool keepsName;
    } cases[] = {
        {"read", nullptr, "a.txt", 0, true},
        {"empty name", nullptr, "", -1, false},
        {"missing", nullptr, "none.txt", 1, true},
        {"size query", "GetFileSize", "a.txt", 2, true},
        {"read", "ReadFile", "a.txt", 4, false},
        {"short read", "ReadFile:short", "a.txt", 4, false},
        {"close", "CloseHandle", "a.txt", 5, false},
        {"bad memory name", nullptr, "!zz", 6, true},
    };
    for (const Case& c : cases) {
        // The fault is armed just before the call and cleared after each case, so it can hit only
        // that case's platform call.
        if (c.fault) InjectFault(c.fault);
        CMemoryFile file;
        EXPECT_EQ(file.ReadWhole(c.name), c.result) << c.what;
        EXPECT_EQ(file.GetName(), c.keepsName ? c.name : "") << c.what;
        if (c.result != 0) {
            EXPECT_EQ(file.GetMemory(), nullptr) << c.what;
            EXPECT_EQ(file.GetSize(), 0u) << c.what;
        }
        platform::ClearFaults();
    }
}

// The image is NUL-terminated, so it can be read as a C string. Close returns 0 and resets the
// memory, the size and the name.
TEST_F(MemoryFile, ImagesEndWithANulAndCloseEmptiesThem) {
    PutFile("/game/a.txt", "abc");
    CMemoryFile file;
    ASSERT_EQ(file.Read("a.txt"), 0);
    EXPECT_STREQ(reinterpret_cast<char*>(file.GetMemory()), "abc");
    EXPECT_EQ(file.GetPureFileName(), "a.txt");
    EXPECT_EQ(file.GetSuffix(), "txt");
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(file.GetMemory(), nullptr);
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetName(), "");
}

// The block begins with the scramble magic, yet it is used as it stands; Close neither frees it
// nor writes to it.
TEST_F(MemoryFile, MemoryNamesAreUsedInPlace) {
    BYTE block[16];
    std::memcpy(block, "TBP1 not touched", 16);
    CMemoryFile file;
    ASSERT_EQ(file.Read(MakeMemoryFileName(block, sizeof block)), 0);
    EXPECT_EQ(file.GetMemory(), block) << "no copy";
    EXPECT_EQ(file.GetSize(), 16u);
    EXPECT_TRUE(file.IsMemoryReference());
    EXPECT_FALSE(file.IsScrambled()) << "a memory block is never unscrambled";
    file.Close();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 16), "TBP1 not touched") << "never freed or changed";
}

// A scrambled file is the 4-byte magic followed by ScrambleByte of each content byte; Read drops
// the magic and unscrambles the rest.
TEST_F(MemoryFile, ScrambledFilesReadBackWithoutTheMagic) {
    std::vector<std::uint8_t> bytes(kScrambleMagic, kScrambleMagic + 4);
    for (char c : std::string("hello")) bytes.push_back(ScrambleByte(static_cast<BYTE>(c)));
    PutFile("/game/s.dat", bytes);
    PutFile("/game/magic.dat", "TBP1");
    CMemoryFile file;
    ASSERT_EQ(file.Read("s.dat"), 0);
    EXPECT_TRUE(file.IsScrambled());
    EXPECT_EQ(Content(file), "hello");
    ASSERT_EQ(file.Read("magic.dat"), 0);
    EXPECT_EQ(file.GetSize(), 0u) << "four bytes TBP1: empty content";
    file.Close();
    EXPECT_EQ(file.GetSize(), 0u);
    EXPECT_EQ(file.GetMemory(), nullptr);
}

// Scramble returns 2 with nothing loaded, 0 when it scrambles, and 1 when the image already starts
// with the magic. The saved file is 4 magic bytes plus the 9 bytes of "content\r\n", which gives
// 13.
TEST_F(MemoryFile, ScrambleSaveAndReadBack) {
    PutFile("/game/plain.txt", "content\r\n");
    CMemoryFile file;
    EXPECT_EQ(file.Scramble(), 2) << "nothing loaded";
    ASSERT_EQ(file.Read("plain.txt"), 0);
    ASSERT_EQ(file.Scramble(), 0);
    EXPECT_EQ(file.Scramble(), 1) << "the image now begins with the magic";
    ASSERT_EQ(file.Save("secret.dat"), 0);
    std::string stored = Stored("/game/secret.dat");
    ASSERT_EQ(stored.size(), 13u);
    EXPECT_EQ(stored.substr(0, 4), "TBP1");
    EXPECT_EQ(static_cast<BYTE>(stored[4]), ScrambleByte('c'));

    CMemoryFile again;
    ASSERT_EQ(again.Read("secret.dat"), 0);
    EXPECT_EQ(Content(again), "content\r\n");
    // Here the image holds plain text after reading, so the refusal follows the file's scrambled
    // state rather than the bytes.
    EXPECT_EQ(again.Scramble(), 1) << "already scrambled";
}

// Only CR LF ends a line: a lone LF stays inside the line and a trailing CR stays on the last
// line. After the last line ReadLine returns 1, and without a loaded image both readers return 3.
TEST_F(MemoryFile, ReadLineSplitsAtCrLfOnly) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"a\r\nb", {"a", "b"}},
        {"a\nb\r\n", {"a\nb"}},
        {"a\r\n\r\nb\r", {"a", "", "b\r"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        PutFile("/game/t.txt", c.bytes);
        CMemoryFile file;
        ASSERT_EQ(file.Read("t.txt"), 0);
        EXPECT_EQ(Lines(file), c.lines) << c.bytes;
        std::string line;
        EXPECT_EQ(file.ReadLine(line), 1);
    }
    CMemoryFile empty;
    std::string line;
    EXPECT_EQ(empty.ReadLine(line), 3);
    char buffer[4];
    EXPECT_EQ(empty.ReadLineToBuffer(buffer, 4), 3);
}

// A 4-byte buffer holds 3 characters and a NUL. A longer line returns 2 with its first 3
// characters, and the next call continues the same line and returns 0.
TEST_F(MemoryFile, ReadLineToBufferContinuesALongLine) {
    PutFile("/game/t.txt", "abcdef\r\nxyz\r\nq");
    CMemoryFile file;
    ASSERT_EQ(file.Read("t.txt"), 0);
    char buffer[4];
    struct Step {
        int result;
        const char* text;
    } steps[] = {{2, "abc"}, {0, "def"}, {0, "xyz"}, {0, "q"}, {1, nullptr}};
    for (const Step& s : steps) {
        ASSERT_EQ(file.ReadLineToBuffer(buffer, 4), s.result);
        if (s.text) {
            EXPECT_STREQ(buffer, s.text);
        }
    }
    // Rewind moves the cursor back to the start; sizes 0 and 1 both return 2, and only size 1 has
    // room to write the empty string.
    file.Rewind();
    EXPECT_EQ(file.ReadLineToBuffer(buffer, 0), 2) << "no room at all: nothing written";
    EXPECT_EQ(file.ReadLineToBuffer(buffer, 1), 2);
    EXPECT_STREQ(buffer, "");
}

// An entry runs from one quotation mark to the next, so it may span lines, and the CR LF inside
// comes back as "\n". A quoted END returns 1 with an empty string, and the entry after it is never
// reached. An output size of 0 throws.
TEST_F(MemoryFile, QuotedTextLists) {
    PutFile("/game/list.txt",
            "\"one\"\r\n\"two\r\nlines\"\r\n\r\n\"after an empty line\"\r\n\"END\"\r\n\"never\"\r\n");
    CMemoryFile file;
    ASSERT_EQ(file.Read("list.txt"), 0);
    char out[256];
    ASSERT_EQ(file.ReadQuotedText(out, sizeof out), 0);
    EXPECT_STREQ(out, "one");
    ASSERT_EQ(file.ReadQuotedText(out, sizeof out), 0);
    EXPECT_STREQ(out, "two\nlines");
    ASSERT_EQ(file.ReadQuotedText(out, sizeof out), 0);
    EXPECT_STREQ(out, "\n\"after an empty line") << "an empty line has no quotation mark to drop";
    EXPECT_EQ(file.ReadQuotedText(out, sizeof out), 1);
    EXPECT_STREQ(out, "");
    EXPECT_THROW(file.ReadQuotedText(out, 0), KTL::CNullPointerException);
}

// With 4 bytes of room, "ab" plus the two-byte character would leave no room for the NUL, so the
// copy stops before the character and out[4] keeps its fill byte.
TEST_F(MemoryFile, QuotedTextNeverOverrunsItsOutput) {
    // 0x82 0xA0 is one double-byte character; it is not cut in half.
    PutFile("/game/list.txt", "\"ab\x82\xa0" "cd\"\r\n\"" + std::string(300, 'x') + "\"\r\n");
    PutFile("/game/open.txt", "\"unterminated\r\nstill open\r\n");
    CMemoryFile file;
    ASSERT_EQ(file.Read("list.txt"), 0);
    char out[8];
    std::memset(out, '#', sizeof out);
    ASSERT_EQ(file.ReadQuotedText(out, 4), 0);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(out[4], '#');
    EXPECT_EQ(file.ReadQuotedText(out, 8), 1) << "a line over 255 characters ends the list";
    ASSERT_EQ(file.Read("open.txt"), 0);
    EXPECT_EQ(file.ReadQuotedText(out, 8), 1) << "no closing quotation mark before the end";
}

// Asking for 7 of the 6 remaining bytes returns 3 and leaves the cursor where it was, so the next
// read of 6 still starts at '4'; at the end of the image the result is 1.
TEST_F(MemoryFile, ReadBytesStaysInsideTheImage) {
    PutFile("/game/b.bin", "0123456789");
    CMemoryFile file;
    char out[16] = {};
    EXPECT_EQ(file.ReadBytes(out, 1), 2) << "nothing loaded";
    ASSERT_EQ(file.Read("b.bin"), 0);
    EXPECT_EQ(file.ReadBytes(out, 4), 0);
    EXPECT_EQ(std::string(out, 4), "0123");
    EXPECT_EQ(file.ReadBytes(out, 7), 3) << "only 6 left";
    EXPECT_EQ(file.ReadBytes(out, 6), 0);
    EXPECT_EQ(std::string(out, 6), "456789");
    EXPECT_EQ(file.ReadBytes(out, 1), 1);
}

// Write returns 1 when creating the file fails, 2 when writing fails or is short, and 3 when
// closing fails. Both backslash and slash work as separators, so both spellings reach
// /game/out/w.bin.
TEST_F(MemoryFile, WritesReportEveryFailure) {
    struct Case {
        const char* fault;
        int result;
    } cases[] = {{nullptr, 0}, {"CreateFileA", 1}, {"WriteFile", 2}, {"WriteFile:short", 2}, {"CloseHandle", 3}};
    platform::headless::MakeDirectory("/game/out");
    for (const Case& c : cases) {
        if (c.fault) InjectFault(c.fault);
        CMemoryFile file;
        EXPECT_EQ(file.Write("out\\w.bin", "data", 4), c.result) << (c.fault ? c.fault : "none");
        platform::ClearFaults();
    }
    CMemoryFile file;
    EXPECT_EQ(file.WriteVector("v.bin", {1, 2, 3}), 0);
    EXPECT_EQ(Stored("/game/v.bin"), "\x01\x02\x03");
    ASSERT_EQ(file.Write("out/w.bin", "data", 4), 0);
    EXPECT_EQ(Stored("/game/out/w.bin"), "data");
    std::vector<BYTE> read;
    ASSERT_EQ(file.ReadToVector("out\\w.bin", read), 0);
    EXPECT_EQ(read, (std::vector<BYTE>{'d', 'a', 't', 'a'}));
    EXPECT_EQ(file.ReadToVector("missing", read), 1);
    EXPECT_EQ(read.size(), 4u) << "untouched after a failure";
}

// PrintString returns -1 when no stream is open. Open stores the name made absolute against the
// base directory. "50% done" checks that the text is not used as a format string, and each "\n" is
// written as CR LF.
TEST_F(MemoryFile, StreamsWriteTextWithCrLf) {
    CMemoryFile file;
    EXPECT_EQ(file.PrintString("x"), -1) << "no stream";
    ASSERT_EQ(file.Open("log.txt", "w"), 0);
    EXPECT_EQ(file.GetName(), "C:\\game\\log.txt");
    ASSERT_NE(file.GetStream(), nullptr);
    EXPECT_EQ(file.PrintString("50% done\n"), 0);
    InjectFault("fwrite");
    EXPECT_EQ(file.PrintString("lost\n"), 1);
    EXPECT_EQ(file.Close(), 0);
    EXPECT_EQ(Stored("/game/log.txt"), "50% done\r\n");

    // An injected fclose fault makes Close return nonzero. Opening inside a directory that does
    // not exist returns 1 and leaves no stream.
    ASSERT_EQ(file.Open("log.txt", "w"), 0);
    InjectFault("fclose");
    EXPECT_NE(file.Close(), 0) << "fclose's result";
    EXPECT_EQ(file.Open("no\\such\\dir.txt", "w"), 1);
    EXPECT_EQ(file.GetStream(), nullptr);
}

// Percent signs are written literally, each "\n" becomes CR LF, and a last line with no newline is
// written as it stands. Failures of fopen, fwrite and fclose return 1, 2 and 3.
TEST_F(MemoryFile, WriteLinesTakesTheNameAsItStands) {
    SetBaseDirectory("C:\\other\\");
    CMemoryFile file;
    ASSERT_EQ(file.WriteLines("w.txt", {"100%\n", "%s%d\n", "no end"}), 0);
    EXPECT_EQ(Stored("/game/w.txt"), "100%\r\n%s%d\r\nno end") << "relative to the current directory";
    struct Case {
        const char* fault;
        int result;
    } cases[] = {{"fopen", 1}, {"fwrite", 2}, {"fclose", 3}};
    for (const Case& c : cases) {
        InjectFault(c.fault);
        EXPECT_EQ(file.WriteLines("w.txt", {"x"}), c.result) << c.fault;
        platform::ClearFaults();
    }
}

// Delete returns -1 for an empty name, 0 when it removes the file, and 1 when the file is already
// gone.
TEST_F(MemoryFile, Delete) {
    PutFile("/game/d.txt", "x");
    CMemoryFile file;
    EXPECT_EQ(file.Delete(""), -1);
    EXPECT_EQ(file.Delete("d.txt"), 0);
    EXPECT_EQ(file.Delete("d.txt"), 1);
}

// bgm\packed.mid exists only inside bgm.dat, while bgm\s.mid is a scrambled file on the disk.
// Neither can be handed to another service as it stands.
TEST_F(MemoryFile, CreateTemporaryHandsAServiceARealFile) {
    PutFile("/game/disk.mid", "MThd");
    PutFile("/game/bgm.dat", ArchiveBuilder("tobipack").Add("packed.mid", Bytes("MThd archive")).Build());
    std::vector<std::uint8_t> scrambled(kScrambleMagic, kScrambleMagic + 4);
    for (char c : std::string("MThd scrambled")) scrambled.push_back(ScrambleByte(static_cast<BYTE>(c)));
    PutFile("/game/bgm/s.mid", scrambled);

    CMemoryFile file;
    EXPECT_EQ(file.CreateTemporary(false), 1) << "nothing loaded";

    ASSERT_EQ(file.Read("disk.mid"), 0);
    ASSERT_EQ(file.CreateTemporary(false), 0);
    EXPECT_EQ(file.GetName(), "disk.mid") << "the disk file serves as it is";
    EXPECT_FALSE(file.IsTemporary());
    EXPECT_TRUE(platform::headless::ListDirectory("/tmp").empty());

    struct Case {
        const char* what;
        std::string name;
        std::string content;
    } cases[] = {
        {"from an archive", "bgm\\packed.mid", "MThd archive"},
        {"scrambled on the disk", "bgm\\s.mid", "MThd scrambled"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(file.Read(c.name), 0) << c.what;
        ASSERT_EQ(file.CreateTemporary(false), 0) << c.what;
        EXPECT_TRUE(file.IsTemporary()) << c.what;
        std::string name = file.GetName();
        // The temporary name is "C:\tmp\TBI..."; substr(7) drops the 7 characters of "C:\tmp\" to
        // find the same file under /tmp.
        EXPECT_EQ(name.rfind("C:\\tmp\\TBI", 0), 0u) << c.what << ": " << name;
        EXPECT_EQ(Stored("/tmp/" + name.substr(7)), c.content) << c.what;
        file.Close();
        EXPECT_TRUE(platform::headless::ListDirectory("/tmp").empty()) << c.what << ": Close deletes it";
    }
}

// A memory block is no disk file, so a copy is always needed. A failure while naming, writing or
// closing the copy returns 2, and each case checks that no file is left behind.
TEST_F(MemoryFile, AFailedTemporaryLeavesNoFileBehind) {
    BYTE block[4] = {1, 2, 3, 4};
    for (const char* fault : {"GetTempFileNameA", "WriteFile", "CloseHandle"}) {
        CMemoryFile file;
        ASSERT_EQ(file.Read(MakeMemoryFileName(block, 4)), 0);
        InjectFault(fault);
        EXPECT_EQ(file.CreateTemporary(false), 2) << fault;
        EXPECT_TRUE(platform::headless::ListDirectory("/tmp").empty()) << fault;
        EXPECT_FALSE(file.IsTemporary()) << fault;
        platform::ClearFaults();
    }
}

// attach hands the new list to the counted pointer. The base directory is tried first, then each
// path in order. The path that found the file is joined to the name with "/".
TEST_F(MemoryFile, SearchPathsAreTriedAfterAFailure) {
    PutFile("/extra/a.txt", "found");
    KTL::counted_ptr<FileSearchPathList> paths;
    paths.attach(new FileSearchPathList{"C:\\nowhere", "C:\\extra"});
    SetFileSearchPaths(paths);
    CMemoryFile file;
    ASSERT_EQ(file.Read("a.txt"), 0);
    EXPECT_EQ(Content(file), "found");
    EXPECT_EQ(file.GetName(), "C:\\extra/a.txt");
    EXPECT_EQ(file.Read("b.txt"), 1) << "the last attempt's result";
    EXPECT_EQ(file.Open("a.txt", "r"), 0);
}

// Runs on the Sdl backend against files under a fresh mkdtemp directory, with the base set to "C:"
// plus that directory. "./IMG\A.BMP" reaches img/a.bmp, which shows case is ignored and both
// separators work. The double-byte name reaches the file created above, and snd\packed.txt is read
// from the tobipkDx archive snd.dat. "img/../out.bin" resolves to the root.
TEST(MemoryFileOnDisk, ThePathExamplesReachRealFiles) {
    platform::SelectBackend(platform::BackendKind::Sdl);
    platform::ClearFaults();
    char pattern[] = "/tmp/gameXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "img");
    {
        std::ofstream(root / "img" / "a.bmp", std::ios::binary) << "BM";
        std::ofstream(root / "\xe8\xa1\xa8.txt", std::ios::binary) << "omote";
        auto archive = ArchiveBuilder("tobipkDx").Add("packed.txt", Bytes("from the archive")).Build();
        std::ofstream(root / "snd.dat", std::ios::binary).write(reinterpret_cast<const char*>(archive.data()),
                                                                  static_cast<std::streamsize>(archive.size()));
    }
    SetBaseDirectory("C:" + root.string());
    CMemoryFile file;
    ASSERT_EQ(file.Read("img/a.bmp"), 0);
    EXPECT_EQ(Content(file), "BM");
    ASSERT_EQ(file.Read("./IMG\\A.BMP"), 0);
    ASSERT_EQ(file.Read("\x95\x5c.txt"), 0);
    EXPECT_EQ(Content(file), "omote");
    ASSERT_EQ(file.Read("snd\\packed.txt"), 0);
    EXPECT_EQ(Content(file), "from the archive");
    ASSERT_EQ(file.Write("img/../out.bin", "x", 1), 0);
    EXPECT_TRUE(std::filesystem::exists(root / "out.bin"));

    // The relative names of the path rules, from a base one level down.
    std::filesystem::create_directories(root / "game" / "a");
    std::ofstream(root / "x.dat", std::ios::binary) << "up";
    std::ofstream(root / "game" / "a" / "b", std::ios::binary) << "ab";
    // With the base one level down, "../x.dat" climbs back to the root, while "\a\b" with its
    // leading backslash still resolves under the base, like "a\b".
    SetBaseDirectory("C:" + (root / "game").string());
    struct Case {
        const char* name;
        const char* content;
    } cases[] = {{"../x.dat", "up"}, {"./a/b", "ab"}, {"\\a\\b", "ab"}, {"a\\b", "ab"}};
    for (const Case& c : cases) {
        ASSERT_EQ(file.Read(c.name), 0) << c.name;
        EXPECT_EQ(Content(file), c.content) << c.name;
    }
    file.Close();
    std::filesystem::remove_all(root);
    // No fixture restores state here, so the test removes its directory and switches back to the
    // headless backend itself.
    platform::SelectBackend(platform::BackendKind::Headless);
}
