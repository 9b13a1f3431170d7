#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// The name being entered: always 8 characters, a zero, 3 more bytes.
class CNameText : public CGamePart {
public:
    int Reset() override;
    int Draw() override;

    char Name[12]{};
};

// The blinking caret under the character the next key press writes.
class CNameCaret : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    // 8 frames shown, 8 hidden.
    void Update();
    // Shown at once, the blink starting over.
    void Restart();

    std::int32_t Visible = 1;
    std::int32_t BlinkCounter = 0;
    std::int32_t Position = 0;
};

// A key of the on-screen keyboard.
struct NameKey {
    std::int16_t Enabled = 0;
    std::int16_t Highlighted = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    char Label[4]{};
    std::int32_t Kind = 0;  // 0 a character, 3 the OK key
    std::int8_t Up = 0, Down = 0, Left = 0, Right = 0;
};

inline constexpr int kNameKeyCount = 90;  // 6 rows of 15
inline constexpr int kNameKeyOk = 74;
inline constexpr int kNameKeyKindChar = 0;
inline constexpr int kNameKeyKindOk = 3;

// The constant key table.
const NameKey* NameKeyTable();

// The on-screen keyboard: the current key is always an enabled one; moves
// pass over disabled keys and wrap at the grid's edges.
class CNameKeyboard : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    void Update();
    void MoveUp();
    void MoveDown();
    void MoveLeft();
    void MoveRight();
    // 0 for a key that is not enabled.
    int GetSelectedKind() const;
    // A space for a key that is not enabled.
    char GetSelectedChar() const;

    std::int32_t HighlightFrame = 0;
    std::int32_t PointerCounter = 0;
    std::int32_t CurrentKey = 0;

private:
    void Move(std::int8_t NameKey::*direction);
};

// One frame of name entry with the keys pushed in it (input word bits):
// moves, X writes the key's character or ends on OK, Z blanks and steps
// back, ENTER ends. True when the entry has ended.
bool HandleNameEntryInput(int pushed, CNameText& text, CNameCaret& caret, CNameKeyboard& keyboard);

}  // namespace tobikumoGameSDK3rd
