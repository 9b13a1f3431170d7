#include "game/demo_ai.h"

#include <memory>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "game_test_support.h"
#include "platform/kernel/clock.h"
#include "platform/kernel/headless/virtual_clock.h"

namespace tobikumoGameSDK3rd {
namespace {

using game_test::SetRows;

// A full-enough board that nothing on it erases: rows 0 to 4 of 6s, and
// column 0 down to row 9 so that the player never hurries.
CBoard QuietBoard() {
    CBoard board;
    SetRows(board, {"6666666", "6666666", "6666666", "6666666", "6666666", "6......", "6......", "6......", "6......",
                    "6......"});
    return board;
}

struct DemoFixture {
    CBoard board = QuietBoard();
    CStock stock;
    CPlayer player;
    std::unique_ptr<CDemoAI> ai = std::make_unique<CDemoAI>();

    DemoFixture() {
        stock.Reset();
        player.Reset();
        ai->ResetPlanner();
    }
    int Call() { return ai->GetInput(board, stock, player, 1); }
    // The answers of n calls.
    std::vector<int> Calls(int n) {
        std::vector<int> words;
        for (int i = 0; i < n; ++i) words.push_back(Call());
        return words;
    }
};

TEST(DemoAITest, HurriesWhileTheBoardIsThinUnlessRowNineHoldsABlock) {
    DemoFixture f;
    SetRows(f.board, {"1111111", "1111111", "111111."});  // 20 blocks
    for (int state : {0, 16, 33, 49, 128}) {
        f.ai->PlannerState = state;
        EXPECT_EQ(f.Call(), kInputDownHeld) << state;
        EXPECT_EQ(f.ai->PlannerState, state);
    }
    f.board.Cells[CBoard::Index(3, 9)] = 2;
    f.ai->PlannerState = 0;
    EXPECT_EQ(f.Call(), 0);
    EXPECT_EQ(f.ai->PlannerState, CDemoAI::kDecide);

    struct Case {
        std::vector<const char*> rows;
        bool hurry;
    } const cases[] = {
        {{"11...11", "1111111", "1111111", "1111111"}, true},   // row 0 holds fewer than 5
        {{"1111111", "1111111", ".......", "1111111"}, true},   // row 2 empty
        {{"11111..", "1111111", "1111111", "1111111"}, false},  // 26 blocks, rows 0 and 2 full enough
    };
    for (const Case& c : cases) {
        SetRows(f.board, c.rows);
        f.ai->PlannerState = 0;
        EXPECT_EQ(f.Call() == kInputDownHeld, c.hurry);
    }
}

TEST(DemoAITest, ThrowTrialsPickTheFirstErasingColumnAndWalkThere) {
    DemoFixture f;
    f.board.Cells[CBoard::Index(5, 4)] = 4;  // 4 above the landing cell: a 3 makes 7
    f.stock.Push(3);
    f.player.Column = 2;
    // state 0 -> 16, decide -> 32, start -> 33, seven trials -> 34, finish -> 128
    EXPECT_EQ(f.Calls(11), std::vector<int>(11, 0));
    EXPECT_EQ(f.ai->BestColumn, 5);
    EXPECT_EQ(f.ai->PlannerState, CDemoAI::kPopInput);
    EXPECT_EQ(f.Calls(10), (std::vector<int>{kInputRight, 0, kInputRight, 0, kInputRight, 0, kInputThrow, 0, 0, 0}));
    // The empty ring answered 0 and went back to deciding; the next call decides.
    EXPECT_EQ(f.ai->PlannerState, CDemoAI::kStartThrowTrials);
}

TEST(DemoAITest, SuckTrialsSearchEachDepthOnceOverFortyNineCallsThenFallBack) {
    DemoFixture f;
    f.player.Column = 4;
    f.Calls(3);  // -> 16 -> 48 -> 49
    ASSERT_EQ(f.ai->PlannerState, CDemoAI::kSuckTrials);
    std::vector<int> callsAtDepth(4, 0);
    int calls = 0;
    while (f.ai->PlannerState != CDemoAI::kFallback && calls < 1000) {
        if (f.ai->PlannerState == CDemoAI::kSuckTrials) {
            ++callsAtDepth[f.ai->SuckDepth];
            // Every depth starts from the first pair.
            if (callsAtDepth[f.ai->SuckDepth] == 1) {
                EXPECT_EQ(f.ai->TrialSuckColumn, 0);
                EXPECT_EQ(f.ai->TrialColumn, 0);
                EXPECT_EQ(f.ai->BestScore, 0);
            }
        }
        EXPECT_EQ(f.Call(), 0);
        ++calls;
    }
    EXPECT_EQ(callsAtDepth, (std::vector<int>{0, 49, 49, 49}));
    EXPECT_EQ(calls, 150);
    // The fallback sucks from the deepest column that is not a 7: column 0.
    EXPECT_EQ(f.Calls(11), (std::vector<int>{0, kInputLeft, 0, kInputLeft, 0, kInputLeft, 0, kInputLeft, 0,
                                             kInputSuck, 0}));
}

TEST(DemoAITest, FullStockWithNothingToScoreThrowsThreeTimesAtTheLeastFilledColumn) {
    DemoFixture f;
    for (int i = 0; i < 3; ++i) f.stock.Push(6);
    f.player.Column = 3;
    std::vector<int> words = f.Calls(26);
    // 16, 32, 33 x 7, 34 -> 48, 48 -> 49, 49 -> 64 (no room), fallback: 13 calls of planning.
    EXPECT_EQ(std::vector<int>(words.begin(), words.begin() + 14), std::vector<int>(14, 0));
    EXPECT_EQ(std::vector<int>(words.begin() + 14, words.end()),
              (std::vector<int>{kInputLeft, 0, kInputLeft, 0, kInputThrow, 0, kInputThrow, 0, kInputThrow, 0, 0, 0}));
}

TEST(DemoAITest, SuckPlanWalksSucksWalksOnAndThrows) {
    DemoFixture f;
    f.player.Column = 1;
    f.Call();
    f.ai->PlannerState = CDemoAI::kFinishSuckTrials;
    f.ai->BestScore = 3;
    f.ai->BestSuckColumn = 4;
    f.ai->BestColumn = 6;
    f.ai->SuckDepth = 2;
    EXPECT_EQ(f.Call(), 0);
    const int r = kInputRight, z = kInputSuck, x = kInputThrow;
    EXPECT_EQ(f.Calls(18), (std::vector<int>{r, 0, r, 0, r, 0, z, 0, z, 0, r, 0, r, 0, x, 0, 0, 0}));
}

TEST(DemoAITest, SuckTrialsFindAScoringPair) {
    DemoFixture f;
    // Sucking the 5 from column 1 and throwing it under the 2 of column 3 erases.
    SetRows(f.board, {"6666666", "6666666", "6666666", "6666666", "6566266", "6......", "6......", "6......",
                      "6......", "6......"});
    f.player.Column = 0;
    std::vector<int> words = f.Calls(3 + 49 + 1 + 1);
    EXPECT_EQ(f.ai->BestSuckColumn, 1);
    EXPECT_EQ(f.ai->BestColumn, 4);
    EXPECT_EQ(f.ai->SuckDepth, 1);
    EXPECT_GT(f.ai->BestScore, 0);
    EXPECT_EQ(words.back(), kInputRight);
}

TEST(DemoAITest, ColumnFindersFallBackToTheMiddle) {
    CDemoAI ai;
    EXPECT_EQ(ai.FindLeastFilledColumn(), 3);
    SetRows(ai, {"1234567", "7.7.7.7"});
    EXPECT_EQ(ai.FindLeastFilledColumn(), 1);

    // The deepest block that is not a 7, searched upwards past 7s and past
    // gaps; rows written top to bottom.
    struct Case {
        std::vector<const char*> rows;
        int column;
    } const cases[] = {
        {{}, 3},
        {{"1234567", "7.7.7.7"}, 3},  // every non-7 sits in row 0
        {{"1234567", "7.7.7.7", "..5...7", "..7...."}, 2},
        // Column 0's 7 in row 2 hangs from column 1; above it a gap, then a 3
        // in row 0: no column qualifies.
        {{"37.....", ".7.....", "77....."}, 3},
        // The same column beside a 5 in row 1: the 5 is the deepest.
        {{"37..5..", ".7..5..", "77....."}, 4},
    };
    for (const Case& c : cases) {
        SetRows(ai, c.rows);
        EXPECT_EQ(ai.FindDeepestNonSevenColumn(), c.column)
            << testing::PrintToString(std::vector<std::string>(c.rows.begin(), c.rows.end()));
    }
}

// The demonstration as the title screen plays it: the game manager's own
// title state, step after step, with a game started at the chosen level.
class DemoGame {
public:
    explicit DemoGame(CGameManager& manager, int level) : m_(manager) {
        m_.StartTitle();
        m_.StartLevel.Value = level;
        m_.StartGame();
        m_.State = kStateTitle;
    }

