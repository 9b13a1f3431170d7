/*
 * Exercises the Windows-style file API over the mapping between drive C: names and Linux paths.
 * Most tests run on the headless memory drive, which the HeadlessFiles fixture resets so that each
 * test starts with C:\game as its current directory and no armed faults; one test makes the same
 * calls on the disk through the Sdl backend. Before the handle and stream calls act on a name,
 * dots in it are resolved by name, each part is matched to the stored name regardless of letter
 * case, and Shift-JIS is turned into UTF-8. Each call is also shown failing when InjectFault arms
 * its name.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/file/file_path_mapping.h"
#include "platform/file/headless/file_memory_system.h"

using namespace platform;

namespace {

// "表" is 0x95 0x5C in Shift-JIS: its trail byte is a backslash.
const std::string kOmote = "\x95\x5c";

// Gives each test a freshly reset memory drive and disarms faults before and after it, so a fault
// one test leaves armed cannot fail a call in the next.
class HeadlessFiles : public ::testing::Test {
protected:
    void SetUp() override {
        SelectBackend(BackendKind::Headless);
        headless::ResetFileSystem();
        ClearFaults();
    }
    void TearDown() override { ClearFaults(); }

    // The buffer is sized by GetFileSize, filled by a single ReadFile and cut to the bytes
    // actually read; "<missing>" stands for a failed open.
    static std::string ReadAll(const std::string& name) {
        HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE) return "<missing>";
        std::string out(GetFileSize(h, nullptr), '\0');
        DWORD got = 0;
        ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &got, nullptr);
        CloseFileHandle(h);
        return out.substr(0, got);
    }

    // CREATE_ALWAYS creates the file or truncates it; the result is TRUE only when the write and
    // the close both succeed and every byte was written.
    static BOOL WriteAll(const std::string& name, const std::string& bytes) {
        HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) return FALSE;
        DWORD put = 0;
        BOOL ok = WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
        BOOL closed = CloseFileHandle(h);
        return ok && closed && put == bytes.size();
    }
};

}  // namespace

TEST(VirtualDrivePaths, WindowsNamesMapToLinuxPaths) {
    struct Case {
        std::string windows;
        // nullopt marks a name the mapping refuses: a drive letter with no backslash, a UNC share,
        // or a Shift-JIS lead byte with no trail byte.
        std::optional<std::string> linux;
    } cases[] = {
        {"C:\\game\\img\\a.bmp", "/game/img/a.bmp"},
        {"c:/game/img/a.bmp", "/game/img/a.bmp"},
        {"img\\a.bmp", "/home/u/g/img/a.bmp"},
        {"..\\x.dat", "/home/u/x.dat"},
        {"\\a\\b", "/a/b"},
        {"C:\\..\\..\\a", "/a"},
        {"C:\\", "/"},
        {"C:\\" + kOmote + "\\a.txt", "/\xe8\xa1\xa8/a.txt"},
        {"D:stuff", std::nullopt},
        {"\\\\srv\\share\\f", std::nullopt},
        {"C:\\a\x81", std::nullopt},  // a lead byte without its trail byte
    };
    // Relative names start from the base /home/u/g, so "..\x.dat" lands in /home/u, while extra
    // '..' parts stop at the root, so "C:\..\..\a" gives /a.
    for (const Case& c : cases) {
        EXPECT_EQ(WindowsToLinuxPath(c.windows, "/home/u/g"), c.linux) << c.windows;
    }
}

TEST(VirtualDrivePaths, LinuxPathsReadAsDriveC) {
    EXPECT_EQ(LinuxToWindowsPath("/home/u/g"), "C:\\home\\u\\g");
    EXPECT_EQ(LinuxToWindowsPath("/"), "C:\\");
    // The UTF-8 name turns back into kOmote, so Shift-JIS survives the round trip.
    EXPECT_EQ(LinuxToWindowsPath("/\xe8\xa1\xa8/x"), "C:\\" + kOmote + "\\x");
    // No Shift-JIS form: the directory reads as the root of an alias drive.
    EXPECT_EQ(LinuxToWindowsPath("/\xf0\x9f\x98\x80").value_or("").substr(1), ":\\");
}

TEST_F(HeadlessFiles, CurrentAndTemporaryDirectoriesReadAsWindowsPaths) {
    char buffer[MAX_PATH];
    // On success the length excludes the NUL: 7 for C:\game, which is where a reset drive starts.
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, buffer), 7u);
    EXPECT_STREQ(buffer, "C:\\game");
    headless::SetCurrentDirectory("/home/u/g");
    GetCurrentDirectoryA(MAX_PATH, buffer);
    EXPECT_STREQ(buffer, "C:\\home\\u\\g");
    EXPECT_EQ(GetCurrentDirectoryA(4, buffer), 12u) << "too small: the size needed with the NUL";
    EXPECT_EQ(GetTempPathA(MAX_PATH, buffer), 7u);
    EXPECT_STREQ(buffer, "C:\\tmp\\");
}

TEST_F(HeadlessFiles, TheCurrentDirectoryMovesToAnExistingDirectoryOnly) {
    // The tree is stored as Game and Image, while the lookups below spell them in other letter
    // cases.
    headless::MakeDirectory("/home/u/Game/Image");
    headless::PutFile("/home/u/Game/save.dat", "s");
    struct Case {
        const char* name;
        DWORD attributes;
    } const cases[] = {
        {"C:\\home\\u\\game\\image", FILE_ATTRIBUTE_DIRECTORY},  // letter case as stored or not
        {"C:\\home\\u\\Game\\", FILE_ATTRIBUTE_DIRECTORY},
        {"C:\\home\\u\\Game\\save.dat", FILE_ATTRIBUTE_NORMAL},
        {"C:\\home\\u\\Game\\sound", INVALID_FILE_ATTRIBUTES},
        {"C:\\nowhere\\image", INVALID_FILE_ATTRIBUTES},
    };
    for (const Case& c : cases) EXPECT_EQ(GetFileAttributesA(c.name), c.attributes) << c.name;

    // A file and a missing directory are both refused, and the current directory stays /game
    // through both refusals.
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\home\\u\\Game\\save.dat"));
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\home\\u\\Game\\sound"));
    EXPECT_EQ(headless::CurrentDirectory(), "/game");
    // The lowercase spelling is accepted, but the stored spelling /home/u/Game becomes the current
    // directory.
    ASSERT_TRUE(SetCurrentDirectoryA("C:\\home\\u\\game\\"));
    EXPECT_EQ(headless::CurrentDirectory(), "/home/u/Game");
    // Relative names now start there, for reading and for writing.
    EXPECT_EQ(GetFileAttributesA("image"), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(ReadAll("save.dat"), "s");
    ASSERT_TRUE(WriteAll("new.dat", "n"));
    EXPECT_TRUE(headless::FileExists("/home/u/Game/new.dat"));
    // ToHostPath also resolves relative names from the new current directory.
    EXPECT_EQ(ToHostPath("image\\a.bmp"), "/home/u/Game/image/a.bmp");
    EXPECT_EQ(ToHostPath("C:\\tmp"), "/tmp");
    EXPECT_EQ(ToHostPath("\\\\srv\\f"), "\\\\srv\\f");  // nothing on the drive: as given

    // The armed call fails even on a directory that exists; the last check shows that the current
    // directory kept its value.
    InjectFault("SetCurrentDirectoryA");
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\game"));
    InjectFault("GetFileAttributesA");
    EXPECT_EQ(GetFileAttributesA("image"), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(headless::CurrentDirectory(), "/home/u/Game");
}

TEST_F(HeadlessFiles, WriteReadSeekAndDelete) {
    // CREATE_ALWAYS does not make missing directories.
    EXPECT_FALSE(WriteAll("C:\\game\\save\\data.bin", "0")) << "no directory save";
    // The '..' cancels the missing save directory before any lookup, so the file lands in /game.
    ASSERT_TRUE(WriteAll("C:\\game\\save\\..\\data.bin", "0123456789")) << "dots are resolved by name";
    EXPECT_EQ(headless::GetFile("/game/data.bin")->size(), 10u);

    HANDLE h = CreateFileA("C:\\game\\data.bin", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 10u);
    // From position 7 of a 10-byte file, an 8-byte read returns the last 3 bytes; got starts at 99
    // so the test proves ReadFile overwrites it.
    EXPECT_EQ(SetFilePointer(h, 7, nullptr, FILE_BEGIN), 7u);
    char buffer[8] = {};
    DWORD got = 99;
    EXPECT_TRUE(ReadFile(h, buffer, 8, &got, nullptr));
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(buffer, got), "789");
    EXPECT_TRUE(ReadFile(h, buffer, 8, &got, nullptr)) << "reading at the end succeeds";
    EXPECT_EQ(got, 0u);
    // Position 100 lies past the 10-byte end and is accepted, but moving back 200 from there would
    // reach -100 and is refused.
    EXPECT_EQ(SetFilePointer(h, 100, nullptr, FILE_BEGIN), 100u) << "past the end is allowed";
    EXPECT_EQ(SetFilePointer(h, -200, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
    EXPECT_TRUE(CloseFileHandle(h));
    // Once the handle is closed, the next close, IsFileHandle and GetFileSize all refuse it.
    EXPECT_FALSE(CloseFileHandle(h)) << "a closed handle is refused";
    EXPECT_FALSE(IsFileHandle(h));
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);

    // The relative name resolves in /game; the second delete finds nothing to remove.
    EXPECT_TRUE(DeleteFileA("data.bin"));
    EXPECT_FALSE(DeleteFileA("data.bin"));
    EXPECT_EQ(CreateFileA("data.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
}

TEST_F(HeadlessFiles, NamesDifferingOnlyInCaseFindTheStoredFile) {
    headless::PutFile("/game/Img/A.BMP", "pixels");
    // Each part of this path differs in letter case from the stored /game/Img/A.BMP, yet the read
    // finds it.
    EXPECT_EQ(ReadAll("C:\\GAME\\img\\a.bmp"), "pixels");
    // Writing under another letter case reuses the stored entry A.BMP rather than adding a second
    // one.
    ASSERT_TRUE(WriteAll("img\\a.Bmp", "new"));
    EXPECT_EQ(headless::ListDirectory("/game/Img"), std::vector<std::string>{"A.BMP"})
        << "a create with other letter case replaces the stored file";
    EXPECT_EQ(ReadAll("img\\A.BMP"), "new");
    // A new file in the existing Img directory keeps the directory's stored spelling and its own
    // given spelling, b.bmp.
    ASSERT_TRUE(WriteAll("IMG\\b.bmp", "b"));
    EXPECT_TRUE(headless::FileExists("/game/Img/b.bmp"));
}

TEST_F(HeadlessFiles, ShiftJisNamesAreStoredInUtf8) {
    headless::MakeDirectory("/game/\xe8\xa1\xa8");
    // kOmote's trail byte is a backslash, so the name can reach the UTF-8 directory only if that
    // byte is read as part of the character and not as a separator.
    ASSERT_TRUE(WriteAll(kOmote + "\\" + kOmote + ".txt", "x"));
    EXPECT_TRUE(headless::FileExists("/game/\xe8\xa1\xa8/\xe8\xa1\xa8.txt"));
    EXPECT_EQ(ReadAll("C:\\game\\" + kOmote + "\\" + kOmote + ".txt"), "x");
}

TEST_F(HeadlessFiles, EveryStepFailsOnDemand) {
    headless::PutFile("/game/f.bin", "abcdef");
    // A fault armed with no counts fails only the next call, as the open right after it shows.
    InjectFault("CreateFileA");
    EXPECT_EQ(CreateFileA("f.bin", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);

    HANDLE h = CreateFileA("f.bin", GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    InjectFault("GetFileSize");
    EXPECT_EQ(GetFileSize(h, nullptr), INVALID_FILE_SIZE);
    char buffer[6];
    DWORD count = 0;
    InjectFault("ReadFile");
    EXPECT_FALSE(ReadFile(h, buffer, 6, &count, nullptr));
    // The ":short" variants succeed but move fewer bytes: 3 of the 6 asked for here, and 1 of 2
    // for the write below.
    InjectFault("ReadFile:short");
    EXPECT_TRUE(ReadFile(h, buffer, 6, &count, nullptr));
    EXPECT_EQ(count, 3u);
    InjectFault("WriteFile");
    EXPECT_FALSE(WriteFile(h, "xy", 2, &count, nullptr));
    InjectFault("WriteFile:short");
    EXPECT_TRUE(WriteFile(h, "xy", 2, &count, nullptr));
    EXPECT_EQ(count, 1u);
    InjectFault("SetFilePointer");
    EXPECT_EQ(SetFilePointer(h, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    // A close that fails still releases the handle, so it cannot be closed again.
    InjectFault("CloseHandle");
    EXPECT_FALSE(CloseFileHandle(h));
    EXPECT_FALSE(IsFileHandle(h)) << "the handle is gone even when its close failed";

    char name[MAX_PATH];
    InjectFault("DeleteFileA");
    EXPECT_FALSE(DeleteFileA("f.bin"));
    InjectFault("GetCurrentDirectoryA");
    EXPECT_EQ(GetCurrentDirectoryA(MAX_PATH, name), 0u);
    InjectFault("GetTempPathA");
    EXPECT_EQ(GetTempPathA(MAX_PATH, name), 0u);
    // After the failure /tmp is still empty, so no file was created.
    InjectFault("GetTempFileNameA");
    EXPECT_EQ(GetTempFileNameA("C:\\tmp\\", "TBI", 0, name), 0u);
    EXPECT_EQ(headless::ListDirectory("/tmp").size(), 0u);
}

TEST_F(HeadlessFiles, TemporaryFileNamesAreUniqueAndCreated) {
    char first[MAX_PATH];
    char second[MAX_PATH];
    // With number 0 the call picks a unique name, creates that file empty and returns nonzero; the
    // path works with or without a trailing backslash.
    UINT a = GetTempFileNameA("C:\\tmp\\", "TBIXYZ", 0, first);
    UINT b = GetTempFileNameA("C:\\tmp", "TBI", 0, second);
    ASSERT_NE(a, 0u);
    ASSERT_NE(b, 0u);
    EXPECT_NE(std::string(first), std::string(second));
    EXPECT_EQ(std::string(first).rfind("C:\\tmp\\TBI", 0), 0u) << first;
    EXPECT_EQ(std::string(first).substr(std::string(first).size() - 4), ".TMP");
    EXPECT_EQ(headless::ListDirectory("/tmp").size(), 2u) << "both files exist, empty";
    EXPECT_EQ(ReadAll(first), "");

    // A nonzero number comes back unchanged and is written into the name in uppercase hexadecimal,
    // so 0x1a2b becomes 1A2B.
    EXPECT_EQ(GetTempFileNameA("C:\\tmp\\", "TBI", 0x1a2b, first), 0x1a2bu);
    EXPECT_STREQ(first, "C:\\tmp\\TBI1A2B.TMP");
    EXPECT_FALSE(headless::FileExists("/tmp/TBI1A2B.TMP")) << "a given number only makes the name";
    EXPECT_EQ(GetTempFileNameA("C:\\nowhere\\", "TBI", 0, first), 0u);
}

TEST_F(HeadlessFiles, TextModeStreamsTranslateLineEnds) {
    // A text-mode write turns each LF into CR LF, so the 4 bytes "a\nb\n" are stored as 6; binary
    // mode stores the bytes as given.
    std::FILE* out = platform::fopen("text.txt", "w");
    ASSERT_NE(out, nullptr);
    EXPECT_GT(std::fprintf(out, "%s", "a\nb\n"), 0);
    EXPECT_EQ(std::fclose(out), 0);
    EXPECT_EQ(ReadAll("text.txt"), "a\r\nb\r\n");

    out = platform::fopen("binary.bin", "wb");
    std::fputs("a\nb", out);
    std::fclose(out);
    EXPECT_EQ(ReadAll("binary.bin"), "a\nb");

    // A CR LF split across the stream's read-ahead still reads as LF.
    std::string stored = std::string(4095, 'x') + "\r\n" + "c\rd\r\n\r";
    // The CR sits at offset 4095 and its LF at 4096; on reading, each CR LF becomes LF, while a CR
    // with no LF after it, in the middle or as the last byte, is kept.
    headless::PutFile("/game/in.txt", stored);
    std::FILE* in = platform::fopen("in.txt", "r");
    ASSERT_NE(in, nullptr);
    std::string read;
    for (int c; (c = std::fgetc(in)) != EOF;) read += static_cast<char>(c);
    std::fclose(in);
    EXPECT_EQ(read, std::string(4095, 'x') + "\n" + "c\rd\n\r");

    // A missing file opened for reading and an unknown mode letter both give a null stream.
    EXPECT_EQ(platform::fopen("missing.txt", "r"), nullptr);
    EXPECT_EQ(platform::fopen("x.txt", "q"), nullptr);
}

// Reading part of a file, taking the position and reading on must give the
// same rest as seeking back to that position: in text mode, where CR LF
// reads as one byte, and in binary mode, whose read streams are buffered.
TEST_F(HeadlessFiles, APositionTakenWhileReadingResumesTheSameRest) {
    // In text mode the file reads as 5023 characters (9 + 9 + 5000 + 1 + 4), so split 5023 takes
    // the position at the end; the binary stream has 5026 bytes, and the same split leaves "nd\r".
    // In binary mode, splits 8, 9 and 10 fall before, inside and after the first CR LF.
    const std::string stored = "line one\r\nline two\r\n" + std::string(5000, 'z') + "\r\nend\r";
    headless::PutFile("/game/lines.txt", stored);
    for (const char* mode : {"r", "rb"}) {
        for (int split : {0, 8, 9, 10, 21, 4100, 5023}) {
            SCOPED_TRACE(std::string(mode) + " after " + std::to_string(split));
            std::FILE* in = platform::fopen("lines.txt", mode);
            ASSERT_NE(in, nullptr);
            for (int i = 0; i < split; ++i) ASSERT_NE(std::fgetc(in), EOF);
            const long position = std::ftell(in);
            std::string rest;
            for (int c; (c = std::fgetc(in)) != EOF;) rest += static_cast<char>(c);
            ASSERT_EQ(std::fseek(in, position, SEEK_SET), 0);
            // One byte more than the rest is asked for, so a seek that resumed too early shows up
            // as extra data.
            std::string again(rest.size() + 1, '\0');
            again.resize(std::fread(again.data(), 1, again.size(), in));
            EXPECT_EQ(again, rest);
            std::fclose(in);
        }
    }
}

TEST_F(HeadlessFiles, StreamFailuresReachTheCaller) {
    // The armed fopen fails once, and the next fopen works.
    InjectFault("fopen");
    EXPECT_EQ(platform::fopen("a.txt", "w"), nullptr);

    std::FILE* out = platform::fopen("a.txt", "w");
    ASSERT_NE(out, nullptr);
    // The failed fwrite makes fprintf return a negative value and sets the stream's error flag.
    InjectFault("fwrite");
    EXPECT_LT(std::fprintf(out, "%s", "lost"), 0);
    EXPECT_TRUE(std::ferror(out));
    InjectFault("fclose");
    EXPECT_EQ(std::fclose(out), EOF);
}

TEST(DiskFiles, TheSamePathsReachRealFiles) {
    // The same calls go through the Sdl backend to real files in a mkdtemp directory, which is
    // addressed by its Windows spelling.
    SelectBackend(BackendKind::Sdl);
    ClearFaults();
    char pattern[] = "/tmp/vdriveXXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    std::filesystem::path root = pattern;
    std::filesystem::create_directory(root / "Img");
    std::string windowsRoot = *LinuxToWindowsPath(root.string());

    // The directory exists as Img, while the name asks for img with a Shift-JIS file name ending
    // in .TXT.
    std::string name = windowsRoot + "\\img\\" + kOmote + ".TXT";
    HANDLE h = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD put = 0;
    EXPECT_TRUE(WriteFile(h, "disk", 4, &put, nullptr));
    EXPECT_TRUE(CloseFileHandle(h));
    // The file keeps its given spelling, turned into UTF-8, inside the stored Img directory.
    EXPECT_TRUE(std::filesystem::exists(root / "Img" / "\xe8\xa1\xa8.TXT"));

    // Forward slashes, IMG and .txt all reach the same 4-byte file.
    std::string lower = windowsRoot + "/IMG/" + kOmote + ".txt";
    h = CreateFileA(lower.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    CloseFileHandle(h);

    std::FILE* text = platform::fopen((windowsRoot + "\\t.txt").c_str(), "w");
    ASSERT_NE(text, nullptr);
    std::fputs("x\n", text);
    EXPECT_EQ(std::fclose(text), 0);
    // The file is read back raw to see the CR LF that text mode wrote to the disk.
    std::ifstream raw(root / "t.txt", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(raw), {}), "x\r\n");

    char cwd[MAX_PATH];
    ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, cwd), 0u);
    EXPECT_EQ(std::string(cwd), *LinuxToWindowsPath(std::filesystem::current_path().string()));

    EXPECT_TRUE(DeleteFileA(lower.c_str()));
    EXPECT_FALSE(std::filesystem::exists(root / "Img" / "\xe8\xa1\xa8.TXT"));
    std::filesystem::remove_all(root);
    // The headless backend is selected again before the test ends.
    SelectBackend(BackendKind::Headless);
}
