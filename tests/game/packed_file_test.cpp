/*
 * Tests the pack codec and the packed-file container built on it. Codec tests encode fixed inputs,
 * check the exact stream and the chosen escape byte, and decode back; others check round trips on
 * random data and that the decoder reports Truncated or Overrun on cut streams, short outputs and
 * garbage. Container tests work on the headless in-memory file system, where a name such as
 * "ab.dat" lands under "/game". They check that files written with a header read back, that bad
 * files are refused without touching the caller's buffer, and that a failing write keeps the
 * previous file and leaves nothing else behind.
 */
#include "game/packed_file.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "game/pack_codec.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"

namespace tobikumoGameSDK3rd {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs PackEncode into a fresh vector; the escape byte the encoder picks is written through
// `escape`, since the decoder needs it back.
Bytes Encode(const Bytes& input, std::uint8_t* escape) {
    Bytes stream;
    PackEncode(input.data(), static_cast<std::uint32_t>(input.size()), stream, escape);
    return stream;
}

TEST(PackCodecTest, WorkedExamplesEncodeToTheirKnownStreams) {
    struct Case {
        const char* name;
        Bytes input;
        std::uint8_t escape;
        Bytes stream;
    } const cases[] = {
        {"A B B A", {0x41, 0x42, 0x42, 0x41}, 0x41, {0xA8, 0x4A, 0x15, 0x00, 0x00}},
        {"joystick file", {4, 0, 0, 0, 5, 0, 0, 0, 6, 0, 0, 0, 0, 0, 0, 0}, 0x00,
         {0x41, 0x3A, 0x0B, 0xD0, 0x6F, 0xE8, 0x00}},
        // One bit per byte, then bit 0, gamma 1 and sixteen zero bits.
        {"one value", Bytes(8, 0x33), 0x33, {0xFF, 0x40, 0x00}},
        {"empty", {}, 0x00, {0x40, 0x00}},
    };
    for (const Case& c : cases) {
        // Preset to a value no case expects, so a passing check shows the encoder wrote the escape
        // itself.
        std::uint8_t escape = 0xEE;
        EXPECT_EQ(Encode(c.input, &escape), c.stream) << c.name;
        EXPECT_EQ(escape, c.escape) << c.name;
        // One spare byte beyond the input, filled with 0xCC, gives the decoder room to overrun;
        // `produced` then trims the result to what was really decoded.
        Bytes back(c.input.size() + 1, 0xCC);
        std::uint32_t produced = 0;
        EXPECT_EQ(PackDecode(c.stream.data(), static_cast<std::uint32_t>(c.stream.size()), back.data(),
                             static_cast<std::uint32_t>(back.size()), escape, &produced),
                  PackDecodeResult::Ok);
        back.resize(produced);
        EXPECT_EQ(back, c.input) << c.name;
    }
}

// Escape choice: in {9, 3, 7, 3, 9, 7} every value appears twice, so the tie goes to the lowest,
// 3.
TEST(PackCodecTest, EscapeIsTheCommonestByteLowestOnTiesAndZeroTravelsAsIt) {
    std::uint8_t escape = 0;
    Encode({9, 3, 7, 3, 9, 7}, &escape);
    EXPECT_EQ(escape, 3);
    // A 0 with a nonzero escape goes as a literal equal to the escape byte.
    const Bytes input = {5, 0, 5, 5};
    const Bytes stream = Encode(input, &escape);
    EXPECT_EQ(escape, 5);
    // 1 | 0 1 00000101 | 1 | 1 | 0 1 00000000 | 0000000 (cut at the last whole byte)
    EXPECT_EQ(stream, (Bytes{0xA0, 0xBA, 0x00}));
    Bytes back(8);
    std::uint32_t produced = 0;
    PackDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), back.data(), 8, escape, &produced);
    back.resize(produced);
    EXPECT_EQ(back, input);
}

