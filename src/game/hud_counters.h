#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// The current run of erasing throws and the best run of the game.
class CComboCounter : public CGamePart {
public:
    static constexpr std::int32_t kMax = 999999;

    int Reset() override;
    int Draw() override;
    void Increment();

    std::int32_t Best = 0;
    std::int32_t Current = 0;
};

// One counted value and the value shown for it, which rolls towards the real
// one by Step per frame.
struct RollingValue {
    std::int32_t Value = 0;
    std::int32_t Shown = 0;
    std::int32_t Step = 0;
};

// Score, erased-block count and bomb gauge. The real values decide the bomb
// and the level; the shown ones only the display.
class CScoreCounter : public CGamePart {
public:
    static constexpr std::int32_t kMaxScore = 99999999;
    static constexpr std::int32_t kMaxErased = 999999;
    static constexpr std::int32_t kFullGauge = 10000;

    int Reset() override;
    int Draw() override;
    // After every erase or drop, with the board's last results; the sums do
    // not count.
    void AddErase(int eraseCount, int eraseSum, int dropCount, int dropSum, int erasedSevens, int level, int combo);
    // Once per logic frame.
    void Update();

    RollingValue Score;
    RollingValue Erased;
    RollingValue Gauge;
};

class CLevelCounter : public CGamePart {
public:
    static constexpr std::int32_t kMaxLevel = 20;

    int Reset() override;
    int Draw() override;
    // False at the top level.
    bool LevelUp();

    std::int32_t Level = 0;
};

// The start level chosen on the title screen (1, 7, 15 or 19).
class CStartLevelPicture : public CGamePart {
public:
    int Reset() override;
    int Draw() override;

    std::int32_t Value = 0;
};

}  // namespace tobikumoGameSDK3rd
