/*
 * Runs the packing tool built at TPKPACK_PATH through the shell, inside a fresh temporary
 * directory per test. A pack round trip must decode both with the game's UnpackContainer and with
 * the tool's own unpack. Each bad invocation must exit with its expected status, leaving an
 * existing output file intact and no temporary file behind.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/packed_file.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

class PackTool : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp rewrites the XXXXXX in place, so the pattern must be a writable array.
        char pattern[] = "/tmp/tpkpackXXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    int Run(const std::string& arguments) {
        const std::string command = std::string(TPKPACK_PATH) + " " + arguments + " 2>/dev/null";
        const int status = std::system(command.c_str());
        // A command that did not exit normally maps to -1, which no case expects.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Path(const char* name) const { return (dir_ / name).string(); }
    void Put(const char* name, const Bytes& bytes) {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    Bytes Get(const char* name) {
        std::ifstream in(Path(name), std::ios::binary);
        // {} is the default end-of-stream iterator, so the whole file is read.
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    fs::path dir_;
};

TEST_F(PackTool, PacksAndUnpacksWhatTheGameReads) {
    Bytes data(3000);
    // Every seventh byte is zero, and the others are i * 13 truncated to a byte.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i % 7 == 0 ? 0 : i * 13);
    Put("in.bin", data);
    ASSERT_EQ(Run("pack " + Path("in.bin") + " " + Path("out.tp0")), 0);
    const Bytes packed = Get("out.tp0");
    Bytes unpacked;
    ASSERT_EQ(tobikumoGameSDK3rd::UnpackContainer(packed.data(), packed.size(), unpacked), 0);
    EXPECT_EQ(unpacked, data);
    ASSERT_EQ(Run("unpack " + Path("out.tp0") + " " + Path("back.bin")), 0);
    EXPECT_EQ(Get("back.bin"), data);

    Put("ab", {'A', 'B', 'B', 'A'});
    ASSERT_EQ(Run("pack " + Path("ab") + " " + Path("ab.tp0")), 0);
    // Pins the exact packed size for a four-byte input.
    EXPECT_EQ(Get("ab.tp0").size(), 25u);
}

TEST_F(PackTool, RefusesBadUseAndBadInputWithoutTouchingTheOutput) {
    Put("plain.bmp", {'B', 'M', 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20});
    Put("keep.bin", {1, 2, 3});
    struct Case {
        std::string arguments;
        int status;
    } const cases[] = {
        {"", 1},
        {"squash " + Path("plain.bmp") + " " + Path("keep.bin"), 1},
        {"pack " + Path("missing") + " " + Path("keep.bin"), 2},
        {"unpack " + Path("plain.bmp") + " " + Path("keep.bin"), 2},
        {"pack " + Path("plain.bmp") + " " + Path("no/such/dir/x"), 3},
    };
    // The cases expect 1 for no arguments or an unknown verb, 2 for a missing input or unpacking a
    // file that is not a container, and 3 for an output in a directory that does not exist.
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.arguments), c.status) << c.arguments;
        EXPECT_EQ(Get("keep.bin"), (Bytes{1, 2, 3})) << c.arguments;
    }
    // No temporary file may be left beside the output after any case.
    EXPECT_FALSE(fs::exists(Path("keep.bin") + ".tpkpack-tmp"));
}

}  // namespace
