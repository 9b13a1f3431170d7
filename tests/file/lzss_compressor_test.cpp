/*
 * Tests the LZSS codec class through two helpers. Pack asks Encode to allocate and copies the
 * stream out, and Unpack decodes through the bounded decoder into a buffer of the expected size.
 * The cases pin exact streams for fixed inputs and refusals of input that would not shrink. They
 * also check that measuring matches allocating, round-trip random data, and feed the decoder
 * truncated and random streams. The counted-pointer wrappers are tested last.
 */
#include "file/lzss_compressor.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

using namespace tobikumoGameSDK3rd;

namespace {

using Bytes = std::vector<BYTE>;

// The codec is large; tests keep it on the heap like the archive reader.
std::unique_ptr<CLZSSCompressor> Codec() { return std::make_unique<CLZSSCompressor>(); }

// `stream` stays empty when Encode hands back no buffer, as it does on a refusal.
struct Packed {
    int result;
    DWORD size;
    Bytes stream;
};

Packed Pack(const Bytes& input) {
    // `size` starts at a value no case expects, so the refusal test can see what Encode writes
    // there; delete[] on a null pointer does nothing, so the refused case needs no branch.
    BYTE* out = reinterpret_cast<BYTE*>(1);  // must be replaced or nulled
    DWORD size = 12345;
    // The last argument true asks Encode to allocate the output; the measuring test passes false
    // and expects the output pointer left alone.
    int result = Codec()->Encode(input.data(), &out, static_cast<DWORD>(input.size()), &size, true);
    Packed packed{result, size, {}};
    if (out) packed.stream.assign(out, out + size);
    delete[] out;
    return packed;
}

// `target` points into the vector, so DecodeBounded (last argument false) writes in place and
// never past `size` bytes; EXPECT rather than ASSERT keeps the comparison running after a failed
// decode.
Bytes Unpack(const Bytes& stream, DWORD size) {
    Bytes out(size);
    BYTE* target = out.data();
    EXPECT_EQ(Codec()->DecodeBounded(stream.data(), static_cast<DWORD>(stream.size()), &target, size, false), 0);
    return out;
}

}  // namespace

TEST(LzssEncode, ExactStreamsForFixedInputs) {
    // Each match code is two bytes: the low 8 bits of the position, then the position's top 4 bits
    // over the length minus 3. So 0xDC 0xFE is position 0xFDC = 4060 with length 0xE + 3 = 17, and
    // 0x04 0x00 is position 4 with length 3. A flag bit of 1 marks a literal, lowest bit first,
    // which is why 0x01 gives one literal and three matches.
    struct Case {
        const char* what;
        Bytes input;
        Bytes stream;
    } cases[] = {
        // One match of 17 into the zero-filled ring (position 4060).
        {"17 zeros", Bytes(17, 0), {0x00, 0xDC, 0xFE}},
        // A literal, then matches of 18 at 4078 and at 0, then the last 3
        // bytes from position 4, the first node met on the search path.
        {"40 a", Bytes(40, 'a'), {0x01, 'a', 0xEE, 0xFF, 0x00, 0x0F, 0x04, 0x00}},
    };
    for (const Case& c : cases) {
        Packed packed = Pack(c.input);
        EXPECT_EQ(packed.result, 0) << c.what;
        EXPECT_EQ(packed.stream, c.stream) << c.what;
        // The exact streams are also decoded back, so a stream that matches but would not decode
        // is still caught.
        EXPECT_EQ(Unpack(packed.stream, static_cast<DWORD>(c.input.size())), c.input) << c.what;
    }
}

