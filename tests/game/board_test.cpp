/*
 * Tests CBoard's rules on small grids filled by SetRows, one string per row from the top, with '.'
 * as an empty cell, and read back with GetRows. The fixture sends board effects into its own
 * pools, so Effects can list the used block-effect slots in pool order. Erasing, dropping,
 * throwing, sucking, bombing, scattering, row pushing and the game-over check are driven from case
 * tables or from scripted random words through ScriptedRandom. CNumberGenerator's shuffle and use
 * counts are tested on their own.
 */
#include "game/board.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "game/effect_pool.h"
#include "game/play_field_parts.h"
#include "game_test_support.h"

namespace tobikumoGameSDK3rd {
namespace {

using game_test::GetRows;
using game_test::ScriptedRandom;
using game_test::SetRows;
using Rows = std::vector<std::string>;

// The board's effects land in pools of the test's own.
class BoardTest : public ::testing::Test {
protected:
    void SetUp() override {
        blocks_.Reset();
        popups_.Reset();
        SetEffectPools(&blocks_, &popups_);
    }
    void TearDown() override { SetEffectPools(nullptr, nullptr); }
    std::vector<EffectSlot> Effects() const {
        std::vector<EffectSlot> out;
        // Free slots are skipped; the rest keep their slot order.
        for (const EffectSlot& slot : blocks_.Slots)
            if (slot.Kind != kEffectFree) out.push_back(slot);
        return out;
    }
    CEffectPool blocks_, popups_;
};

// Runs of neighbouring numbers across or down that sum to exactly 7 are erased, as are three or
// more 7s in a line. In the cross case, 2 over 5 and 1 5 1 both make 7 and share the 5, so four
// blocks go with sum 2+1+5+1 = 9. The 4 below stays, since 5+4 is 9. In 162, 1+6 is erased and the
// 2 stays.
TEST_F(BoardTest, EraseRuleTakesSevensSumsAndRunsOfThreeSevens) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        Rows after;
        int count, sum, sevens;
    } const cases[] = {
        {"3 above 4", {"3......", "4......"}, {}, 2, 7, 0},
        {"3 4 3 overlapping", {"343...."}, {}, 3, 10, 0},
        {"1 2 4", {"124...."}, {}, 3, 7, 0},
        {"5 1 1", {"....511"}, {}, 3, 7, 0},
        {"gap between 2 and 5", {"2.5...."}, {"2.5...."}, 0, 0, 0},
        {"7 inside a sum", {"374...."}, {"374...."}, 0, 0, 0},
        {"corner only", {"3......", ".4....."}, {"3......", ".4....."}, 0, 0, 0},
        {"diagonal 1 2 4", {"1......", ".2.....", "..4...."}, {"1......", ".2.....", "..4...."}, 0, 0, 0},
        {"two 7s stay", {"77.....", "7......"}, {"77.....", "7......"}, 0, 0, 0},
        {"three 7s in a row", {"..777.."}, {}, 3, 21, 3},
        {"four 7s", {"7777..."}, {}, 4, 28, 4},
        {"three 7s in a column", {"7......", "7......", "7......", "1......"}, {".......", ".......", ".......", "1......"},
         3, 21, 3},
        {"6 then 2 ends the scan", {"62....."}, {"62....."}, 0, 0, 0},
        {"1 6 before a 2", {"162...."}, {"..2...."}, 2, 7, 0},
        {"cross sharing a cell", {".2.....", "151....", ".4....."}, {".......", ".......", ".4....."}, 4, 9, 0},
        {"sum and sevens together", {"34777.."}, {}, 5, 28, 3},
    };
    for (const Case& c : cases) {
        for (bool effects : {false, true}) {
            blocks_.Reset();
            CBoard board;
            SetRows(board, c.rows);
            // Returns 1 only when something was erased; with effects on, one effect is placed per
            // erased block.
            EXPECT_EQ(board.EraseSevens(effects), c.count ? 1 : 0) << c.name;
            EXPECT_EQ(GetRows(board), c.after) << c.name;
            EXPECT_EQ(board.ErasedCount, c.count) << c.name;
            EXPECT_EQ(board.ErasedSum, c.sum) << c.name;
            EXPECT_EQ(board.ErasedSevens, c.sevens) << c.name;
            EXPECT_EQ(Effects().size(), effects ? static_cast<std::size_t>(c.count) : 0u) << c.name;
        }
    }
}

