#include "game/demo_ai.h"

#include <memory>
#include <string>
#include <vector>

#include "game/effect_pool.h"
#include "game/hud_counters.h"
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
    EXPECT_EQ(ai.FindDeepestNonSevenColumn(), 3);
    SetRows(ai, {"1234567", "7.7.7.7"});
    EXPECT_EQ(ai.FindDeepestNonSevenColumn(), 3);  // every non-7 sits in row 0
    EXPECT_EQ(ai.FindLeastFilledColumn(), 1);
    SetRows(ai, {"1234567", "7.7.7.7", "..5...7", "..7...."});
    EXPECT_EQ(ai.FindDeepestNonSevenColumn(), 2);
}

// The manager's part of play, as far as the demonstration needs it: input
// words applied to the board, stock and player; erases, drops, the bomb and
// new rows.
class DemoGame {
public:
    explicit DemoGame(int level) : level_(level) {
        board_.Reset();
        stock_.Reset();
        player_.Reset();
        score_.Reset();
        ai_->ResetPlanner();
        timer_.Start(level_);
        for (int i = 0; i < 3; ++i) board_.PushRow();
    }

    // Plays until game over or `limit` calls; the number of calls made.
    int Play(int limit) {
        int calls = 0;
        while (!board_.IsGameOver() && calls < limit) {
            player_.Held = stock_.GetTop();
            const int word = ai_->GetInput(board_, stock_, player_, 1);
            ++calls;
            Apply(word);
            Check(word);
        }
        return calls;
    }

private:
    void Apply(int word) {
        if (word & kInputRight) player_.Move(1);
        if (word & kInputLeft) player_.Move(-1);
        if (word & kInputDownHeld) board_.PushRow();
        if ((word & kInputThrow) && stock_.GetTop() > 0 && board_.Throw(player_.Column, stock_.GetTop())) {
            stock_.Pop();
            if (board_.EraseSevens(true)) {
                timer_.AddBlocks(board_.ErasedCount, level_);
                Score();
            }
            if (timer_.Throw(level_)) board_.PushRow();
        }
        if ((word & kInputSuck) && stock_.HasRoom(1)) {
            const int n = board_.GetLowest(player_.Column);
            if (n > 0) {
                stock_.Push(n);
                board_.RemoveLowest(player_.Column);
            }
        }
        if (board_.DropUnconnected(true)) {
            timer_.AddBlocks(board_.DroppedCount, level_);
            Score();
        }
        if (score_.Gauge.Value >= CScoreCounter::kFullGauge) {
            score_.Gauge.Value = 0;
            board_.Bomb();
        }
    }
    void Score() {
        score_.AddErase(board_.ErasedCount, board_.ErasedSum, board_.DroppedCount, board_.DroppedSum,
                        board_.ErasedSevens, level_, 0);
        if (score_.Erased.Value >= level_ * 50 && level_ < 20) ++level_;
    }
    void Check(int word) {
        ASSERT_TRUE(word == 0 || word == kInputRight || word == kInputLeft || word == kInputSuck ||
                    word == kInputThrow || word == kInputDownHeld)
            << word;
        for (std::int32_t v : board_.Cells) ASSERT_TRUE(v >= 0 && v <= 7);
        for (std::int32_t v : board_.Preview) ASSERT_TRUE(v >= 1 && v <= 7);
        ASSERT_TRUE(ai_->ReadIndex >= 0 && ai_->ReadIndex < CDemoAI::kRingSize);
        ASSERT_TRUE(ai_->WriteIndex >= 0 && ai_->WriteIndex < CDemoAI::kRingSize);
        // A finished pass leaves its column one past the board until the next starts.
        ASSERT_TRUE(ai_->TrialColumn >= 0 && ai_->TrialColumn <= 7);
        ASSERT_TRUE(ai_->TrialSuckColumn >= 0 && ai_->TrialSuckColumn <= 7);
    }

    int level_;
    CBoard board_;
    CStock stock_;
    CPlayer player_;
    CScoreCounter score_;
    CRowTimer timer_;
    std::unique_ptr<CDemoAI> ai_ = std::make_unique<CDemoAI>();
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

// A demonstration lasts the title's 1500 logic steps, with at least five
// steps between two calls of the player: at most 300 calls, or game over.
class DemoGamesTest : public testing::TestWithParam<int> {};

TEST_P(DemoGamesTest, TenThousandDemonstrationGamesEndWithoutAnException) {
    constexpr int kGamesPerShard = kDemoGames / kDemoShards;
    CEffectPool blocks, popups;
    SetEffectPools(&blocks, &popups);
    platform::VirtualClock clock;
    platform::ScopedClock scoped(clock);
    static constexpr int kStartLevels[] = {1, 7, 15, 19};
    int gameOvers = 0;
    long long totalCalls = 0;
    const int first = GetParam() * kGamesPerShard;
    for (int seed = first; seed < first + kGamesPerShard; ++seed) {
        clock.Set(static_cast<std::uint64_t>(seed) * 7919);
        ReseedGameRandom();
        blocks.Reset();
        popups.Reset();
        DemoGame game(kStartLevels[seed % 4]);
        int calls = 0;
        ASSERT_NO_THROW(calls = game.Play(300)) << "seed " << seed;
        if (testing::Test::HasFatalFailure()) return;
        totalCalls += calls;
        if (calls < 300) ++gameOvers;
    }
    RecordProperty("game_overs", gameOvers);
    EXPECT_GT(totalCalls, kGamesPerShard * 100LL);
    SetEffectPools(nullptr, nullptr);
    ReseedGameRandom();
}

INSTANTIATE_TEST_SUITE_P(Shards, DemoGamesTest, testing::Range(0, kDemoShards));

}  // namespace
}  // namespace tobikumoGameSDK3rd