// Result 1 means refused, and the expected sizes fit a limit of input size minus 8 that is checked
// after each group of nine bytes (a flag byte and eight literals). With 17 bytes the limit is 9
// and the first group reaches it; with 18 the limit is 10, so the encoder stops only after the
// second group, at 18.
TEST(LzssEncode, RefusesShortAndIncompressibleInput) {
    Bytes distinct18;
    for (int i = 0; i < 18; ++i) distinct18.push_back(static_cast<BYTE>('a' + i));
    struct Case {
        const char* what;
        Bytes input;
        DWORD packedSize;  // where the encoder stopped
    } cases[] = {
        {"16 bytes", Bytes(16, 0), 0},
        {"17 distinct", Bytes(distinct18.begin(), distinct18.end() - 1), 9},  // limit 9: the first group
        {"18 distinct", distinct18, 18},  // limit 10: the second group
    };
    for (const Case& c : cases) {
        Packed packed = Pack(c.input);
        EXPECT_EQ(packed.result, 1) << c.what;
        EXPECT_TRUE(packed.stream.empty()) << c.what << ": no output after a refusal";
        EXPECT_EQ(packed.size, c.packedSize) << c.what;
    }
}

// The byte values 0 to 3 make the input repeat enough to pack; the fixed seed keeps every run
// identical.
TEST(LzssEncode, MeasuringGivesTheSameResultAndSize) {
    std::mt19937 random(7);
    for (DWORD size : {17u, 100u, 4096u, 20000u}) {
        Bytes input(size);
        for (BYTE& b : input) b = static_cast<BYTE>(random() % 4);
        Packed packed = Pack(input);
        BYTE* untouched = reinterpret_cast<BYTE*>(8);
        DWORD measured = 0;
        // Passing false only measures: result and size must equal the allocating run, and the
        // output pointer keeps its marker value.
        EXPECT_EQ(Codec()->Encode(input.data(), &untouched, size, &measured, false), packed.result) << size;
        EXPECT_EQ(measured, packed.size) << size;
        EXPECT_EQ(untouched, reinterpret_cast<BYTE*>(8)) << size;
    }
}

// A 4096-byte run must pack below 512 bytes; zero is tried because it matches what the ring
// already holds, and 0x55 because it does not.
TEST(LzssEncode, LongRunsPackTightly) {
    for (BYTE value : {BYTE{0}, BYTE{0x55}}) {
        Bytes input(4096, value);
        Packed packed = Pack(input);
        ASSERT_EQ(packed.result, 0);
        EXPECT_LT(packed.size, 4096u / 8) << int(value);
        EXPECT_EQ(Unpack(packed.stream, 4096), input);
    }
}

// Sizes grow as size * 3 / 2 + 1 (17, 26, 40, 61, ...) up to below 70000, passing well beyond the
// 4078 and 4060 ring positions the exact cases use.
TEST(LzssRoundTrip, RandomDataOfManySizes) {
    std::mt19937 random(1234);
    for (DWORD size = 17; size < 70000; size = size * 3 / 2 + 1) {
        for (int alphabet : {2, 16, 256}) {
            Bytes input(size);
            for (BYTE& b : input) b = static_cast<BYTE>(random() % alphabet);
            Packed packed = Pack(input);
            if (alphabet == 256 && size > 64) {
                EXPECT_EQ(packed.result, 1) << size << ": random bytes do not pack";
            }
            if (packed.result == 0) {
                // Any accepted result must already be under the refusal limit of input size minus
                // 8.
                ASSERT_LT(packed.size, size - 8);
                EXPECT_EQ(Unpack(packed.stream, size), input) << size << " " << alphabet;
            }
        }
    }
}

// Decode with size 0 returns 1 and must neither allocate nor replace the output pointer.
TEST(LzssDecode, ThePartsExamples) {
    auto codec = Codec();
    BYTE* out = reinterpret_cast<BYTE*>(16);
    EXPECT_EQ(codec->Decode(nullptr, &out, 0, true), 1);
    EXPECT_EQ(out, reinterpret_cast<BYTE*>(16)) << "size 0: nothing allocated";

    // A literal 'x', then a match at 4078 (the position just written) of
    // 18: the last byte repeats. Stopping after 10 bytes must not read the
    // codes that follow (there are none).
    const Bytes overlap = {0x01, 'x', 0xEE, 0xFF};
    // Ten bytes are one literal plus the first 9 of the 18-byte match, each copied from the byte
    // written just before it.
    Bytes ten(10);
    BYTE* target = ten.data();
    EXPECT_EQ(codec->DecodeBounded(overlap.data(), 4, &target, 10, false), 0);
    EXPECT_EQ(ten, Bytes(10, 'x'));

    BYTE* allocated = nullptr;
    // The same stream decoded whole gives 1 + 18 = 19 bytes; with true, Decode allocates the
    // buffer and the test frees it with delete[].
    EXPECT_EQ(codec->Decode(overlap.data(), &allocated, 19, true), 0);
    EXPECT_EQ(Bytes(allocated, allocated + 19), Bytes(19, 'x'));
    delete[] allocated;
}

