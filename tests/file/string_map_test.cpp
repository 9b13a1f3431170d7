/*
 * Tests the string dictionary against the headless in-memory file system: loading entry lines,
 * typed accessors, saving, key expansion and serialization. The fixture selects the headless
 * backend, empties its files and faults, and sets a base directory, so a relative name such as
 * "map.txt" is read from "/game/map.txt". QueueStream keeps numbers and strings in two FIFO queues
 * while storing and replays them once storing is false, so one stream can carry a map out and back
 * in. Injected faults make single file calls fail so the error codes can be checked.
 */
#include "file/string_map.h"

#include <gtest/gtest.h>

#include <deque>

#include "file/file_path.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"

using namespace tobikumoGameSDK3rd;

namespace {

class StringMap : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::ClearFaults();
        SetBaseDirectory("C:\\game\\");
    }
    // Faults are cleared here as well, so one that a failing test leaves set cannot break the next
    // test.
    void TearDown() override { platform::ClearFaults(); }

    // Returns "<missing>" for an absent file, so a comparison fails with a readable value instead
    // of touching an empty result.
    static std::string Stored(const std::string& path) {
        auto bytes = platform::headless::GetFile(path);
        return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
    }
};

// Keeps what is stored and hands it back in the same order.
class QueueStream : public CSerializeStream {
public:
    bool storing = true;
    bool IsStoring() override { return storing; }
    void TransferUInt32(std::uint32_t* value) override { Transfer(value); }
    void TransferInt(std::int32_t* value) override { Transfer(value); }
    // Reading pops from the front, so values come back only in the order they were stored;
    // Serialize must read in the order it writes.
    void TransferString(std::string* value) override {
        if (storing) {
            strings.push_back(*value);
        } else {
            *value = strings.front();
            strings.pop_front();
        }
    }
    // Wide enough for both uint32 and int32 values; Transfer casts each one back to the caller's
    // type.
    std::deque<std::int64_t> numbers;
    std::deque<std::string> strings;

private:
    template <class T>
    void Transfer(T* value) {
        if (storing) {
            numbers.push_back(*value);
        } else {
            *value = static_cast<T>(numbers.front());
            numbers.pop_front();
        }
    }
};

}  // namespace

TEST_F(StringMap, LoadTakesEntryLinesOnly) {
    // Only lines starting with "#" and holding a key and a value count: "#name" has no value and
    // is dropped, the space after "#" is skipped, and only "hello" is kept from "hello world".
    // "old" vanishing shows that a successful Load replaces the earlier entries.
    platform::headless::PutFile("/game/map.txt", "// a comment\r\n#size 12\r\n#name\r\n# title  hello world\r\n\r\nx y\r\n");
    CStringDictionary map;
    map.SetString("old", "gone");
    ASSERT_EQ(map.Load("map.txt"), 0);
    EXPECT_EQ(*map.GetMap(), (CStringDictionary::Map{{"size", "12"}, {"title", "hello"}}));
}

TEST_F(StringMap, LineFeedsAloneMakeOneLine) {
    struct Case {
        const char* text;
        CStringDictionary::Map entries;
    } cases[] = {
        {"#a 1\n#b 2\n", {{"a", "1"}}},
        {"//x\n#a 1\n", {}},
        {"#a 1\r\n#a 2\r\n#b\t3\r", {{"a", "2"}, {"b", "3\r"}}},  // CR belongs to the token
    };
    for (const Case& c : cases) {
        platform::headless::PutFile("/game/map.txt", c.text);
        CStringDictionary map;
        ASSERT_EQ(map.Load("map.txt"), 0) << c.text;
        EXPECT_EQ(*map.GetMap(), c.entries) << c.text;
    }
}

// A missing file returns 1 and a failed read returns 4; in both cases the entries set before the
// call stay.
TEST_F(StringMap, AFailedLoadKeepsTheEntries) {
    CStringDictionary map;
    map.SetString("k", "v");
    EXPECT_EQ(map.Load("missing.txt"), 1);
    platform::headless::PutFile("/game/map.txt", "#a 1\r\n");
    platform::InjectFault("ReadFile");
    EXPECT_EQ(map.Load("map.txt"), 4);
    EXPECT_EQ(*map.GetMap(), (CStringDictionary::Map{{"k", "v"}}));
}

