/*
 * Runs the name-entry screen: a 6 by 15 key grid built once into a constant table, the 8-character
 * name, a blinking caret and the keyboard cursor. HandleNameEntryInput takes one frame's pushed
 * bits and either moves the cursor along the table's wrapping neighbour links or writes, blanks or
 * ends through the text and caret. The caret's blink restarts whenever its position changes.
 */
#include "game/name_entry.h"

#include <array>
#include <cstring>

#include "game/input_word.h"
#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {
namespace {

constexpr int kKeyRows = 6;
constexpr int kKeyColumns = 15;

// Key index is 15 * row + column.
std::array<NameKey, kNameKeyCount> BuildKeyTable() {
    static const char* const kLabels[kKeyRows] = {
        "ABCDEFGHIJKLM  ", "NOPQRSTUVWXYZ  ", "abcdefghijklm  ",
        "nopqrstuvwxyz  ", "0123456789.!?  ", ".,-/_#$%&~+*\\  ",
    };
    std::array<NameKey, kNameKeyCount> keys{};
    for (int r = 0; r < kKeyRows; ++r)
        for (int c = 0; c < kKeyColumns; ++c) {
            NameKey& k = keys[15 * r + c];
            // An extra 24-pixel gap follows every 5 columns: column 5 sits at 76 + 120 + 24 = 220.
            k.X = 76 + 24 * c + 24 * (c / 5);
            k.Y = 120 + 40 * r;
            // Neighbours wrap: up from row 0 goes to row 5, and left from column 0 goes to column
            // 14.
            k.Up = static_cast<std::int8_t>(15 * ((r + kKeyRows - 1) % kKeyRows) + c);
            k.Down = static_cast<std::int8_t>(15 * ((r + 1) % kKeyRows) + c);
            k.Left = static_cast<std::int8_t>(15 * r + (c + kKeyColumns - 1) % kKeyColumns);
            k.Right = static_cast<std::int8_t>(15 * r + (c + 1) % kKeyColumns);
            // The last column of rows 4 and 5 (keys 74 and 89) is labelled OK; only key 74 is
            // enabled further down.
            if (c == 14 && r >= 4) {
                std::memcpy(k.Label, "OK", 2);
                k.Kind = kNameKeyKindOk;
            } else {
                k.Label[0] = kLabels[r][c];
                k.Kind = kNameKeyKindChar;
            }
            // Only rows 0 to 4, columns 0 to 12 are enabled, so the two space columns and the
            // whole labelled row 5 stay disabled.
            const bool character = r <= 4 && c <= 12;
            k.Enabled = k.Highlighted = character ? 1 : 0;
        }
    // Key 74 (row 4, column 14) is the one reachable OK key, placed at its own position. Its
    // Highlighted stays 0, so Draw shows only the pointer on it.
    keys[kNameKeyOk].Enabled = 1;
    keys[kNameKeyOk].X = 459;
    keys[kNameKeyOk].Y = 279;
    return keys;
}

const std::array<NameKey, kNameKeyCount> kKeys = BuildKeyTable();

}  // namespace

const NameKey* NameKeyTable() { return kKeys.data(); }

int CNameText::Reset() {
    // All 12 bytes become spaces and byte 8 then ends the string, so bytes 9 to 11 stay spaces.
    std::memset(Name, ' ', sizeof Name);
    Name[8] = '\0';
    return 1;
}

int CNameText::Draw() {
    // Copies all 12 bytes and adds a terminator, so the drawn buffer always ends in a zero.
    char shown[sizeof Name + 1];
    std::memcpy(shown, Name, sizeof Name);
    shown[sizeof Name] = '\0';
    DrawBitmapText(kTextLarge, 176, 56, shown);
    return 1;
}

int CNameCaret::Reset() {
    Visible = 1;
    BlinkCounter = 0;
    Position = 0;
    return 1;
}

void CNameCaret::Update() {
    // The counter reaches 8 before toggling, so the caret is shown for 8 frames and hidden for 8.
    if (++BlinkCounter > 7) {
        BlinkCounter = 0;
        Visible = !Visible;
    }
}

void CNameCaret::Restart() {
    Visible = 1;
    BlinkCounter = 0;
}