// Each sparkle sits at x = (column + 1) * 32 and y = row * 32 + ScrollOffset. The 3 at column 4,
// row 1 gives x = 160 and y = 32 + 12 = 44; the 4 at column 5 gives x = 192.
TEST_F(BoardTest, ErasedBlocksSparkleAtTheirCellsBelowTheScroll) {
    CBoard board;
    SetRows(board, {".......", "....34."});
    board.ScrollOffset = 12;
    board.EraseSevens(true);
    const std::vector<EffectSlot> effects = Effects();
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0].X, 160);
    EXPECT_EQ(effects[0].Y, 44);
    EXPECT_EQ(effects[0].Value, 3);
    EXPECT_EQ(effects[0].Kind, kEffectSparkle);
    EXPECT_EQ(effects[1].X, 192);
    EXPECT_EQ(effects[1].Value, 4);
}

// Blocks with no chain of side or vertical neighbours up to row 0 are dropped and counted. In the
// broken chain, empty row 2 cuts off 2, 2, 4, 4 and 6, so five drop with sum 18. With row 2
// filled, the 4 under the 3 holds them all.
TEST_F(BoardTest, BlocksNotConnectedToTheTopRowDrop) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        Rows after;
        int count, sum, sevens;
    } const cases[] = {
        {"all hanging", {"1234567", "1.....2"}, {"1234567", "1.....2"}, 0, 0, 0},
        {"held through a side chain",
         {"....1..", "....2..", "....3..", ".2244..", ".6....."},
         {"....1..", "....2..", "....3..", ".2244..", ".6....."}, 0, 0, 0},
        {"chain broken", {"....1..", "....2..", ".......", ".2244..", ".6....."}, {"....1..", "....2.."}, 5, 18, 0},
        {"loose 7 and loose pair", {"1......", ".......", "7.35..."}, {"1......"}, 3, 15, 1},
        {"empty", {}, {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CBoard board;
        SetRows(board, c.rows);
        EXPECT_EQ(board.DropUnconnected(false), c.count ? 1 : 0) << c.name;
        EXPECT_EQ(GetRows(board), c.after) << c.name;
        EXPECT_EQ(board.DroppedCount, c.count) << c.name;
        EXPECT_EQ(board.DroppedSum, c.sum) << c.name;
        EXPECT_EQ(board.DroppedSevens, c.sevens) << c.name;
    }
}

// Random boards of every density, against a plain breadth-first search:
// the same blocks hold, the same ones are marked loose, nothing else is
// marked. Blocks at the bottom of one column and the top of the next are
// not neighbours.
TEST_F(BoardTest, ConnectedBlocksMatchAPlainSearch) {
    std::mt19937 random(5);
    for (int round = 0; round < 3000; ++round) {
        CBoard board;
        const unsigned density = 1 + round % 9;  // in tenths
        for (int i = 0; i < CBoard::kCells; ++i)
            board.Cells[i] = random() % 10 < density ? static_cast<std::int32_t>(1 + random() % 7) : 0;
        if (round % 5 == 0)  // a column full to the bottom beside one empty but for its top
            for (int r = 0; r < CBoard::kRows; ++r) {
                board.Cells[CBoard::Index(2, r)] = 3;
                board.Cells[CBoard::Index(3, r)] = r == 0 ? 4 : 0;
            }
        // held starts from every block in row 0 and spreads to the four neighbours; the visiting
        // order doesn't matter, only the set reached.
        bool held[CBoard::kCells]{};
        std::vector<int> queue;
        for (int c = 0; c < CBoard::kColumns; ++c)
            if (board.Cell(c, 0) > 0) held[CBoard::Index(c, 0)] = true, queue.push_back(CBoard::Index(c, 0));
        while (!queue.empty()) {
            const int i = queue.back();
            queue.pop_back();
            // Cells go column by column, so Index(2, kRows - 1) + 1 is Index(3, 0); neighbours are
            // therefore found by column and row, never by stepping the flat index.
            const int c = i / CBoard::kRows, r = i % CBoard::kRows;
            for (auto [dc, dr] : {std::pair{-1, 0}, {1, 0}, {0, -1}, {0, 1}}) {
                const int nc = c + dc, nr = r + dr;
                if (nc < 0 || nc >= CBoard::kColumns || nr < 0 || nr >= CBoard::kRows) continue;
                const int n = CBoard::Index(nc, nr);
                if (board.Cells[n] > 0 && !held[n]) held[n] = true, queue.push_back(n);
            }
        }
        bool anyLoose = false;
        std::int32_t expected[CBoard::kCells];
        for (int i = 0; i < CBoard::kCells; ++i) {
            const bool loose = board.Cells[i] > 0 && !held[i];
            expected[i] = loose ? CBoard::kMarkLoose : 0;
            anyLoose |= loose;
        }
        const bool reported = board.DropUnconnected(false) != 0;
        ASSERT_EQ(reported, anyLoose) << "round " << round;
        // Marks must hold kMarkLoose exactly on the loose blocks and 0 everywhere else, held
        // blocks included.
        ASSERT_TRUE(std::equal(std::begin(expected), std::end(expected), std::begin(board.Marks))) << "round " << round;
    }
}

// The 3 and 4 erase first (count 2), which leaves the 7, 1 and 6 on row 2 with no link to row 0.
// All three count as dropped, not erased. The 7 bursts while the others fall, listed here left to
// right.
TEST_F(BoardTest, DroppedBlocksFallOrBurstAndCountApartFromErased) {
    CBoard board;
    SetRows(board, {"34.....", ".......", "7.1.6.."});
    EXPECT_EQ(board.EraseSevens(false), 1);
    EXPECT_EQ(board.DropUnconnected(true), 1);
    EXPECT_EQ(board.ErasedCount, 2);
    EXPECT_EQ(board.DroppedCount, 3);
    const std::vector<EffectSlot> effects = Effects();
    ASSERT_EQ(effects.size(), 3u);
    EXPECT_EQ((std::vector<int>{effects[0].Kind, effects[0].Value, effects[0].Timer}),
              (std::vector<int>{kEffectBurst, 7, 0}));
    EXPECT_EQ((std::vector<int>{effects[1].Kind, effects[1].Value, effects[1].Timer}),
              (std::vector<int>{kEffectFalling, 1, 125}));
    EXPECT_EQ((std::vector<int>{effects[2].Kind, effects[2].Value, effects[2].Timer}),
              (std::vector<int>{kEffectFalling, 6, 0}));
}

// A thrown block lands just below the column's lowest block, even across a gap, so the 5 at row 3
// of column 6 puts the 6 at row 4, and the height becomes that row plus one. Column 5, whose
// lowest block is at row 10, is refused with the board unchanged; so are columns 7 and -1.
TEST_F(BoardTest, ThrowLandsBelowTheLowestBlockOrIsRefused) {
    CBoard board;
    SetRows(board, {"1.1.1..", "..2.2..", "....3..", "....4.."});
    board.Cells[CBoard::Index(5, 10)] = 3;  // reaches the player's row
    board.Cells[CBoard::Index(6, 3)] = 5;   // a block hanging below a gap
    struct Case {
        int column, row;  // -1: refused
    } const cases[] = {{1, 0}, {0, 1}, {2, 2}, {4, 4}, {5, -1}, {6, 4}, {7, -1}, {-1, -1}};
    for (const Case& c : cases) {
        CBoard trial = board;
        EXPECT_EQ(trial.Throw(c.column, 6), c.row >= 0) << c.column;
        if (c.row >= 0) {
            EXPECT_EQ(trial.Cell(c.column, c.row), 6) << c.column;
            EXPECT_EQ(trial.GetColumnHeight(c.column), c.row + 1);
        } else {
            EXPECT_TRUE(std::equal(std::begin(trial.Cells), std::end(trial.Cells), std::begin(board.Cells)));
        }
    }
}

// The stock takes three: pulling the lowest of 1, 2, 3, 4 gives 4, 3, 2 and leaves the 1, with 2
// on top. An empty column reads 0 and refuses removal.
TEST_F(BoardTest, SuckTakesTheLowestBlockIntoAStockOfThree) {
    CBoard board;
    SetRows(board, {"1......", "2......", "3......", "4......"});
    CStock stock;
    stock.Reset();
    std::vector<int> taken;
    while (stock.HasRoom(1)) {
        const int n = board.GetLowest(0);
        ASSERT_TRUE(board.RemoveLowest(0));
        stock.Push(n);
        taken.push_back(n);
    }
    EXPECT_EQ(taken, (std::vector<int>{4, 3, 2}));
    EXPECT_EQ(stock.GetTop(), 2);
    EXPECT_EQ(board.GetColumnHeight(0), 1);
    EXPECT_EQ(board.GetLowest(1), 0);
    EXPECT_FALSE(board.RemoveLowest(1));
    EXPECT_EQ(board.GetColumnHeight(1), 0);
}

// The counts of 2 to 6 decide, and a tie goes to the higher number, so in 2266.44 the 6s go. With
// none of 2 to 6 on the board, the 7s go. Bomb returns 1 even when nothing is erased, and leaves
// the preview row and ErasedCount alone.
TEST_F(BoardTest, BombErasesTheCommonestOfTwoToSixOrElseTheSevens) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;
        Rows after;
    } const cases[] = {
        {"two 2s and two 3s", {"2323111"}, {"2.2.111"}},
        {"ties go higher", {"2266.44"}, {"22...44"}},
        {"the most wins", {"2225566", "7777111"}, {"...5566", "7777111"}},
        {"only 1s and 7s", {"1717777"}, {"1.1...."}},
        {"only 1s", {"1111..."}, {"1111..."}},
        {"empty", {}, {}},
    };
    for (const Case& c : cases) {
        CBoard board;
        SetRows(board, c.rows);
        board.Preview[0] = 3;
        board.ErasedCount = 9;
        EXPECT_EQ(board.Bomb(), 1);
        EXPECT_EQ(GetRows(board), c.after) << c.name;
        EXPECT_EQ(board.Preview[0], 3);
        EXPECT_EQ(board.ErasedCount, 9);
    }
}