TEST_F(StringMap, TypedAccessors) {
    CStringDictionary map;
    map.SetInt64("n", -45);
    map.SetString("word", "abc");
    map.SetString("empty", "");
    map.SetString("mixed", "-12x");
    map.SetInt64("big", 4294967298LL);
    // Appending works on the text: "-45" followed by "6" becomes "-456".
    map.AppendInt64("n", 6);
    map.AppendString("new", "t");

    std::int64_t value = 99;
    // Missing keys return -1 and set the output to 0; a value with no digits returns 1.
    EXPECT_EQ(map.GetInt64("missing", &value), -1);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(map.GetInt64("word", &value), 1);
    EXPECT_EQ(map.GetInt64("n", &value), 0);
    EXPECT_EQ(value, -456);
    EXPECT_EQ(map.GetIntOr("mixed", 5), -12);
    EXPECT_EQ(map.GetIntOr("word", 5), 5) << "no digit";
    EXPECT_EQ(map.GetIntOr("missing", 5), 5);
    // 4294967298 is 2^32 + 2, so the 32-bit getter keeps only 2.
    EXPECT_EQ(map.GetIntOr("big", 5), 2) << "the low 32 bits";
    EXPECT_EQ(map.GetInt64Or("big", 5), 4294967298LL);
    // An empty value counts as absent and yields the default.
    EXPECT_EQ(map.GetStringOr("empty", "d"), "d");
    EXPECT_EQ(map.GetStringOr("new", "d"), "t");
    std::string out = "x";
    EXPECT_EQ(map.GetString("missing", out), -1);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(map.Erase("word"));
    EXPECT_FALSE(map.Erase("word"));
    map.Clear();
    EXPECT_TRUE(map.GetMap()->empty());
}

// Save writes the keys in sorted order as "#key value\r\n", with the bytes of the value as they
// are and "%d" not treated as a format.
TEST_F(StringMap, SaveAndLoadRoundTrip) {
    CStringDictionary map;
    map.SetString("b", "2");
    map.SetString("a", "\x95\x5c%d");
    ASSERT_EQ(map.Save("out.txt"), 0);
    EXPECT_EQ(Stored("/game/out.txt"), "#a \x95\x5c%d\r\n#b 2\r\n");
    CStringDictionary loaded;
    ASSERT_EQ(loaded.Load("out.txt"), 0);
    EXPECT_EQ(*loaded.GetMap(), *map.GetMap());
}

TEST_F(StringMap, SaveReportsWriteErrors) {
    CStringDictionary map;
    map.SetString("a", "1");
    struct Case {
        const char* fault;
        int result;
    } cases[] = {{"fopen", 1}, {"fwrite", 2}, {"fclose", 2}};
    for (const Case& c : cases) {
        platform::InjectFault(c.fault);
        EXPECT_EQ(map.Save("out.txt"), c.result) << c.fault;
        platform::ClearFaults();
    }
}

// Keys are replaced in ascending order. "A" becomes "B!", and then "B" becomes "c", giving "c!".
// With case sensitivity off, "a" also matches "A".
TEST_F(StringMap, ExpandKeysInAscendingOrder) {
    CStringDictionary map;
    map.SetString("A", "B!");
    map.SetString("B", "c");
    // Each case expands a string of its own: GCC 12 at -O3 reports a false
    // -Wrestrict overlap for a std::string assigned after it was expanded.
    const struct {
        const char* text;
        bool caseSensitive;
        const char* expanded;
    } cases[] = {
        {"A and a", true, "c! and a"},  // A's value holds B, which sorts later
        {"a", false, "c!"},
    };
    for (const auto& c : cases) {
        std::string text(c.text);
        map.ExpandKeys(text, c.caseSensitive);
        EXPECT_EQ(text, c.expanded) << c.text;
    }
}

TEST_F(StringMap, SerializeRoundTrip) {
    CStringDictionary map;
    map.SetString("k1", "v1");
    map.SetString("k2", "v2");
    QueueStream stream;
    map.Serialize(stream);
    // The count is stored first and then each key and its value in turn.
    EXPECT_EQ(stream.numbers, std::deque<std::int64_t>{2});
    EXPECT_EQ(stream.strings, (std::deque<std::string>{"k1", "v1", "k2", "v2"}));

    stream.strings[2] = "k1";  // a key read twice keeps its first value
    stream.storing = false;
    CStringDictionary loaded;
    loaded.SetString("old", "x");
    // Loading drops the earlier "old" entry and reads two pairs; the second "k1" does not
    // overwrite the first.
    loaded.Serialize(stream);
    EXPECT_EQ(*loaded.GetMap(), (CStringDictionary::Map{{"k1", "v1"}}));
}
