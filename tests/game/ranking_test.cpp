/*
 * Checks the high-score table's ranking, insertion and reset, and its save file as packed 100-byte
 * contents of five 20-byte records on the headless file system. It also checks the text lines the
 * display builds and how they slide in, the name keyboard's key grid and cursor moves, and the
 * name entry that ends in a table insert. GetRank must come before Insert, because Insert places
 * the entry at the Rank it stored. File tests select the headless backend, empty its file system
 * and clear injected faults before each case.
 */
#include "game/ranking_table.h"

#include <cstring>
#include <string>
#include <vector>

#include "game/input_word.h"
#include "game/name_entry.h"
#include "game/packed_file.h"
#include "game/ranking_display.h"
#include "game_test_support.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"

namespace tobikumoGameSDK3rd {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<int> Scores(const CRankingTable& table) {
    std::vector<int> out;
    for (const RankingEntry& e : table.Entries) out.push_back(e.Score);
    return out;
}

// This reads at most the whole field, so a name with no zero byte stays inside the array.
std::string NameOf(const RankingEntry& e) { return std::string(e.Name, strnlen(e.Name, sizeof e.Name)); }

// The default scores are 10000, 8000, 6000, 4000 and 2000. GetRank returns the first index whose
// score is strictly lower, so a tie ranks after the equal entry. 5 means no place, and the result
// is also stored in Rank.
TEST(RankingTableTest, RankIsTheFirstPlaceStrictlyBelowTheScore) {
    struct Case {
        int score, rank;
    } const cases[] = {{10000, 1}, {10001, 0}, {2000, 5}, {2001, 4}, {6000, 3}, {-5, 5}, {2147483647, 0}};
    for (const Case& c : cases) {
        CRankingTable table;
        EXPECT_EQ(table.GetRank(c.score), c.rank) << c.score;
        EXPECT_EQ(table.Rank, c.rank);
    }
}

// Insert writes at the stored Rank, moves the entries from there down by one, and drops the fifth.
// With Rank 5 it returns false and leaves the table as it was.
TEST(RankingTableTest, InsertMovesTheLowerEntriesDownAndDropsTheLast) {
    CRankingTable table;
    table.GetRank(20000);
    EXPECT_TRUE(table.Insert("ME      ", 20000, 12));
    EXPECT_EQ(Scores(table), (std::vector<int>{20000, 10000, 8000, 6000, 4000}));
    EXPECT_EQ(NameOf(table.Entries[0]), "ME      ");
    EXPECT_EQ(table.Entries[0].Level, 12);

    table.GetRank(4001);
    EXPECT_EQ(table.Rank, 4);
    EXPECT_TRUE(table.Insert("LAST    ", 4001, 3));
    EXPECT_EQ(Scores(table), (std::vector<int>{20000, 10000, 8000, 6000, 4001}));
    EXPECT_EQ(NameOf(table.Entries[3]), "RAVOSK  ");

    table.GetRank(1);
    EXPECT_FALSE(table.Insert("NONE    ", 1, 1));
    EXPECT_EQ(Scores(table), (std::vector<int>{20000, 10000, 8000, 6000, 4001}));

    // A name longer than the field is cut at its 8 characters and the zero;
    // the three spare bytes keep what they held.
    table.Entries[2].Name[9] = 'q';
    table.GetRank(9000);
    EXPECT_TRUE(table.Insert("ABCDEFGHIJKLMNOP", 9000, 1));
    EXPECT_EQ(NameOf(table.Entries[2]), "ABCDEFGH");
    EXPECT_EQ(table.Entries[3].Name[9], 'q');  // moved down with its entry

    // The per-game reset clears the rank only.
    table.Rank = 3;
    table.Reset();
    EXPECT_EQ(table.Rank, 0);
    EXPECT_EQ(table.Entries[0].Score, 20000);
}

class RankingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::ClearFaults();
    }
};

