#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// The blocks the player has sucked in: slot 0 is the top, slots are packed
// from the top, 0 is empty.
class CStock : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    // False when the stock is full.
    bool Push(int number);
    // False when the stock is empty.
    bool Pop();
    int GetTop() const { return Slots[0]; }
    // At least n (1 to 3) slots free.
    bool HasRoom(int n) const;

    std::int32_t Slots[3]{};
};

// The player under the board; the manager sets the held number every frame.
class CPlayer : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    // |steps| single moves, wrapping at the edges (6 is followed by 0). 1.
    int Move(int steps, int unused = 0);

    std::int32_t Held = 0;
    std::int32_t Column = 3;
    std::int32_t Row = 10;
};

// Where a throw would land; the manager sets every field every frame.
class CLandingMarker : public CGamePart {
public:
    int Reset() override;
    int Draw() override;

    std::int32_t Number = 0;
    std::int32_t Column = 3;
    std::int32_t Row = 9;
    std::int32_t YOffset = 0;
};

// Which block a suck would take; the manager sets column, row and offset.
class CSuckArrow : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    void Update();

    std::int32_t Frame = 0;
    std::int32_t Column = 3;
    std::int32_t Row = 8;
    std::int32_t YOffset = 0;
};

}  // namespace tobikumoGameSDK3rd