// Every block, preview row included, becomes a falling effect: row 1 first, then row 0 left to
// right, then the preview as row -1, at y = -32 + 8 = -24. Each timer is the next scripted word
// minus 20 times the block's place in that order: 10 - 20, 30 - 40, 50 - 60, 300 - 80.
TEST_F(BoardTest, ScatterDropsEveryBlockBottomRowFirst) {
    ScriptedRandom script({10, 30, 50, 300});
    CBoard board;
    SetRows(board, {"1.....2", "...3..."});
    board.Preview[4] = 5;
    board.ScrollOffset = 8;
    board.ScatterAll();
    EXPECT_EQ(GetRows(board), Rows{});
    EXPECT_EQ(board.Preview[4], 0);
    const std::vector<EffectSlot> effects = Effects();
    ASSERT_EQ(effects.size(), 4u);
    struct Expected {
        int x, y, value, timer;
    } const expected[] = {{128, 40, 3, 10 - 20}, {32, 8, 1, 30 - 40}, {224, 8, 2, 50 - 60}, {160, -24, 5, 300 - 80}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(effects[i].Kind, kEffectFalling);
        EXPECT_EQ((std::vector<int>{effects[i].X, effects[i].Y, effects[i].Value, effects[i].Timer}),
                  (std::vector<int>{expected[i].x, expected[i].y, expected[i].value, expected[i].timer}))
            << i;
    }
}

