/*
 * Tests the path helpers the file code builds on: making full paths against the base directory,
 * stepping to a parent, taking file names and suffixes, lowering case, setting and capturing the
 * base directory, and making and parsing memory-file and temporary file names. The helpers walk
 * names byte by byte with Shift-JIS in mind, so kOmote is mixed into the cases to check that a
 * trail byte is never taken for a separator. The headless platform shows its root as C:\, and the
 * fixture's base directory is C:\game\.
 */
#include "file/file_path.h"

#include <gtest/gtest.h>

#include "file_test_support.h"
#include "foundation/thread/app_hook_lists.h"

using namespace tobikumoGameSDK3rd;
using platform::BYTE;
using platform::DWORD;

namespace {
// "表": Shift-JIS 0x95 0x5C, its trail byte a backslash.
const std::string kOmote = "\x95\x5c";
using PathHelpers = HeadlessFileTest;
}  // namespace

TEST_F(PathHelpers, MakeFullPathAgainstTheBaseDirectory) {
    struct Case {
        std::string name;
        std::string full;
    } cases[] = {
        {"img/a.bmp", "C:\\game\\img\\a.bmp"},
        {"../x.dat", "C:\\x.dat"},
        {"../../../x.dat", "C:\\x.dat"},
        {"./a/b", "C:\\game\\a\\b"},
        {"\\a\\b", "C:\\game\\a\\b"},
        {".\\..\\/x", "C:\\x"},
        {"D:stuff", "D:stuff"},
        {"D:/x/y", "D:\\x\\y"},
        {"\\\\srv\\share\\f", "\\\\srv\\share\\f"},
        {"//srv/share/f", "C:\\game\\srv\\share\\f"},  // only two backslashes make a UNC name
        {kOmote + "/a", "C:\\game\\" + kOmote + "\\a"},
        {"x/" + kOmote + "/" + kOmote, "C:\\game\\x\\" + kOmote + "\\" + kOmote},
    };
    // '..' steps stop at the drive root, so ../../../x.dat still gives C:\x.dat; a leading
    // backslash stays relative to the base, and a drive-letter name keeps its form apart from '/'
    // becoming '\'.
    for (const Case& c : cases) EXPECT_EQ(MakeFullPath(c.name), c.full) << c.name;
}

TEST_F(PathHelpers, ToParentDirectory) {
    struct Case {
        std::string path;
        int result;
        std::string after;
    } cases[] = {
        {"C:\\", 1, "C:\\"},
        {"C:\\a", 0, "C:\\"},
        {"abc", 0, "abc\\"},
        {"", 1, ""},
        {"\\\\", 1, "\\\\"},
        {"\\\\srv\\share\\", 1, "\\\\srv\\share\\"},
        {"\\\\srv\\share\\x", 0, "\\\\srv\\share\\"},
        {"\\\\srv\\share", 0, "\\\\srv\\share\\"},  // a name without a separator: one is appended
        {"C:\\g\\img\\", 0, "C:\\g\\"},
        {"C:\\g\\img\\a.bmp", 0, "C:\\g\\img\\"},
        {"C:\\" + kOmote, 0, "C:\\"},
        {"C:\\" + kOmote + "\\x", 0, "C:\\" + kOmote + "\\"},
    };
    for (const Case& c : cases) {
        std::string path = c.path;
        EXPECT_EQ(ToParentDirectory(path), c.result) << c.path;
        EXPECT_EQ(path, c.after) << c.path;
    }
}

TEST_F(PathHelpers, FileNamesSuffixesAndCase) {
    EXPECT_EQ(ExtractPureFileName("C:\\dir/file.txt"), "file.txt");
    EXPECT_EQ(ExtractPureFileName("plain"), "plain");
    EXPECT_EQ(ExtractPureFileName("C:\\a\\" + kOmote), kOmote) << "the trail byte is not a separator";
    EXPECT_EQ(ExtractSuffix("dir.old\\file"), "");
    // Only the file name's last dot counts, so a dot in a directory name gives no suffix.
    EXPECT_EQ(ExtractSuffix("a.B.WAV"), "WAV");
    EXPECT_EQ(ExtractSuffix("x\\" + kOmote + ".mid"), "mid");

    // 0x83 0x41 is a katakana whose trail byte is the letter A.
    std::string text = "ABC\x83\x41Z";
    // The A after 0x83 is a trail byte and stays upper case, while the single-byte Z becomes z.
    LowerCaseDbcs(text);
    EXPECT_EQ(text, "abc\x83\x41z");
}