int CNameCaret::Draw() {
    // 20 pixels per character, starting at the text's x of 176.
    if (Visible) DrawBitmapText(kTextLarge, 176 + 20 * Position, 60, "_");
    return 1;
}

int CNameKeyboard::Reset() {
    HighlightFrame = 0;
    PointerCounter = 0;
    CurrentKey = 0;
    return 1;
}

void CNameKeyboard::Update() {
    // The pointer counter runs 0..15, so each of the 4 pointer sprites lasts 4 frames; the
    // highlight cycles through 7 sprites.
    PointerCounter = (PointerCounter + 1) % 16;
    HighlightFrame = (HighlightFrame + 1) % 7;
}

int CNameKeyboard::Draw() {
    if (CurrentKey < 0 || CurrentKey >= kNameKeyCount) return 1;
    const NameKey& key = kKeys[CurrentKey];
    if (key.Highlighted) DrawSprite(key.X, key.Y, 117 + HighlightFrame);
    DrawSprite(key.X - 24, key.Y, 124 + PointerCounter / 4);
    return 1;
}

void CNameKeyboard::Move(std::int8_t NameKey::*direction) {
    if (CurrentKey < 0 || CurrentKey >= kNameKeyCount) return;
    // The walk starts at the neighbour and follows the same link past disabled keys, at most
    // kNameKeyCount steps.
    int key = kKeys[CurrentKey].*direction;
    // The current key is enabled, so the walk ends at the latest back on it.
    for (int steps = 0; !kKeys[key].Enabled && steps < kNameKeyCount; ++steps) key = kKeys[key].*direction;
    // When the walk comes back to the current key, nothing changes; a real move restarts the
    // highlight animation.
    if (key != CurrentKey && kKeys[key].Enabled) {
        CurrentKey = key;
        HighlightFrame = 0;
    }
}

void CNameKeyboard::MoveUp() { Move(&NameKey::Up); }
void CNameKeyboard::MoveDown() { Move(&NameKey::Down); }
void CNameKeyboard::MoveLeft() { Move(&NameKey::Left); }
void CNameKeyboard::MoveRight() { Move(&NameKey::Right); }

int CNameKeyboard::GetSelectedKind() const {
    if (CurrentKey < 0 || CurrentKey >= kNameKeyCount || !kKeys[CurrentKey].Enabled) return 0;
    return kKeys[CurrentKey].Kind;
}

char CNameKeyboard::GetSelectedChar() const {
    if (CurrentKey < 0 || CurrentKey >= kNameKeyCount || !kKeys[CurrentKey].Enabled) return ' ';
    return kKeys[CurrentKey].Label[0];
}

bool HandleNameEntryInput(int pushed, CNameText& text, CNameCaret& caret, CNameKeyboard& keyboard) {
    // Keeps the caret, and so every write into Name, within positions 0 to 7.
    if (caret.Position < 0 || caret.Position > 7) caret.Position = 0;
    const int before = caret.Position;
    bool ended = false;
    // Only one action per frame, taken in this priority: up, down, left, right, X, Z, ENTER.
    if (pushed & kInputUp) {
        keyboard.MoveUp();
    } else if (pushed & kInputDown) {
        keyboard.MoveDown();
    } else if (pushed & kInputLeft) {
        keyboard.MoveLeft();
    } else if (pushed & kInputRight) {
        keyboard.MoveRight();
    } else if (pushed & kInputThrow) {
        if (keyboard.GetSelectedKind() == kNameKeyKindOk) {
            ended = true;
        } else {
            text.Name[caret.Position] = keyboard.GetSelectedChar();
            // At position 7 the caret stays, so later characters overwrite the last one.
            if (caret.Position < 7) ++caret.Position;
        }
    } else if (pushed & kInputSuck) {
        // Blanks the character under the caret and then steps back; at position 0 it only blanks.
        text.Name[caret.Position] = ' ';
        if (caret.Position > 0) --caret.Position;
    } else if (pushed & kInputEnter) {
        ended = true;
    }
    // Writing at position 7 leaves the position unchanged, so the blink goes on uninterrupted.
    if (caret.Position != before) caret.Restart();
    return ended;
}

}  // namespace tobikumoGameSDK3rd