// Each 20-byte record holds the name in bytes 0 to 11 and the score little-endian in 12 to 15, so
// 50000 is stored as 0x50 then 0xC3. The level follows from byte 16. Comparing the GetEntries
// copies also checks Reserved.
TEST_F(RankingFileTest, SavedTableLoadsBackByteForByte) {
    CRankingTable table;
    table.GetRank(50000);
    table.Insert("Zed!    ", 50000, 19);
    table.Entries[4].Reserved = 0x1234;
    ASSERT_EQ(table.Save(), kPackedWriteOk);
    Bytes raw;
    ASSERT_EQ(ReadPackedFile("teskar4.sav", raw), kPackedReadOk);
    ASSERT_EQ(raw.size(), 100u);
    // Entry 0: name, score 50000 (0xC350), level 19, reserved 0.
    EXPECT_EQ(Bytes(raw.begin(), raw.begin() + 20),
              (Bytes{'Z', 'e', 'd', '!', ' ', ' ', ' ', ' ', 0, 0, 0, 0, 0x50, 0xC3, 0, 0, 19, 0, 0, 0}));
    CRankingTable loaded;
    loaded.Entries[0].Score = 1;
    loaded.Load();
    Bytes a(100), b(100);
    table.GetEntries(a.data());
    loaded.GetEntries(b.data());
    EXPECT_EQ(a, b);
}

// Load falls back to the defaults when the unpacked contents are not exactly 100 bytes, the file
// is not a container, the container is cut short, or there is no file at all. The default first
// score, 10000, is 0x2710, stored as 0x10 then 0x27.
TEST_F(RankingFileTest, AnythingButOneHundredBytesGivesTheDefaults) {
    const CRankingTable defaults;
    Bytes expected(100);
    defaults.GetEntries(expected.data());
    EXPECT_EQ(Bytes(expected.begin(), expected.begin() + 20),
              (Bytes{'R', 'A', 'V', 'O', 'S', 'K', ' ', ' ', 0, 0, 0, 0, 0x10, 0x27, 0, 0, 1, 0, 0, 0}));
    struct Case {
        const char* name;
        Bytes file;
    } const cases[] = {
        {"99 bytes", PackToContainer(Bytes(99, 1).data(), 99)},
        {"101 bytes", PackToContainer(Bytes(101, 1).data(), 101)},
        {"not a container", Bytes(100, 1)},
        {"truncated", [] {
             Bytes f = PackToContainer(Bytes(100, 1).data(), 100);
             f.resize(f.size() - 2);
             return f;
         }()},
    };
    for (const Case& c : cases) {
        platform::headless::PutFile("/game/teskar4.sav", c.file);
        CRankingTable table;
        // Seeding a score other than the default shows that Load overwrote it.
        table.Entries[0].Score = 77;
        table.Load();
        Bytes got(100);
        table.GetEntries(got.data());
        EXPECT_EQ(got, expected) << c.name;
    }
    platform::headless::ResetFileSystem();
    CRankingTable table;
    table.Entries[0].Score = 77;
    table.Load();
    EXPECT_EQ(table.Entries[0].Score, 10000);
}

TEST_F(RankingFileTest, ANameWithoutItsZeroByteIsReadWithinItsField) {
    Bytes raw(100, 0);
    for (int k = 0; k < 5; ++k) {
        std::memset(raw.data() + 20 * k, 'W', 12);
        // Each entry gets score 100 - k, stored in the low byte of its little-endian score.
        raw[20 * k + 12] = static_cast<std::uint8_t>(100 - k);  // score
        raw[20 * k + 16] = 1;
    }
    platform::headless::PutFile("/game/teskar4.sav", PackToContainer(raw.data(), 100));
    CRankingTable table;
    table.Load();
    CRankingDisplay display;
    display.Build(table);
    // All 12 name bytes are shown when no zero ends the name.
    EXPECT_STREQ(display.Lines[1].Text, "1 WWWWWWWWWWWW      100  1");
    EXPECT_STREQ(display.Lines[5].Text, "5 WWWWWWWWWWWW       96  1");
}