    // Runs the title's steps; the number of steps run.
    int Play() {
        int steps = 0;
        while (m_.GetState() == kStateTitle) {
            m_.Update();
            ++steps;
            Check();
            if (testing::Test::HasFatalFailure()) break;
        }
        return steps;
    }

private:
    void Check() {
        for (std::int32_t v : m_.Board.Cells) ASSERT_TRUE(v >= 0 && v <= 7);
        for (std::int32_t v : m_.Board.Preview) ASSERT_TRUE(v >= 1 && v <= 7);
        for (std::int32_t v : m_.Stock.Slots) ASSERT_TRUE(v >= 0 && v <= 7);
        ASSERT_TRUE(m_.Player.Column >= 0 && m_.Player.Column < CBoard::kColumns);
        const CDemoAI& ai = m_.DemoAI;
        ASSERT_TRUE(ai.ReadIndex >= 0 && ai.ReadIndex < CDemoAI::kRingSize);
        ASSERT_TRUE(ai.WriteIndex >= 0 && ai.WriteIndex < CDemoAI::kRingSize);
        // A finished pass leaves its column one past the board until the next starts.
        ASSERT_TRUE(ai.TrialColumn >= 0 && ai.TrialColumn <= 7);
        ASSERT_TRUE(ai.TrialSuckColumn >= 0 && ai.TrialSuckColumn <= 7);
    }