TEST_F(PathHelpers, SetBaseDirectory) {
    struct Case {
        std::string path;
        std::string base;
    } cases[] = {
        {"C:\\game", "C:\\game\\"},
        {"C:/game/", "C:/game/"},
        {"\"C:\\game\\app.exe\"", "C:\\game\\"},
        {"\"C:\\game", "C:\\game\\"},
        {"C:\\" + kOmote, "C:\\" + kOmote + "\\"},  // ends in a trail byte, not a separator
    };
    // With its closing quote, "C:\game\app.exe" keeps only its directory; without one, "C:\game is
    // taken as a directory and given a backslash.
    for (const Case& c : cases) {
        SetBaseDirectory(c.path);
        EXPECT_EQ(GetBaseDirectory(), c.base) << c.path;
    }
}

TEST_F(PathHelpers, TheBaseDirectoryComesFromTheCurrentDirectoryOnce) {
    platform::headless::SetCurrentDirectory("/home/u/g");
    CaptureBaseDirectory();
    EXPECT_EQ(GetBaseDirectory(), "C:\\home\\u\\g\\");
    platform::headless::SetCurrentDirectory("/elsewhere");
    EXPECT_EQ(MakeFullPath("a.txt"), "C:\\home\\u\\g\\a.txt") << "not the current directory of the moment";

    // Clearing the base makes the next GetBaseDirectory take the current directory of that moment,
    // /elsewhere here.
    SetBaseDirectory("");
    EXPECT_EQ(GetBaseDirectory(), "C:\\elsewhere\\") << "unset: taken on first use";
}

TEST_F(PathHelpers, TheStartUpHookCapturesTheCurrentDirectory) {
    // The hook list is made before Instance is loaded; running the init hooks then replaces the
    // base set just before with the current directory.
    CAppHookLists::EnsureInstance();
    platform::headless::SetCurrentDirectory("/start");
    SetBaseDirectory("C:\\other\\");
    CAppHookLists::Instance.load()->RunInitHooks();
    EXPECT_EQ(GetBaseDirectory(), "C:\\start\\");
}

TEST_F(PathHelpers, MemoryFileNamesArePointerSized) {
    // The name is '!', the address in lower-case hex, a comma and the size in hex: size 16 gives
    // 10.
    EXPECT_EQ(MakeMemoryFileName(reinterpret_cast<const void*>(0x1a2b), 16), "!1a2b,10");
    const void* high = reinterpret_cast<const void*>(static_cast<std::uintptr_t>(0x7fff12345678ull));
    EXPECT_EQ(MakeMemoryFileName(high, 0xFFFFFFFFu), "!7fff12345678,ffffffff");

    const BYTE* address = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(ParseMemoryFileName("!7fff12345678,ffffffff", &address, &size));
    EXPECT_EQ(address, high);
    EXPECT_EQ(size, 0xFFFFFFFFu);
    ASSERT_TRUE(ParseMemoryFileName("!1A2B,10", &address, &size));
    EXPECT_EQ(size, 16u);

    // Each is refused: a missing or empty part, trailing or inner junk, a 0x prefix, a size beyond
    // 32 bits, more than 16 address digits, or no leading '!'.
    for (const char* bad : {"!zz", "!1a2b", "!1a2b,", "!,10", "!1a2b,10x", "! 1a2b,10", "!0x1a2b,10",
                            "!1a2b,100000000", "!11112222333344445,1", "1a2b,10"}) {
        EXPECT_FALSE(ParseMemoryFileName(bad, &address, &size)) << bad;
    }
}

TEST_F(PathHelpers, TemporaryFileNames) {
    std::string name;
    ASSERT_EQ(MakeTemporaryFileName(name), 0);
    // The name lies in the temporary directory, /tmp on the headless platform, and starts with
    // TBI.
    EXPECT_EQ(name.rfind("C:\\tmp\\TBI", 0), 0u) << name;
    EXPECT_EQ(platform::headless::ListDirectory("/tmp").size(), 1u) << "the call creates the file";
    // A failure in either platform call makes it return 2.
    for (const char* call : {"GetTempPathA", "GetTempFileNameA"}) {
        platform::InjectFault(call);
        EXPECT_EQ(MakeTemporaryFileName(name), 2) << call;
    }
}