// "half a match" has a flag byte of 0x00 followed by only one of a match's two bytes. "next group
// missing" uses all eight literals of its group and then has no flag byte for the ninth.
TEST(LzssDecode, StreamsThatEndTooSoonAreReported) {
    struct Case {
        const char* what;
        Bytes stream;
        DWORD unpacked;
    } cases[] = {
        {"empty", {}, 1},
        {"flag byte only", {0xFF}, 1},
        {"half a match", {0x00, 0xEE}, 3},
        {"literals run out", {0xFF, 'a', 'b'}, 3},
        {"next group missing", {0xFF, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
    };
    for (const Case& c : cases) {
        Bytes out(c.unpacked);
        BYTE* target = out.data();
        EXPECT_EQ(Codec()->DecodeBounded(c.stream.data(), static_cast<DWORD>(c.stream.size()), &target, c.unpacked,
                                         false),
                  CLZSSCompressor::kStreamTooShort)
            << c.what;
    }
}

// Streams of 0 to 63 bytes and targets of 1 to 600 bytes come from a fixed seed, so any failing
// round can be reproduced; the only accepted results are 0 and kStreamTooShort.
TEST(LzssDecode, GarbageStaysWithinItsBounds) {
    // Under AddressSanitizer any read past the stream or write past the
    // output fails this test.
    std::mt19937 random(99);
    for (int round = 0; round < 200; ++round) {
        Bytes stream(random() % 64);
        for (BYTE& b : stream) b = static_cast<BYTE>(random());
        DWORD unpacked = 1 + random() % 600;
        auto out = std::make_unique<BYTE[]>(unpacked);
        BYTE* target = out.get();
        int result = Codec()->DecodeBounded(stream.data(), static_cast<DWORD>(stream.size()), &target, unpacked, false);
        EXPECT_TRUE(result == 0 || result == CLZSSCompressor::kStreamTooShort);
    }
}

// EncodeToArray stores the stream in a counted_ptr whose count equals the size it reports.
TEST(LzssArrays, CountedPointerForms) {
    Bytes input(100, 'q');
    KTL::counted_ptr<BYTE> packed;
    DWORD size = 0;
    ASSERT_EQ(Codec()->EncodeToArray(input.data(), packed, 100, &size), 0);
    EXPECT_EQ(packed.get_count(), static_cast<int>(size));

    KTL::counted_ptr<BYTE> unpacked;
    EXPECT_EQ(Codec()->DecodeToArray(packed.get(), unpacked, 100), 0);
    ASSERT_EQ(unpacked.get_count(), 100);
    EXPECT_EQ(Bytes(unpacked.get(), unpacked.get() + 100), input);

    // A pointer that holds an array is decoded into, and only measured for.
    EXPECT_EQ(Codec()->DecodeToArray(packed.get(), unpacked, 100), 0);
    DWORD measured = 0;
    // `unpacked` already holds an array, so this call only measures; its count stays 100.
    EXPECT_EQ(Codec()->EncodeToArray(input.data(), unpacked, 100, &measured), 0);
    EXPECT_EQ(measured, size);
    EXPECT_EQ(unpacked.get_count(), 100);

    KTL::counted_ptr<BYTE> refused;
    // Sixteen bytes are refused with 1, and the pointer stays null.
    EXPECT_EQ(Codec()->EncodeToArray(input.data(), refused, 16, &measured), 1);
    EXPECT_EQ(refused.get(), nullptr);
}
