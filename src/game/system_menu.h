#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

class CFontPlane;
class CGameManager;
class CKeyConfigMap;
class CPlaneBase;
class CTextFont;

enum SystemMenuRowKind : std::int16_t {
    kMenuEnd = -1,
    kMenuLabel = 0,
    kMenuOnOff = 1,
    kMenuButton = 3,
};

// One row of the settings menu. Texts are Shift-JIS; a name is padded with
// blanks to 26 bytes. Positions are in a 12 x 32 pixel grid.
struct SystemMenuRow {
    char Name[32];
    std::int16_t Kind;
    // ON/OFF rows: 1 ON, 0 OFF. Button rows: the joystick key number
    // (4 + n for button n), -1 for none.
    std::int16_t Value;
    std::int8_t Column;
    std::int8_t Row;
    char OnText[8];
    std::int8_t OnColumn;
    char OffText[8];
    std::int8_t OffColumn;
    std::int16_t ValueColumn;
    char HelpText[80];
};

// The settings menu over the frozen game: music and sound effects on or off,
// and the joystick buttons of X, Z and ENTER.
class CSystemMenu {
public:
    static constexpr int kRowCount = 8;  // the end row included
    static constexpr int kBgmRow = 2;
    static constexpr int kSoundRow = 3;
    static constexpr int kXRow = 4;
    static constexpr int kZRow = 5;
    static constexpr int kEnterRow = 6;
    static constexpr int kFirstRow = kBgmRow;
    static constexpr int kLastRow = kEnterRow;

    CSystemMenu();

    // Fills the rows from the game: the music and sound flags, and the
    // joystick keys bound to X, Z and ENTER.
    void Open(CGameManager& manager, CKeyConfigMap& keys);
    // Applies the rows to the game and asks for a full redraw. Safe to call
    // again, e.g. at shut-down with the menu still open, so that the
    // settings saved are those shown.
    void Close(CGameManager& manager, CKeyConfigMap& keys);
    // One input step: a held joystick button on a button row takes that
    // row (swapping with the row that had it), otherwise the cursor keys
    // move the cursor and switch ON/OFF rows. Always true.
    bool Update(CKeyConfigMap& keys);
    // The saved screen, then every row's texts through the text plane.
    void Draw(CPlaneBase* destination, CPlaneBase* savedScreen, CFontPlane* textPlane, CTextFont* font);

    std::int32_t GetCursor() const { return Cursor; }
    // Only a selectable row (kFirstRow to kLastRow) is taken.
    void SetCursor(std::int32_t row) {
        if (row >= kFirstRow && row <= kLastRow) Cursor = row;
    }
    const SystemMenuRow& GetRow(int index) const { return Rows[index]; }
    void SetValue(int index, std::int16_t value) { Rows[index].Value = value; }

    static const SystemMenuRow kRows[kRowCount];

private:
    SystemMenuRow Rows[kRowCount];
    std::int32_t Cursor = kFirstRow;
};

}  // namespace tobikumoGameSDK3rd