TEST(PackCodecTest, RandomDataRoundTrips) {
    std::mt19937 random(11);
    for (int round = 0; round < 300; ++round) {
        // Rounds 0 to 9 use sizes 0 to 9 to cover empty and tiny inputs; the alphabet of 1 to 256
        // values ranges from a single repeated byte to fully mixed data.
        const std::size_t size = round < 10 ? round : random() % 5000;
        const int alphabet = 1 + static_cast<int>(random() % 256);
        Bytes input(size);
        for (std::uint8_t& b : input) b = static_cast<std::uint8_t>(random() % alphabet);
        std::uint8_t escape = 0;
        const Bytes stream = Encode(input, &escape);
        Bytes back(size);
        std::uint32_t produced = 0;
        ASSERT_EQ(PackDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), back.data(),
                             static_cast<std::uint32_t>(size), escape, &produced),
                  PackDecodeResult::Ok);
        ASSERT_EQ(produced, size);
        ASSERT_EQ(back, input) << "round " << round;
    }
}

TEST(PackCodecTest, DecoderStopsAtTheEndOfTheStreamAndOfTheOutput) {
    std::uint8_t escape = 0;
    const Bytes input = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    const Bytes stream = Encode(input, &escape);
    Bytes out(64, 0xCC);
    std::uint32_t produced = 0;
    // Cut before the end marker: truncated, whatever was decoded stays in bounds.
    for (std::size_t cut = 0; cut + 2 < stream.size(); ++cut) {
        EXPECT_EQ(PackDecode(stream.data(), static_cast<std::uint32_t>(cut), out.data(), 64, escape, &produced),
                  PackDecodeResult::Truncated)
            << cut;
        EXPECT_LE(produced, input.size());
    }
    // An output one byte too small.
    EXPECT_EQ(PackDecode(stream.data(), static_cast<std::uint32_t>(stream.size()), out.data(), 11, escape, &produced),
              PackDecodeResult::Overrun);
    EXPECT_EQ(produced, 11u);
    // The byte past the given capacity keeps its 0xCC fill, so the decoder wrote nothing beyond
    // the limit it was told.
    EXPECT_EQ(out[11], 0xCC);
    // All ones: escapes without end, and a gamma code longer than any count.
    const Bytes ones(40, 0xFF), zeros(40, 0x00);
    EXPECT_EQ(PackDecode(ones.data(), 40, out.data(), 64, 0, &produced), PackDecodeResult::Overrun);
    EXPECT_EQ(PackDecode(zeros.data(), 40, out.data(), 64, 0, &produced), PackDecodeResult::Truncated);
}

// Each test starts from an empty headless file system with no faults; TearDown clears faults again
// so an injected one cannot reach a later test.
class PackedFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::ClearFaults();
    }
    void TearDown() override { platform::ClearFaults(); }
};

TEST_F(PackedFileTest, WrittenFilesReadBackAndLookAsExpected) {
    const Bytes data = {0x41, 0x42, 0x42, 0x41};
    ASSERT_EQ(WritePackedFile("ab.dat", data.data(), 4), kPackedWriteOk);
    // The file holds the eight-byte magic, four more header bytes, the size 4 at offsets 12 to 15,
    // the escape 0x41 at offset 16, then from offset 20 the same stream the codec test expects for
    // this input.
    const auto file = platform::headless::GetFile("/game/ab.dat");
    ASSERT_TRUE(file);
    EXPECT_EQ(*file, (Bytes{'T', 'P', 'K', '0', 'C', 'O', 'M', 'P', 0, 0, 1, 0, 4, 0, 0, 0, 0x41, 0, 0, 0, 0xA8, 0x4A,
                            0x15, 0, 0}));
    // Starts non-empty so the check shows a read replaces the buffer's contents rather than
    // appending to them.
    Bytes back = {9};
    EXPECT_EQ(ReadPackedFile("ab.dat", back), kPackedReadOk);
    EXPECT_EQ(back, data);
    // Nothing but the file is left in the directory.
    EXPECT_EQ(platform::headless::ListDirectory("/game"), (std::vector<std::string>{"ab.dat"}));

    // A larger file in a subdirectory replaces an older one.
    platform::headless::MakeDirectory("/game/save");
    Bytes big(100000);
    // Values i*i % 251 stay below 251 and vary along the file.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<std::uint8_t>(i * i % 251);
    ASSERT_EQ(WritePackedFile("save\\big.dat", data.data(), 4), kPackedWriteOk);
    // The second, larger write to the same name replaces the first; the listing below shows no
    // leftover from either write.
    ASSERT_EQ(WritePackedFile("save\\big.dat", big.data(), static_cast<std::uint32_t>(big.size())), kPackedWriteOk);
    EXPECT_EQ(ReadPackedFile("save\\big.dat", back), kPackedReadOk);
    EXPECT_EQ(back, big);
    EXPECT_EQ(platform::headless::ListDirectory("/game/save"), (std::vector<std::string>{"big.dat"}));
}