    CGameManager& m_;
};

// Sanitizer builds run a tenth of the games, to stay within the test timeout.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kDemoGames = 1000;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr int kDemoGames = 1000;
#else
constexpr int kDemoGames = 10000;
#endif
#else
constexpr int kDemoGames = 10000;
#endif

// The games run in shards, so ctest spreads them over the cores and no one
// test comes near the timeout in a sanitizer build on a busy machine.
constexpr int kDemoShards = 10;

// A demonstration lasts the title's 1500 logic steps, then the ranking
// takes over.
class DemoGamesTest : public testing::TestWithParam<int> {};

TEST_P(DemoGamesTest, TenThousandDemonstrationGamesEndWithoutAnException) {
    constexpr int kGamesPerShard = kDemoGames / kDemoShards;
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    static constexpr int kStartLevels[] = {1, 7, 15, 19};
    auto manager = std::make_unique<CGameManager>();
    long long erased = 0;
    const int first = GetParam() * kGamesPerShard;
    for (int seed = first; seed < first + kGamesPerShard; ++seed) {
        clock.Set(static_cast<std::uint64_t>(seed) * 7919);
        ReseedGameRandom();
        DemoGame game(*manager, kStartLevels[seed % 4]);
        int steps = 0;
        ASSERT_NO_THROW(steps = game.Play()) << "seed " << seed;
        if (testing::Test::HasFatalFailure()) return;
        EXPECT_EQ(steps, 1501) << "seed " << seed;  // 1500 steps, then the one that leaves
        erased += manager->Score.Erased.Value;
    }
    RecordProperty("erased_blocks", static_cast<int>(erased));
    // The demonstration plays: its games erase blocks.
    EXPECT_GT(erased, kGamesPerShard);
    ReseedGameRandom();
}

INSTANTIATE_TEST_SUITE_P(Shards, DemoGamesTest, testing::Range(0, kDemoShards));

}  // namespace
}  // namespace tobikumoGameSDK3rd