TEST(RankingDisplayTest, LinesSlideInOneAfterAnother) {
    CRankingTable table;
    CRankingDisplay display;
    display.Build(table);
    EXPECT_STREQ(display.Lines[0].Text, "  NAME     SCORE    Lv");
    EXPECT_STREQ(display.Lines[1].Text, "1 RAVOSK      10000  1");
    EXPECT_EQ(display.Lines[3].Y, 184);
    EXPECT_EQ(display.Lines[3].Slide, 480);
    auto inView = [&](int k) { return display.Lines[k].X + 2 * display.Lines[k].Slide < 512; };
    std::vector<int> entered(6, -1), settled(6, -1);
    for (int update = 0; update <= 200; ++update) {
        for (int k = 1; k < 6; ++k) {
            if (entered[k] < 0 && inView(k)) entered[k] = update;
            if (settled[k] < 0 && display.Lines[k].Slide == 0) settled[k] = update;
        }
        display.Update();
    }
    for (int k = 2; k < 6; ++k) EXPECT_EQ(entered[k], 32 * k - 47) << k;
    EXPECT_EQ(entered[1], 0);
    for (int k = 1; k < 6; ++k) EXPECT_EQ(settled[k], 32 * k) << k;
}

// Rows hold 15 keys, so '0' opens the fifth row at 60 and OK is 74. The neighbour links wrap: Up
// from A names 75 in the last row, and Left names 14.
TEST(NameKeyboardTest, KeyTableFollowsTheGrid) {
    const NameKey* keys = NameKeyTable();
    EXPECT_EQ(keys[0].Label[0], 'A');
    EXPECT_EQ(keys[0].X, 76);
    EXPECT_EQ(keys[5].X, 220);
    EXPECT_EQ(keys[14].X, 460);
    EXPECT_EQ(keys[69].Label[0], '9');
    EXPECT_EQ(keys[72].Label[0], '?');
    EXPECT_STREQ(keys[74].Label, "OK");
    EXPECT_EQ(keys[74].Kind, kNameKeyKindOk);
    EXPECT_EQ((std::vector<int>{keys[74].X, keys[74].Y, keys[74].Enabled, keys[74].Highlighted}),
              (std::vector<int>{459, 279, 1, 0}));
    EXPECT_EQ(keys[87].Label[0], '\\');
    EXPECT_FALSE(keys[87].Enabled);
    EXPECT_FALSE(keys[13].Enabled);
    EXPECT_EQ(keys[0].Up, 75);
    EXPECT_EQ(keys[0].Left, 14);
}

TEST(NameKeyboardTest, MovesPassDisabledKeysAndWrap) {
    struct Case {
        const char* name;
        int from;
        // Each case picks the move to test through a member pointer.
        void (CNameKeyboard::*move)();
        int to;
    } const cases[] = {
        {"up from A passes row 5 to 0", 0, &CNameKeyboard::MoveUp, 60},
        {"right from M wraps to A", 12, &CNameKeyboard::MoveRight, 0},
        {"left from 0 lands on OK", 60, &CNameKeyboard::MoveLeft, 74},
        {"down from OK comes back to OK", 74, &CNameKeyboard::MoveDown, 74},
        {"right from OK wraps to 0", 74, &CNameKeyboard::MoveRight, 60},
        {"left from A wraps to M", 0, &CNameKeyboard::MoveLeft, 12},
        {"down from ? goes to A's column's row", 72, &CNameKeyboard::MoveDown, 12},
    };
    for (const Case& c : cases) {
        CNameKeyboard keyboard;
        keyboard.Reset();
        keyboard.CurrentKey = c.from;
        keyboard.HighlightFrame = 4;
        (keyboard.*c.move)();
        EXPECT_EQ(keyboard.CurrentKey, c.to) << c.name;
        EXPECT_EQ(keyboard.HighlightFrame, c.to == c.from ? 4 : 0) << c.name;
    }
    CNameKeyboard keyboard;
    keyboard.CurrentKey = 13;  // not enabled
    // A disabled key yields kind 0 and a space.
    EXPECT_EQ(keyboard.GetSelectedKind(), 0);
    EXPECT_EQ(keyboard.GetSelectedChar(), ' ');
}