TEST_F(PackedFileTest, BadFilesAreRefusedAndLeaveTheBufferAlone) {
    // The reference container for twelve bytes; each case below damages a copy of it.
    const Bytes good = PackToContainer(reinterpret_cast<const std::uint8_t*>("hello, world"), 12);
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes bmp = {'B', 'M', 0x3A, 0, 0, 0, 0, 0, 0, 0, 0x36, 0, 0, 0, 0x28, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
    Bytes huge = good;
    // Offsets 12 to 15 hold the stored size, so all 0xFF asks for a size no stream here could
    // decode to.
    huge[12] = huge[13] = huge[14] = huge[15] = 0xFF;
    struct Case {
        const char* name;
        Bytes file;
        int result;
    } const cases[] = {
        {"a BMP file", bmp, kPackedReadNotPacked},
        {"shorter than the magic", Bytes(good.begin(), good.begin() + 5), kPackedReadNotPacked},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 19), kPackedReadCorrupt},
        {"header only", Bytes(good.begin(), good.begin() + 20), kPackedReadCorrupt},
        {"stream cut before its end marker", Bytes(good.begin(), good.end() - 3), kPackedReadCorrupt},
        {"size larger than the stream decodes", with(12, 13), kPackedReadCorrupt},
        {"size smaller than the stream decodes", with(12, 11), kPackedReadCorrupt},
        {"absurd size", huge, kPackedReadCorrupt},
        {"empty file", {}, kPackedReadNotPacked},
    };
    for (const Case& c : cases) {
        platform::headless::PutFile("/game/bad.dat", c.file);
        // A recognisable non-empty buffer: any refusal must leave it exactly as it was.
        Bytes buffer = {1, 2, 3};
        EXPECT_EQ(ReadPackedFile("bad.dat", buffer), c.result) << c.name;
        EXPECT_EQ(buffer, (Bytes{1, 2, 3})) << c.name;
    }
    Bytes buffer;
    // A file that does not exist is told apart from one that exists but is bad.
    EXPECT_EQ(ReadPackedFile("missing.dat", buffer), kPackedReadCannotOpen);
    platform::headless::PutFile("/game/good.dat", good);
    EXPECT_EQ(ReadPackedFile("good.dat", buffer), kPackedReadOk);
    EXPECT_EQ(std::string(buffer.begin(), buffer.end()), "hello, world");
}

TEST_F(PackedFileTest, AFailedWriteKeepsThePreviousFile) {
    const Bytes old = {1, 2, 3, 4, 5, 6, 7, 8};
    ASSERT_EQ(WritePackedFile("state.dat", old.data(), 8), kPackedWriteOk);
    const Bytes before = *platform::headless::GetFile("/game/state.dat");
    const Bytes fresh(64, 9);
    struct Case {
        const char* fault;
        int result;
    } const cases[] = {
        {"fwrite", kPackedWriteFailed},
        {"fclose", kPackedWriteFailed},
        {"MoveFileExA", kPackedWriteFailed},
        {"fopen", kPackedWriteCannotCreate},
        {"GetTempFileNameA", kPackedWriteCannotCreate},
    };
    for (const Case& c : cases) {
        // Only the one named operation fails in each case; faults are cleared again before the
        // checks so that they and the next case run without it.
        platform::ClearFaults();
        platform::InjectFault(c.fault);
        EXPECT_EQ(WritePackedFile("state.dat", fresh.data(), 64), c.result) << c.fault;
        platform::ClearFaults();
        EXPECT_EQ(*platform::headless::GetFile("/game/state.dat"), before) << c.fault;
        // The directory holds only the old file, so whatever the failed write created along the
        // way was removed.
        EXPECT_EQ(platform::headless::ListDirectory("/game"), (std::vector<std::string>{"state.dat"})) << c.fault;
    }
    // Missing directories are not created, so the write cannot start.
    EXPECT_EQ(WritePackedFile("no\\such\\dir\\state.dat", fresh.data(), 64), kPackedWriteCannotCreate);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