// A block at row 9 of column 6 doesn't end the game; one at row 10 does.
TEST_F(BoardTest, GameIsOverWhenAnyColumnReachesThePlayersRow) {
    CBoard board;
    EXPECT_FALSE(board.IsGameOver());
    board.Cells[CBoard::Index(6, 9)] = 1;
    EXPECT_FALSE(board.IsGameOver());
    board.Cells[CBoard::Index(6, 10)] = 1;
    EXPECT_TRUE(board.IsGameOver());
}

// Words that leave every shuffle's bag in order when every use count is
// above 0: the generator then offers 1, 2, 3, ... in each column.
std::vector<std::uint32_t> OrderedShuffles(int columns) {
    std::vector<std::uint32_t> words;
    for (int c = 0; c < columns; ++c)
        for (std::uint32_t k = 0; k < 6; ++k) words.push_back(k);
    return words;
}

// Row 0 of each case is loaded into Preview, so PushRow's shift moves the rows into place and
// builds the new preview over them. Candidates come 1, 2, 3 and so on. On the empty grid, column 4
// refuses 1 (1+2+1+2+1 = 7), then 2 (equal to its left neighbour), and takes 3.
TEST_F(BoardTest, PushRowRejectsCandidatesByEachTest) {
    struct Case {
        const char* name;
        std::vector<const char*> rows;  // the grid after the shift, row 0 first
        int countdown;
        const char* prefix;             // the new preview row's first columns
    } const cases[] = {
        {"empty grid: equal left neighbour and left sum of 7", {}, 21, "12123"},
        {"equal to the block below", {"1......"}, 21, "2"},
        {"three on the down-left diagonal", {".1.....", "1......"}, 21, "123"},
        {"three on the down-right diagonal", {".1.....", "..1...."}, 21, "2"},
        {"downwards sum of 7", {"5......", "1......"}, 21, "3"},
        {"an empty cell ends the downwards sum", {"5......", ".......", "1......"}, 21, "1"},
        {"every try rejected gives 7", {"1......", "1......", "1......", "1......", "1......"}, 21, "7"},
        {"forced 7 over two 7s is rejected", {"7......", "7......"}, 0, "1"},
        {"forced 7 over an empty cell is rejected, then tried again", {".3....."}, 0, "17"},
    };
    // Under 5 over 1, the candidate 1 gives 1+5+1 = 7 and 2 gives 2+5 = 7, so 3 is taken. Over
    // five 1s every try from 1 to 6 is refused, which gives 7. With the countdown at 0, the forced
    // 7 is refused over two 7s or over an empty cell.
    for (const Case& c : cases) {
        ScriptedRandom script(OrderedShuffles(7));
        CBoard board;
        for (std::int32_t& count : board.Generator.UseCounts) count = 10;
        // The grid before the push: row 0 comes from the preview row.
        SetRows(board, {});
        for (int r = 0; r < static_cast<int>(c.rows.size()); ++r)
            for (int col = 0; col < CBoard::kColumns; ++col) {
                const int v = c.rows[r][col] == '.' ? 0 : c.rows[r][col] - '0';
                if (r == 0)
                    board.Preview[col] = v;
                else
                    board.Cells[CBoard::Index(col, r - 1)] = v;
            }
        board.SevenCountdown = c.countdown;
        board.PushRow();
        std::string prefix;
        for (std::size_t i = 0; i < std::strlen(c.prefix); ++i) prefix += static_cast<char>('0' + board.Preview[i]);
        EXPECT_EQ(prefix, c.prefix) << c.name;
    }
}