// This bundles the three parts that HandleNameEntryInput works on and resets each of them. Press
// returns true once the entry has finished.
struct NameEntry {
    CNameText text;
    CNameCaret caret;
    CNameKeyboard keyboard;
    NameEntry() {
        text.Reset();
        caret.Reset();
        keyboard.Reset();
    }
    bool Press(int word) { return HandleNameEntryInput(word, text, caret, keyboard); }
    std::string Name() const { return std::string(text.Name, 8); }
};

TEST(NameEntryTest, KeysWriteTheNameAndOkEndsIt) {
    NameEntry e;
    EXPECT_FALSE(e.Press(kInputThrow));  // A
    EXPECT_FALSE(e.Press(kInputRight));
    EXPECT_FALSE(e.Press(kInputThrow));  // B
    // When a move and Throw come together, only the move is taken: down from B, at 1, goes one row
    // of 15 on, to 16.
    EXPECT_FALSE(e.Press(kInputDown | kInputThrow));  // a move wins over X
    EXPECT_EQ(e.keyboard.CurrentKey, 16);
    e.keyboard.CurrentKey = kNameKeyOk;
    EXPECT_TRUE(e.Press(kInputThrow));
    // Unused places stay as spaces, and the name keeps its zero at index 8.
    EXPECT_EQ(e.Name(), "AB      ");
    EXPECT_EQ(e.text.Name[8], '\0');

    CRankingTable table;
    table.GetRank(12345);
    table.Insert(e.text.Name, 12345, 4);
    EXPECT_EQ(NameOf(table.Entries[0]), "AB      ");

    NameEntry enter;
    // Enter ends the entry at once, even before anything has been typed.
    EXPECT_TRUE(enter.Press(kInputEnter));
}

TEST(NameEntryTest, CaretStaysAtTheEndsAndRestartsItsBlinkWhenItMoves) {
    NameEntry e;
    // The caret stops at the last place, 7, so the ninth and tenth presses overwrite it.
    for (int i = 0; i < 10; ++i) e.Press(kInputThrow);
    EXPECT_EQ(e.Name(), "AAAAAAAA");
    EXPECT_EQ(e.caret.Position, 7);
    e.keyboard.CurrentKey = 1;
    e.caret.Visible = 0;
    e.caret.BlinkCounter = 5;
    e.Press(kInputThrow);  // overwrites the last place, caret does not move
    EXPECT_EQ(e.Name(), "AAAAAAAB");
    EXPECT_EQ(e.caret.BlinkCounter, 5);

    NameEntry z;
    z.text.Name[0] = 'Q';
    z.caret.Visible = 0;
    z.caret.BlinkCounter = 3;
    // Suck at place 0 blanks that place, and since the caret cannot move left, its blink is not
    // restarted.
    z.Press(kInputSuck);
    EXPECT_EQ(z.Name(), "        ");
    EXPECT_EQ(z.caret.Position, 0);
    EXPECT_EQ(z.caret.Visible, 0);  // did not move: no restart

    z.Press(kInputThrow);
    EXPECT_EQ(z.caret.Position, 1);
    EXPECT_EQ(z.caret.Visible, 1);
    EXPECT_EQ(z.caret.BlinkCounter, 0);
    std::string blink;
    for (int i = 0; i < 20; ++i) {
        z.caret.Update();
        blink += z.caret.Visible ? '1' : '0';
    }
    // After a restart, the caret shows for 7 updates, hides for 8, and then shows again.
    EXPECT_EQ(blink, "11111110000000011111");
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
