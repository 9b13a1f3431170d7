// Outside data that would make the string map grow without bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "file/file_path.h"
#include "foundation/string_helpers.h"
#include "file/string_map.h"
#include "platform/backend.h"
#include "platform/file/headless/file_memory_system.h"

using namespace tobikumoGameSDK3rd;

namespace {

TEST(StringMapLimits, ReplacementsStopAtTheLimitAndLeaveTheText) {
    struct Case {
        const char* text;
        const char* from;
        const char* to;
        std::size_t limit;
        bool done;
        const char* result;
    } cases[] = {
        {"abab", "a", "xyz", 8, true, "xyzbxyzb"},   // exactly at the limit
        {"abab", "a", "xyz", 7, false, "abab"},      // one byte over
        {"aaaaaaaaaa", "a", "", 3, true, ""},        // shrinking is never refused
        {"aaaaaaaaaa", "aa", "bb", 3, true, "bbbbbbbbbb"},  // nor keeping the length
        {"abc", "x", "yyyyyyyy", 3, true, "abc"},    // no match, no growth
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(ReplaceAllWithin(text, c.from, c.to, true, c.limit), c.done) << c.text << " " << c.limit;
        EXPECT_EQ(text, c.result) << c.text << " " << c.limit;
    }
}

// Eight lines whose values each hold the next key sixteen times: one "a"
// would become 16^8 bytes.
TEST(StringMapLimits, AKeyChainCannotExpandPastTheBound) {
    platform::SelectBackend(platform::BackendKind::Headless);
    platform::headless::ResetFileSystem();
    SetBaseDirectory("C:\\game\\");
    std::string file;
    for (char key = 'a'; key < 'h'; ++key) file += std::string("#") + key + " " + std::string(16, key + 1) + "\r\n";
    file += "#h xxxxxxxxxxxxxxxx\r\n";
    ASSERT_EQ(file.size(), 168u);
    platform::headless::PutFile("/game/bomb.txt", file);
    CStringDictionary map;
    ASSERT_EQ(map.Load("bomb.txt"), 0);
    std::string text = "[a]";
    EXPECT_EQ(map.ExpandKeys(text, true), 1);
    EXPECT_EQ(text, "[a]");
    // Four links stay within the bound and expand as before.
    text = "[e]";
    EXPECT_EQ(map.ExpandKeys(text, true), 0);
    EXPECT_EQ(text, "[" + std::string(16 * 16 * 16 * 16, 'x') + "]");
}

// Hands back a fixed list of values and says when it has none left; counts
// what is asked of it after that.
class ListStream : public CSerializeStream {
public:
    ListStream(std::vector<std::int32_t> numbers, std::vector<std::string> strings)
        : numbers_(std::move(numbers)), strings_(std::move(strings)) {}
    bool IsStoring() override { return false; }
    void TransferUInt32(std::uint32_t* value) override { *value = static_cast<std::uint32_t>(NextNumber()); }
    void TransferInt(std::int32_t* value) override { *value = NextNumber(); }
    void TransferString(std::string* value) override {
        if (nextString_ < strings_.size()) {
            *value = strings_[nextString_++];
        } else {
            ++readsPastEnd;
            value->clear();
        }
    }
    bool AtEnd() override { return nextNumber_ >= numbers_.size() && nextString_ >= strings_.size(); }
    long readsPastEnd = 0;

private:
    std::int32_t NextNumber() {
        if (nextNumber_ < numbers_.size()) return numbers_[nextNumber_++];
        ++readsPastEnd;
        return 0;
    }
    std::vector<std::int32_t> numbers_;
    std::vector<std::string> strings_;
    std::size_t nextNumber_ = 0;
    std::size_t nextString_ = 0;
};

TEST(StringMapLimits, LoadingStopsAtTheEndOfTheStreamWhateverTheCount) {
    struct Case {
        std::int32_t count;
        std::vector<std::string> strings;
        CStringDictionary::Map entries;
    } cases[] = {
        {172000000, {}, {}},
        {3, {"k1", "v1", "k2", "v2"}, {{"k1", "v1"}, {"k2", "v2"}}},
        {2, {"k1", "v1", "k2"}, {{"k1", "v1"}}},  // a key without its value is dropped
        {1, {"k1", "v1", "k2", "v2"}, {{"k1", "v1"}}},
        {-5, {"k1", "v1"}, {}},
    };
    for (const Case& c : cases) {
        ListStream stream({c.count}, c.strings);
        CStringDictionary map;
        map.SetString("old", "gone");
        map.Serialize(stream);
        EXPECT_EQ(*map.GetMap(), c.entries) << c.count;
        EXPECT_EQ(stream.readsPastEnd, 0) << c.count;
    }
}

}  // namespace