// The preview moves into row 0 and every row moves down one. The 4 at row 9 ends at row 10 and the
// 5 that was there is lost; a new preview follows, every number at least 1.
TEST_F(BoardTest, PushRowShiftsTheGridDownAndLosesTheBottomRow) {
    ScriptedRandom script;
    CBoard board;
    SetRows(board, {"1......", "2......"});
    board.Cells[CBoard::Index(3, 9)] = 4;
    board.Cells[CBoard::Index(3, 10)] = 5;
    for (int c = 0; c < 7; ++c) board.Preview[c] = c + 1;
    board.PushRow();
    EXPECT_EQ(board.Cell(3, 10), 4);
    EXPECT_EQ(board.Cell(0, 0), 1);
    EXPECT_EQ(board.Cell(6, 0), 7);
    EXPECT_EQ(board.Cell(0, 1), 1);
    EXPECT_EQ(board.Cell(0, 2), 2);
    for (int c = 0; c < 7; ++c) EXPECT_GE(board.Preview[c], 1);
}

TEST_F(BoardTest, SevenCountdownForcesASevenAfterTwentyOneOtherNumbers) {
    ScriptedRandom script;
    CBoard board;
    board.Reset();  // the first push fills the preview row
    EXPECT_EQ(GetRows(board), Rows{});
    // since counts the preview numbers other than 7 after the last 7; 40 pushes give 280 numbers
    // to check.
    int since = 0, pushes = 0;
    // A 7 comes at the latest with the 22nd preview number after the last.
    for (; pushes < 40; ++pushes) {
        SetRows(board, {".......", "3333333"});  // the 7 tried first is never refused by the grid
        board.PushRow();
        for (int c = 0; c < 7; ++c) {
            if (board.Preview[c] == 7) {
                EXPECT_LE(since, 21);
                since = 0;
            } else {
                ++since;
            }
        }
    }
    EXPECT_LE(since, 21);
}

