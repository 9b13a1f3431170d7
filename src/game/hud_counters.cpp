/*
 * Keeps and draws the HUD counters. AddErase raises the real score, erased count and gauge, each
 * capped, and Steer picks a per-frame step. Update then rolls each shown value towards its real
 * one by that step. The combo, level and start-level parts only count and draw.
 */
#include "game/hud_counters.h"

#include <algorithm>

#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {
namespace {

// Step of a shown value that lags behind: the gap over `frames`, at least 1.
void Steer(RollingValue& v, int frames) {
    // Example: Value 1000, Shown 0, 20 frames gives Step 50, so the display catches up in 20
    // updates; a gap under 20 gives Step 1. When Value is not above Shown, Step is left as it was.
    if (v.Value > v.Shown) v.Step = std::max((v.Value - v.Shown) / frames, 1);
}

void Roll(RollingValue& v) {
    // Shown never passes Value; a Value at or below Shown is shown at once.
    if (v.Value > v.Shown)
        v.Shown = std::min(v.Shown + v.Step, v.Value);
    else
        v.Shown = v.Value;
}

void DrawNumber(int x, int y, std::int32_t value, int digits) {
    char text[12];
    // Negative values are drawn as 0.
    FormatNumber(text, static_cast<std::uint32_t>(std::max(value, 0)), digits);
    DrawBitmapText(kTextSmall, x, y, text);
}

}  // namespace

int CComboCounter::Reset() {
    Best = Current = 0;
    return 1;
}

void CComboCounter::Increment() {
    if (Current < kMax) ++Current;
    if (Current > Best) Best = Current;
}

int CComboCounter::Draw() {
    DrawNumber(384, 248, Current, 6);
    DrawNumber(384, 296, Best, 6);
    return 1;
}

int CScoreCounter::Reset() {
    Score = Erased = Gauge = RollingValue{};
    return 1;
}

void CScoreCounter::AddErase(int eraseCount, int, int dropCount, int, int erasedSevens, int level, int combo) {
    const std::int64_t d = std::int64_t{eraseCount} + dropCount + level;
    // Example: eraseCount 3, dropCount 0, level 1 give d = 4 and 4*5/2 = 10; combo 25 adds
    // (2+1)*10 = 30, so 40 points. The sum is done in 64 bits and only then capped at kMaxScore.
    const std::int64_t points = d * (d + 1) / 2 + (std::int64_t{combo} / 10 + 1) * 10;
    Score.Value = static_cast<std::int32_t>(std::min<std::int64_t>(Score.Value + points, kMaxScore));
    Steer(Score, 20);
    Erased.Value = static_cast<std::int32_t>(std::min<std::int64_t>(std::int64_t{Erased.Value} + eraseCount, kMaxErased));
    Steer(Erased, 20);
    // Example: 3 erased and 1 dropped with no sevens give 100; each erased seven adds 1111 towards
    // kFullGauge.
    const std::int64_t gain = (std::int64_t{eraseCount} + dropCount) * 25 + std::int64_t{erasedSevens} * 1111;
    Gauge.Value = static_cast<std::int32_t>(std::min<std::int64_t>(Gauge.Value + gain, kFullGauge));
    Steer(Gauge, 16);
}

void CScoreCounter::Update() {
    Roll(Score);
    Roll(Erased);
    Roll(Gauge);
}

int CScoreCounter::Draw() {
    DrawNumber(368, 56, Score.Shown, 8);
    DrawNumber(384, 200, Erased.Shown, 6);
    // a is the gauge fill in 0..128: Shown 5000 gives 64. The sprite's y position rises by a as
    // the gauge fills.
    const int a = std::clamp(Gauge.Shown, 0, kFullGauge) * 128 / kFullGauge;
    DrawSprite(288, 160 - a, 93, 0, 128 - a, -1, a);
    return 1;
}

int CLevelCounter::Reset() {
    Level = 0;
    return 1;
}

bool CLevelCounter::LevelUp() {
    if (Level >= kMaxLevel) return false;
    ++Level;
    return true;
}

int CLevelCounter::Draw() {
    DrawNumber(384, 152, Level, 6);
    return 1;
}

int CStartLevelPicture::Reset() {
    Value = 0;
    return 1;
}

int CStartLevelPicture::Draw() {
    // Start levels 7, 15 and 19 pick their own sprite; any other value, 1 included, uses 113.
    const int sprite = Value == 7 ? 114 : Value == 15 ? 115 : Value == 19 ? 116 : 113;
    DrawSprite(144, 312, sprite);
    return 1;
}

}  // namespace tobikumoGameSDK3rd
