#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

class CRankingTable;

struct RankingLine {
    std::int16_t X = 0;
    std::int16_t Y = 0;
    char Text[48]{};
    std::int32_t Slide = 0;  // drawn 2 x Slide pixels right of X
};

// The ranking screen: a heading and the five entries sliding in from the
// right one after another.
class CRankingDisplay : public CGamePart {
public:
    static constexpr int kLineCount = 6;

    int Reset() override;
    int Draw() override;
    void Build(const CRankingTable& table);
    // Once per frame: every slide above 0 drops by 5.
    void Update();

    RankingLine Lines[kLineCount];
};

}  // namespace tobikumoGameSDK3rd