// With every count above 0, Shuffle fills the bag with 0 to 5 and lowers each count by one, here
// from 1 to 0. With counts 2, 0, 0, 1, 0, 0, the four indices with count 0 come first and the
// counts stay.
TEST(NumberGeneratorTest, ShuffleHandsOutLeastUsedNumbersFirst) {
    ScriptedRandom script({3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8});
    CNumberGenerator generator;
    for (std::int32_t& count : generator.UseCounts) count = 1;
    generator.Shuffle();
    EXPECT_EQ(std::set<int>(generator.Bag, generator.Bag + 6), (std::set<int>{0, 1, 2, 3, 4, 5}));
    for (std::int32_t count : generator.UseCounts) EXPECT_EQ(count, 0);

    const std::int32_t counts[6] = {2, 0, 0, 1, 0, 0};
    std::copy(std::begin(counts), std::end(counts), generator.UseCounts);
    generator.Shuffle();
    EXPECT_EQ(std::set<int>(generator.Bag, generator.Bag + 4), (std::set<int>{1, 2, 4, 5}));
    EXPECT_EQ(std::set<int>(generator.Bag + 4, generator.Bag + 6), (std::set<int>{0, 3}));
    EXPECT_EQ(generator.UseCounts[0], 2);  // not every count was above 0

    // Take counts, Release gives back but never below 0, Next cycles.
    generator.BagIndex = 0;
    // Take returns the bag entry plus one and raises its count; the first slot held an index whose
    // count was 0, so that count reads 1.
    const int first = generator.Take();
    EXPECT_EQ(generator.UseCounts[first - 1], 1);
    generator.Release(first);
    generator.Release(first);
    EXPECT_EQ(generator.UseCounts[first - 1], 0);
    for (int i = 0; i < 5; ++i) generator.Next();
    // Take used slot 0; five Next calls give slots 1 to 5, and the sixth wraps back to slot 0,
    // which holds first - 1.
    EXPECT_EQ(generator.Next(), first - 1);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
