/*
 * Tests the text helpers. SkipSpaces and ReadToken step a cursor through a line, and ReplaceAll
 * substitutes non-overlapping matches, with optional ASCII-only case folding, while stepping over
 * double-byte characters. Int64ToString and StringToInt64 convert in both directions, including at
 * the 64-bit limits and beyond them. The Shift-JIS helpers classify lead bytes and cut lengths
 * only at character boundaries.
 */
#include "foundation/string_helpers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

using namespace tobikumoGameSDK3rd;

constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(StringHelpers, SkipSpacesAndReadTokenCutALine) {
    const char* line = " \t#key\rvalue  next\n";
    const char* cursor = line;
    // SkipSpaces returns true only when the cursor reaches the end of the text. It skips spaces,
    // tabs and the final newline, while ReadToken stops at a space but keeps a CR inside the
    // token.
    EXPECT_FALSE(SkipSpaces(&cursor));
    EXPECT_EQ(ReadToken(&cursor), "#key\rvalue");  // CR belongs to the token
    EXPECT_EQ(*cursor, ' ');
    EXPECT_FALSE(SkipSpaces(&cursor));
    EXPECT_EQ(ReadToken(&cursor), "next");
    EXPECT_TRUE(SkipSpaces(&cursor));
    EXPECT_EQ(ReadToken(&cursor), "");

    const char* empty = "";
    EXPECT_TRUE(SkipSpaces(&empty));
}

TEST(StringHelpers, ReplaceAll) {
    struct Case {
        std::string text, from, to;
        bool caseSensitive;
        std::string expected;
    };
    const Case cases[] = {
        {"abab", "ab", "x", true, "xx"},
        {"aaa", "aa", "b", true, "ba"},  // matches never overlap
        {"KEY key Key", "KEY", "v", true, "v key Key"},
        {"KEY key Key", "KEY", "v", false, "v v v"},
        {"abc", "zz", "y", true, "abc"},
        {"", "a", "b", true, ""},
        {"abc", "", "b", true, "abc"},
        {"a.b.c", ".", "::", true, "a::b::c"},   // grows
        {"a::b::c", "::", "", true, "abc"},      // shrinks
        // The trail byte 0x5C of the double-byte character 0x95 0x5C is never
        // taken for a backslash.
        {"\x95\x5C\\", "\\", "/", true, "\x95\x5C/"},
        {"\x95\x5C\\", "\\", "/", false, "\x95\x5C/"},
        // Ignoring case folds only ASCII letters: the trail bytes 0x41 and
        // 0x61 of two different characters stay different.
        {"\x82\x41", "\x82\x61", "x", false, "\x82\x41"},
        {"\x82\x61" "a", "\x82\x61" "A", "x", false, "x"},
        // A lead byte at the very end does not read past the text.
        {"ab\x82", "b", "c", true, "ac\x82"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        ReplaceAll(text, c.from, c.to, c.caseSensitive);
        EXPECT_EQ(text, c.expected) << "'" << c.text << "' '" << c.from << "' cs=" << c.caseSensitive;
    }
}

TEST(StringHelpers, Int64ToString) {
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, "0"}, {7, "7"}, {-45, "-45"}, {1000, "1000"},
        {kMax, "9223372036854775807"}, {kMin, "-9223372036854775808"},
    };
    for (const auto& [value, expected] : cases) {
        // out starts out non-empty to show that Int64ToString replaces the contents rather than
        // appending to them.
        std::string out = "old contents";
        Int64ToString(value, out);
        EXPECT_EQ(out, expected) << value;
    }
}

TEST(StringHelpers, StringToInt64) {
    struct Case {
        std::string text;
        int result;
        std::int64_t value;
    };
    // The rows past the limits show wraparound modulo 2^64: 2^63 reads as kMin, 2^64 + 1 reads as
    // 1, and -(2^63 + 1) reads as kMax.
    const Case cases[] = {
        {"123", 0, 123},
        {"-12x", 0, -12},
        {"007", 0, 7},
        {"-", 1, 0},
        {"abc", 1, 0},
        {"", 1, 0},
        {" 5", 1, 0},   // no blanks skipped
        {"+5", 1, 0},   // no plus sign
        {"--5", 1, 0},
        {"9223372036854775807", 0, kMax},
        {"-9223372036854775808", 0, kMin},
        // Beyond 64 bits the value is taken modulo 2^64, without overflowing.
        {"9223372036854775808", 0, kMin},
        {"18446744073709551615", 0, -1},
        {"18446744073709551617", 0, 1},
        {"-9223372036854775809", 0, kMax},
        {"-18446744073709551615", 0, 1},
        {"99999999999999999999", 0, 7766279631452241919},  // 10^20 - 1 - 5 * 2^64
    };
    for (const Case& c : cases) {
        // value starts at 42, so the rows that expect result 1 also show that a failed parse sets
        // value to 0 instead of leaving it untouched.
        std::int64_t value = 42;
        EXPECT_EQ(StringToInt64(c.text, &value), c.result) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(StringHelpers, Int64RoundTripsThroughText) {
    // kMin is included because its magnitude, 9223372036854775808, is one more than any positive
    // int64 can hold.
    for (std::int64_t v : {kMin, kMin + 1, std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, kMax - 1, kMax}) {
        std::string text;
        Int64ToString(v, text);
        std::int64_t back = 0;
        EXPECT_EQ(StringToInt64(text, &back), 0);
        EXPECT_EQ(back, v);
    }
}

TEST(StringHelpers, ShiftJisLeadBytes) {
    for (int c = 0; c < 256; ++c) {
        // Lead bytes are exactly 0x81 to 0x9F and 0xE0 to 0xFC. Every other value, including 0xA0
        // to 0xDF, must be rejected.
        const bool expected = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
        EXPECT_EQ(IsShiftJisLeadByte(static_cast<unsigned char>(c)), expected) << c;
    }
}

TEST(StringHelpers, ShiftJisSafeLengthNeverEndsInsideACharacter) {
    struct Case {
        std::string text;
        std::size_t limit, expected;
    };
    // With limit 3 over two double-byte characters the result is 2, because byte 2 is a lead byte
    // whose trail would sit at index 3. For 0x82 0x82 0x82 with limit 2, byte 1 is the trail of
    // byte 0, so the cut at 2 stands.
    const Case cases[] = {
        {"abc", 2, 2},
        {"\x82\xA0\x82\xA0", 3, 2},
        {"\x82\xA0\x82\xA0", 4, 4},
        {"a\x82\xA0", 2, 1},
        {"\x82\x82\x82", 2, 2},  // the second 0x82 is a trail byte
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShiftJisSafeLength(c.text.data(), c.limit), c.expected) << c.text;
    }
}

}  // namespace
