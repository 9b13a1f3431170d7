/*
 * Drives each play-field part through Reset and then its Update, Draw or action calls, and checks
 * the fields it leaves or the sprite sources its Draw records on the test canvas. Plain tests read
 * fields only, while CanvasTest cases read what Draw placed through SourceAt and DirtyCount. Tests
 * that go through SpawnEffect must first register the two pools with SetEffectPools and clear them
 * with nullptr before the local pools go out of scope. Worked numbers in the case tables trace the
 * formulas the parts follow.
 */
#include <cstring>
#include <string>
#include <vector>

#include "game/effect_pool.h"
#include "game/hud_counters.h"
#include "game/play_field_parts.h"
#include "game/screen_pictures.h"
#include "game_test_support.h"

namespace tobikumoGameSDK3rd {
namespace {

using game_test::CanvasTest;

// The stock holds three values, and Push puts the new one in Slots[0] and shifts the rest down, so
// pushing 3, 5 and 2 leaves {2, 5, 3}. Pop removes Slots[0], shifts the rest up and zeroes the
// freed last slot. HasRoom(n) is true only while at least n slots are free.
TEST(StockTest, PushesOnTopPopsFromTopAndCountsRoom) {
    CStock stock;
    stock.Reset();
    // Popping an empty stock fails instead of underflowing.
    EXPECT_FALSE(stock.Pop());
    EXPECT_TRUE(stock.HasRoom(3));
    for (int n : {3, 5, 2}) EXPECT_TRUE(stock.Push(n));
    EXPECT_EQ(stock.GetTop(), 2);
    EXPECT_FALSE(stock.HasRoom(1));
    EXPECT_FALSE(stock.Push(4));
    EXPECT_EQ((std::vector<int>{stock.Slots[0], stock.Slots[1], stock.Slots[2]}), (std::vector<int>{2, 5, 3}));
    EXPECT_TRUE(stock.Pop());
    EXPECT_EQ(stock.GetTop(), 5);
    EXPECT_TRUE(stock.HasRoom(1));
    EXPECT_FALSE(stock.HasRoom(2));
    EXPECT_EQ(stock.Slots[2], 0);
}

// Columns run 0 to 6 and wrap modulo seven in both directions: 2 - 9 = -7 lands on 0, and 3 + 14 =
// 17 lands on 3. Move returns 1 even for zero steps.
TEST(PlayerTest, MovesWrapAtBothEdges) {
    struct Case {
        int from, steps, to;
    } const cases[] = {{6, 1, 0}, {0, -1, 6}, {5, 3, 1}, {3, 0, 3}, {2, -9, 0}, {3, 14, 3}};
    for (const Case& c : cases) {
        CPlayer player;
        player.Column = c.from;
        EXPECT_EQ(player.Move(c.steps, 99), 1);
        EXPECT_EQ(player.Column, c.to) << c.from << " + " << c.steps;
    }
}

// Every case fits score += d(d + 1) / 2 + (combo / 10 + 1) x 10 with d = erased + dropped + level,
// and gauge += 25 per erased or dropped block + 1111 per seven. The erased count grows by the
// erased blocks only.
TEST(ScoreCounterTest, PointsErasedCountAndGaugeFollowTheFormula) {
    struct Case {
        int eraseCount, dropCount, sevens, level, combo;
        int score, erased, gauge;
    } const cases[] = {
        {2, 0, 0, 1, 0, 16, 2, 50},       // d = 3: 6 + 10
        {2, 0, 0, 1, 25, 36, 2, 50},      // (25 / 10 + 1) x 10 = 30
        {3, 0, 3, 1, 0, 20, 3, 3408},     // three 7s: 3 x 25 + 3 x 1111
        {0, 4, 0, 5, 9, 55, 0, 100},      // drops count in d and the gauge, not the erased count
        {5, 2, 0, 20, 100, 488, 5, 175},  // d = 27: 378 + 110
    };
    for (const Case& c : cases) {
        CScoreCounter score;
        score.Reset();
        score.AddErase(c.eraseCount, 99, c.dropCount, 99, c.sevens, c.level, c.combo);
        EXPECT_EQ(score.Score.Value, c.score);
        EXPECT_EQ(score.Erased.Value, c.erased);
        EXPECT_EQ(score.Gauge.Value, c.gauge);
    }
}

// Each counter clamps at its cap rather than wrapping. The score and erased count stop at their
// constants, the gauge stops at kFullGauge, combo stops at kMax, and the level stops at 20.
TEST(ScoreCounterTest, ValuesStopAtTheirCaps) {
    CScoreCounter score;
    score.Score.Value = score.Score.Shown = CScoreCounter::kMaxScore - 5;
    score.Erased.Value = score.Erased.Shown = CScoreCounter::kMaxErased - 1;
    score.Gauge.Value = score.Gauge.Shown = 9990;
    // Every argument is large enough that each sum overshoots its cap.
    score.AddErase(10, 0, 10, 0, 7, 20, 999999);
    EXPECT_EQ(score.Score.Value, CScoreCounter::kMaxScore);
    EXPECT_EQ(score.Erased.Value, CScoreCounter::kMaxErased);
    EXPECT_EQ(score.Gauge.Value, CScoreCounter::kFullGauge);

    CComboCounter combo;
    // Best follows Current up to the same cap.
    combo.Current = combo.Best = CComboCounter::kMax - 1;
    combo.Increment();
    combo.Increment();
    EXPECT_EQ(combo.Current, CComboCounter::kMax);
    EXPECT_EQ(combo.Best, CComboCounter::kMax);

    CLevelCounter level;
    level.Reset();
    EXPECT_EQ(level.Level, 0);
    // LevelUp succeeds twenty times from 0 and then reports false without changing Level.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(level.LevelUp());
    EXPECT_FALSE(level.LevelUp());
    EXPECT_EQ(level.Level, 20);
}

// Shown approaches Value by Step on each Update, and Step is the gap divided by the counter's
// divisor but never below 1.
TEST(ScoreCounterTest, ShownValuesRollUpAndDropAtOnce) {
    CScoreCounter score;
    score.Reset();
    score.Score.Shown = 0;
    score.AddErase(0, 0, 0, 0, 0, 44, 0);  // d = 44: 990 + 10 = 1000 points
    ASSERT_EQ(score.Score.Value, 1000);
    // The score's divisor is 20 here, so 1000 / 20 = 50 and twenty updates close the gap.
    EXPECT_EQ(score.Score.Step, 50);
    for (int i = 1; i <= 20; ++i) {
        score.Update();
        EXPECT_EQ(score.Score.Shown, 50 * i);
    }
    // A further update does not overshoot, and Shown holds at Value.
    score.Update();
    EXPECT_EQ(score.Score.Shown, 1000);

    // A gap below the divisor still moves by 1; the gauge's divisor is 16.
    score.Reset();
    // With all zeros, d = 0, so only the combo term (0 / 10 + 1) x 10 = 10 is added.
    score.AddErase(0, 0, 0, 0, 0, 0, 0);  // 10 points
    EXPECT_EQ(score.Score.Step, 1);
    // One erased block adds 25 to the gauge.
    score.AddErase(1, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(score.Gauge.Step, 1);  // 25 / 16
    // A Value below Shown is not rolled down step by step: one Update drops Shown straight to it.
    score.Gauge.Value = 0;           // the bomb empties the gauge
    score.Gauge.Shown = 25;
    score.Update();
    EXPECT_EQ(score.Gauge.Shown, 0);
}

// Best keeps the longest run, so setting Current back to 0 and incrementing once leaves Best at 3.
TEST(ComboCounterTest, BestFollowsTheCurrentRun) {
    CComboCounter combo;
    combo.Reset();
    for (int i = 0; i < 3; ++i) combo.Increment();
    combo.Current = 0;
    combo.Increment();
    EXPECT_EQ(combo.Current, 1);
    EXPECT_EQ(combo.Best, 3);
}

// SpawnEffect sends block kinds to the first pool and combo popups to the second. When the block
// pool is full, the new effect is dropped, yet SpawnEffect still reports 1. Unknown kinds are
// ignored.
TEST(EffectPoolTest, AFullPoolDropsNewEffectsAndSpawnRoutesByKind) {
    CEffectPool blocks, popups;
    blocks.Reset();
    popups.Reset();
    SetEffectPools(&blocks, &popups);
    // This fills the block pool in slot order, so slot i holds X = i.
    for (int i = 0; i < CEffectPool::kSlotCount; ++i) SpawnEffect(i, 0, 1, kEffectBurst, 0);
    EXPECT_FALSE(blocks.Add(500, 0, 1, kEffectFalling, 0));
    EXPECT_EQ(SpawnEffect(500, 0, 1, kEffectSparkle, 0), 1);
    EXPECT_EQ(blocks.Slots[90].X, 90);
    EXPECT_EQ(blocks.Slots[90].Kind, kEffectBurst);
    SpawnEffect(7, 8, 12, kEffectComboPopup, 0);
    SpawnEffect(7, 8, 12, 2, 0);  // not a kind: ignored
    EXPECT_EQ(popups.Slots[0].Kind, kEffectComboPopup);
    EXPECT_EQ(popups.Slots[1].Kind, kEffectFree);
    // A freed slot is reused first.
    blocks.Slots[40].Kind = kEffectFree;
    EXPECT_TRUE(blocks.Add(1, 2, 3, kEffectFalling, 4));
    EXPECT_EQ(blocks.Slots[40].Kind, kEffectFalling);
    SetEffectPools(nullptr, nullptr);
}

// Each kind stays alive for lifetime - 1 updates and is freed on the update that reaches its
// lifetime. The lifetime is 15 for popups, 28 for bursts and 17 for sparkles.
TEST(EffectPoolTest, EffectsLiveTheirFramesAndFallingBlocksAccelerate) {
    struct Case {
        int kind, lifetime;
    } const cases[] = {{kEffectComboPopup, 15}, {kEffectBurst, 28}, {kEffectSparkle, 17}};
    for (const Case& c : cases) {
        CEffectPool pool;
        pool.Reset();
        pool.Add(0, 0, 3, c.kind, 0);
        for (int i = 1; i < c.lifetime; ++i) pool.Update();
        EXPECT_EQ(pool.Slots[0].Kind, c.kind);
        pool.Update();
        EXPECT_EQ(pool.Slots[0].Kind, kEffectFree) << c.kind;
    }
    CEffectPool pool;
    pool.Reset();
    pool.Add(0, 0, 3, kEffectFalling, 0);
    std::vector<int> ys;
    for (int i = 0; i < 5; ++i) {
        pool.Update();
        ys.push_back(pool.Slots[0].Y);
    }
    // The fall speed starts at 0 and grows by 1 per update, so Y after n updates is n(n - 1) / 2.
    EXPECT_EQ(ys, (std::vector<int>{0, 1, 3, 6, 10}));
    int frames = 5;
    while (pool.Slots[0].Kind != kEffectFree && frames < 100) pool.Update(), ++frames;
    EXPECT_EQ(frames, 28);  // y = 351 after 27 updates, 378 after 28
    pool.Reset();
    // After the two held frames, the third and fourth updates give the normal first two heights, 0
    // and 1.
    pool.Add(0, 0, 3, kEffectFalling, -100);  // held still for two frames
    pool.Update();
    pool.Update();
    pool.Update();
    EXPECT_EQ(pool.Slots[0].Y, 0);
    pool.Update();
    EXPECT_EQ(pool.Slots[0].Y, 1);
}

TEST_F(CanvasTest, PopupBlinksEveryFourthFrameAndCentresItsDigits) {
    CEffectPool pool;
    pool.Reset();
    pool.Add(96, 80, 123, kEffectComboPopup, 0);
    std::vector<int> visible;
    for (int timer = 1; timer <= 15; ++timer) {
        pool.Update();
        // The grid is cleared every frame so that DirtyCount counts only this frame's Draw.
        std::memset(canvas_.DirtyGrid, 0, sizeof canvas_.DirtyGrid);
        pool.Draw();
        if (DirtyCount() > 0) visible.push_back(timer);
    }
    // The popup is hidden when its timer is a multiple of 4. Frame 15 is missing because the popup
    // is freed on that update.
    EXPECT_EQ(visible, (std::vector<int>{1, 2, 3, 5, 6, 7, 9, 10, 11, 13, 14}));
    pool.Reset();
    pool.Add(96, 80, 123, kEffectComboPopup, 1);
    pool.Draw();
    EXPECT_EQ(SourceAt(96, 80), (Source{kImageText + 1, 0, 384}));  // label 99: 100 to 199
    // "   123" at x + 8 x 3 - 16 = 104: the digit 1 at 104 + 48.
    EXPECT_EQ(SourceAt(152, 112), (Source{kImageText + 1, 16, 448}));
    EXPECT_EQ(SourceAt(184, 112), (Source{kImageText + 1, 48, 448}));
}

// The sprite's source depends only on the timer given to Add, so each case draws a fresh pool once
// and reads the cell at the effect's position.
TEST_F(CanvasTest, SparkleBlinksThenPlaysTheVanishingFrames) {
    struct Case {
        int timer, x, y;  // source of the sprite in tsk_tips
    } const cases[] = {
        {0, 64, 0},     {3, 288, 256}, {4, 288, 256}, {5, 64, 0},
        {8, 288, 256},  {10, 288, 0},  {16, 288, 192},
    };
    for (const Case& c : cases) {
        CEffectPool pool;
        pool.Reset();
        pool.Add(32, 32, 3, kEffectSparkle, c.timer);
        pool.Draw();
        EXPECT_EQ(SourceAt(32, 32), (Source{kImageTips + 1, c.x, c.y})) << c.timer;
    }
}

// The source y on the strip stays 0 for the first 15 updates. It then slides unevenly, with 4 at
// update 15, 58 at 28 and 64 at 29, and it stays at 256 from update 119. By update 130, Count has
// run down to 0.
TEST_F(CanvasTest, ReadyCountdownSlidesThroughItsStrip) {
    CReadyCountdown ready;
    ready.Reset();
    ready.Start();
    std::vector<int> offsets;
    for (int i = 0; i < 130; ++i) {
        ready.Update();
        ready.Draw();
        offsets.push_back(SourceAt(32, 144).y);
    }
    for (int i = 0; i < 15; ++i) EXPECT_EQ(offsets[i], 0) << i;
    EXPECT_EQ(offsets[15], 4);
    EXPECT_EQ(offsets[28], 58);
    EXPECT_EQ(offsets[29], 64);
    EXPECT_EQ(offsets[119], 256);
    EXPECT_EQ(offsets[129], 256);
    EXPECT_EQ(ready.Count, 0);
}

// The flash counter rises by 2 per update. While rising, Level = 4 x counter - 1, so counter 2
// gives 7. After 64, Level = 4 x (128 - counter) - 1, so 66 gives 247. The flash ends at 128,
// which leaves 63 active levels.
TEST(FlashTest, RisesToFullGreyInThirtyTwoFramesAndFallsBack) {
    CFlash flash;
    flash.Reset();
    flash.Trigger();
    std::vector<int> levels;
    while (flash.IsActive && levels.size() < 100) {
        flash.Update();
        if (flash.IsActive) levels.push_back(flash.Level);
    }
    ASSERT_EQ(levels.size(), 63u);
    EXPECT_EQ(levels[0], 7);
    EXPECT_EQ(levels[1], 15);
    EXPECT_EQ(levels[31], 255);  // counter 64
    EXPECT_EQ(levels[32], 247);
    EXPECT_EQ(levels[62], 7);    // counter 126
}

// The flag reads 1 for the first 14 updates and then alternates in runs of ten.
TEST(TitlePictureTest, PromptShowsFifteenFramesThenBlinksByTen) {
    CTitlePicture title;
    title.Start();
    std::string shown;
    for (int i = 0; i < 45; ++i) {
        title.Update();
        shown += title.BlinkFlag ? '1' : '0';
    }
    EXPECT_EQ(shown, std::string(14, '1') + std::string(10, '0') + std::string(10, '1') + std::string(10, '0') + "1");
}

TEST_F(CanvasTest, PartsDrawTheirSpritesWhereTheyBelong) {
    CScoreCounter score;
    score.Reset();
    // A Shown of 5000 fills the rows from 96 to 159, which read rows 64 to 127 of the gauge
    // sprite. Row 95 keeps the background's source.
    score.Gauge.Shown = 5000;  // 64 rows of the gauge, bottom at 160
    score.Draw();
    EXPECT_EQ(SourceAt(288, 96), (Source{kImageTips + 1, 448, 64}));
    EXPECT_EQ(SourceAt(288, 159), (Source{kImageTips + 1, 448, 127}));
    EXPECT_EQ(SourceAt(288, 95), (Source{15, 288, 95}));

    CPlayer player;
    player.Reset();
    player.Held = 4;
    player.Draw();
    EXPECT_EQ(SourceAt(96, 320), (Source{kImageTips + 1, 0, 128}));
    EXPECT_EQ(SourceAt(128, 320), (Source{kImageTips + 1, 96, 0}));
    EXPECT_EQ(SourceAt(160, 320), (Source{kImageTips + 1, 32, 128}));

    CStartLevelPicture start;
    // The cases fit source y = 192 + 32 x ((value - 1) / 5), so 1 and 3 share row 192 and 19 gives
    // 288.
    for (auto [value, y] : {std::pair{1, 192}, {7, 224}, {15, 256}, {19, 288}, {3, 192}}) {
        start.Value = value;
        start.Draw();
        EXPECT_EQ(SourceAt(144, 312), (Source{kImageText + 1, 256, y})) << value;
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
