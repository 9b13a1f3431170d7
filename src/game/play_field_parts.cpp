/*
 * Holds and draws the small parts of the play field: a three-slot stock of block numbers, the
 * player, the landing marker and the suck arrow. Each part turns its column and row into pixels on
 * the 32-pixel grid, and the manager writes their fields between frames. Reset puts each part back
 * at its starting cell.
 */
#include "game/play_field_parts.h"

#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {

int CStock::Reset() {
    Slots[0] = Slots[1] = Slots[2] = 0;
    return 1;
}

// A full stock has its bottom slot, Slots[2], in use. Otherwise every number moves one slot down
// and the new one becomes the top, so {5, 2, 0} with 7 pushed gives {7, 5, 2}.
bool CStock::Push(int number) {
    if (Slots[2] != 0) return false;
    Slots[2] = Slots[1];
    Slots[1] = Slots[0];
    Slots[0] = number;
    return true;
}

// Slots are packed from the top, so an empty top slot means the stock is empty. Everything moves
// up one slot and the bottom slot is cleared.
bool CStock::Pop() {
    if (Slots[0] <= 0) return false;
    Slots[0] = Slots[1];
    Slots[1] = Slots[2];
    Slots[2] = 0;
    return true;
}

bool CStock::HasRoom(int n) const {
    if (n < 1 || n > 3) return false;
    // Because slots are packed from the top, n free slots means slot 3 - n is empty. For example,
    // n = 2 checks Slots[1].
    return Slots[3 - n] <= 0;
}

int CStock::Draw() {
    // Slot 0 is drawn at y 288 and each later slot 32 pixels higher.
    for (int s = 0; s < 3; ++s)
        if (Slots[s] > 0) DrawSprite(288, 288 - 32 * s, kSpriteBlock + Slots[s]);
    return 1;
}

int CPlayer::Reset() {
    Held = 0;
    Column = 3;
    Row = 10;
    return 1;
}

int CPlayer::Move(int steps, int) {
    // Moves one column at a time and wraps in the columns 0 to 6, so column 6 moved by +2 goes to
    // 0 and then to 1. The second argument is ignored.
    for (; steps > 0; --steps) Column = Column >= 6 ? 0 : Column + 1;
    for (; steps < 0; ++steps) Column = Column <= 0 ? 6 : Column - 1;
    return 1;
}

int CPlayer::Draw() {
    // The player spans three cells, with its two end sprites at Column and Column + 2 and the held
    // block between them.
    if (Held > 0) DrawSprite((Column + 1) * 32, Row * 32, kSpriteBlock + Held);
    DrawSprite(Column * 32, Row * 32, 84);
    DrawSprite((Column + 2) * 32, Row * 32, 85);
    return 1;
}

int CLandingMarker::Reset() {
    Number = 0;
    Column = 3;
    Row = 9;
    YOffset = 0;
    return 1;
}

int CLandingMarker::Draw() {
    if (Number > 0) DrawSprite((Column + 1) * 32, Row * 32 + YOffset, Number + 13);
    return 1;
}

int CSuckArrow::Reset() {
    Frame = 0;
    Column = 3;
    Row = 8;
    YOffset = 0;
    return 1;
}

// Frame cycles 0 to 6, so Draw uses sprites 86 to 92.
void CSuckArrow::Update() { Frame = (Frame + 1) % 7; }

int CSuckArrow::Draw() {
    DrawSprite((Column + 1) * 32, Row * 32 + YOffset, 86 + Frame);
    return 1;
}

}  // namespace tobikumoGameSDK3rd
