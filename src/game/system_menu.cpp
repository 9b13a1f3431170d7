/*
 * Shows and edits the game's settings over a frozen screen: music and sound on or off, and which
 * joystick buttons stand for X, Z and ENTER. Each menu holds its own copy of the static row table.
 * Open loads the game's current settings into it, Update edits it from one step of input, Draw
 * renders it, and Close writes it back to the game and the key map. Cursor stays between kFirstRow
 * and kLastRow, so a label row is never under the cursor.
 */
#include "game/system_menu.h"

#include <cstdio>

#include "draw/font_plane.h"
#include "draw/plane_base.h"
#include "draw/text_font.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "input/virtual_key_map.h"

namespace tobikumoGameSDK3rd {

namespace {

constexpr int kGridWidth = 12;
constexpr int kGridHeight = 32;
constexpr int kMargin = 8;
constexpr int kTextSize = 24;
constexpr int kHelpSize = 16;
constexpr POINT kHelpPoint{12, 320};
constexpr std::int32_t kPlainWeight = 300;
constexpr std::int32_t kBoldWeight = 700;
constexpr platform::COLORREF kBlack = 0;
constexpr platform::COLORREF kCursorGrey = 0x7F7F7F;

// The rows the joystick buttons of X, Z and ENTER are shown and set in, with
// their virtual keys.
constexpr struct {
    int Row;
    std::int32_t VirtualKey;
} kButtonRows[] = {
    {CSystemMenu::kXRow, kGameKeyX},
    {CSystemMenu::kZRow, kGameKeyZ},
    {CSystemMenu::kEnterRow, kGameKeyEnter},
};

// Relies on the X, Z and ENTER rows being consecutive, 4 to 6.
bool IsButtonRow(int row) { return row >= CSystemMenu::kXRow && row <= CSystemMenu::kEnterRow; }

// Column 13 of row 2 lands at (13 * 12 + 8, 2 * 32 + 8) = (164, 72).
POINT GridPoint(int column, int row) { return {column * kGridWidth + kMargin, row * kGridHeight + kMargin}; }

// Puts back the plain style every unchosen text is drawn in, after a chosen choice or the cursor's
// grey has changed it.
void ResetFont(CTextFont* font) {
    font->SetUnderline(false);
    font->SetWeight(kPlainWeight);
    font->SetBackColor(kBlack);
}

// Renders the text on the text plane and copies it, keyed on its black
// background, to the destination.
void DrawText(CPlaneBase* destination, CFontPlane* textPlane, CTextFont* font, POINT at, const char* text) {
    // UpdateText renders with whatever style the font has at this moment, so callers set the style
    // before this call and restore it after.
    font->SetTextFormat("%s", text);
    textPlane->UpdateText();
    BltPlacement placement;
    // The placement keeps the address of this parameter, which lives until Blt returns.
    placement.DstPoint = &at;
    destination->Blt(BltKind::CopyKeyed, textPlane->GetSurfaceInfo(), &placement, nullptr);
}

}  // namespace

// Names are padded with blanks to 26 bytes; the Japanese texts are stored as
// Shift-JIS bytes, the text service's encoding.
const SystemMenuRow CSystemMenu::kRows[kRowCount] = {
    {"Teskar 4 System Menu      ", kMenuLabel, 0, 0, 0, "", 0, "", 0, 0, ""},
    {"PAD Setting               ", kMenuLabel, 0, 0, 3, "", 0, "", 0, 0, ""},
    // BGMのON/OFFを設定します
    {"BGM                       ", kMenuOnOff, 0, 1, 1, " ON ", 13, " OFF ", 19, 0,
     "BGM\x82\xCCON/OFF\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7"},
    // SOUNDのON/OFFを設定します
    {"SOUND                     ", kMenuOnOff, 0, 1, 2, " ON ", 13, " OFF ", 19, 0,
     "SOUND\x82\xCCON/OFF\x82\xF0\x90\xDD\x92\xE8\x82\xB5\x82\xDC\x82\xB7"},
    // X(発射): / X(発射)キーに割り当てるパッドのボタンを入力してください
    {"X(\x94\xAD\x8E\xCB):                  ", kMenuButton, 0, 1, 4, "", 0, "", 0, 10,
     "X(\x94\xAD\x8E\xCB)\x83L\x81[\x82\xC9\x8A\x84\x82\xE8\x93\x96\x82\xC4\x82\xE9\x83p\x83"
     "b\x83h\x82\xCC\x83{\x83^\x83\x93\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"},
    // Z(吸込): / Z(吸込)キーに割り当てるパッドのボタンを入力してください
    {"Z(\x8Bz\x8D\x9E):                  ", kMenuButton, 0, 1, 5, "", 0, "", 0, 10,
     "Z(\x8Bz\x8D\x9E)\x83L\x81[\x82\xC9\x8A\x84\x82\xE8\x93\x96\x82\xC4\x82\xE9\x83p\x83"
     "b\x83h\x82\xCC\x83{\x83^\x83\x93\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"},
    // ENTERキーに割り当てるパッドのボタンを入力してください
    {"ENTER  :                  ", kMenuButton, 0, 1, 6, "", 0, "", 0, 10,
     "ENTER\x83L\x81[\x82\xC9\x8A\x84\x82\xE8\x93\x96\x82\xC4\x82\xE9\x83p\x83"
     "b\x83h\x82\xCC\x83{\x83^\x83\x93\x82\xF0\x93\xFC\x97\xCD\x82\xB5\x82\xC4\x82\xAD\x82\xBE\x82\xB3\x82\xA2"},
    {"", kMenuEnd, 0, 0, 0, "", 0, "", 0, 0, ""},
};

CSystemMenu::CSystemMenu() {
    // The rows are copied so edits never touch the shared kRows; button rows read 0 until Open
    // fills them.
    for (int i = 0; i < kRowCount; ++i) Rows[i] = kRows[i];
}

void CSystemMenu::Open(CGameManager& manager, CKeyConfigMap& keys) {
    Rows[kBgmRow].Value = manager.IsBgmOn() ? 1 : 0;
    Rows[kSoundRow].Value = manager.IsSoundOn() ? 1 : 0;
    // Stores the joystick key bound to each of X, Z and ENTER as that row's value, narrowed to 16
    // bits.
    for (const auto& b : kButtonRows)
        Rows[b.Row].Value = static_cast<std::int16_t>(keys.GetAssignedKey(b.VirtualKey, kGameDeviceJoystick));
}

void CSystemMenu::Close(CGameManager& manager, CKeyConfigMap& keys) {
    manager.SetBgmOn(Rows[kBgmRow].Value == 1);
    manager.SetSoundOn(Rows[kSoundRow].Value == 1);
    for (const auto& b : kButtonRows) {
        keys.RemoveAssignments(b.VirtualKey, kGameDeviceJoystick);
        // A row with no button (-1) leaves the key unbound.
        if (Rows[b.Row].Value >= 0) keys.AddKey(b.VirtualKey, kGameDeviceJoystick, Rows[b.Row].Value);
    }
    manager.Canvas.FullRedraw = true;
}

bool CSystemMenu::Update(CKeyConfigMap& keys) {
    // Only a button counts: a map without a joystick answers -2.
    const std::int32_t down = keys.FindDownKey(kGameDeviceJoystick);
    // A button held on a button row ends the step before the cursor keys are read, so the cursor
    // does not move in that step; on other rows buttons are ignored.
    if (down >= kJoystickButtonKey0 && IsButtonRow(Cursor)) {
        // The button moves to the cursor row; the row that had it takes the
        // cursor row's old button.
        const std::int16_t held = static_cast<std::int16_t>(down);
        // Example: X holds 5, Z holds 6, the cursor is on X and button 6 is held; the loop gives Z
        // the value 5, then X takes 6. If the cursor row already holds the button, nothing
        // changes, so holding it over several steps does no more.
        for (const auto& b : kButtonRows)
            if (Rows[b.Row].Value == held) Rows[b.Row].Value = Rows[Cursor].Value;
        Rows[Cursor].Value = held;
        return true;
    }
    // Up from the first row wraps to the last, and Down from the last wraps to the first; with
    // both pressed in one step the cursor moves and comes back.
    if (keys.IsKeyPressed(kGameKeyUp)) Cursor = Cursor == kFirstRow ? kLastRow : Cursor - 1;
    if (keys.IsKeyPressed(kGameKeyDown)) Cursor = Cursor == kLastRow ? kFirstRow : Cursor + 1;
    SystemMenuRow& row = Rows[Cursor];
    if (row.Kind == kMenuOnOff) {
        // Left chooses ON and Right chooses OFF, matching their places on screen at columns 13 and
        // 19.
        if (keys.IsKeyPressed(kGameKeyLeft)) row.Value = 1;
        if (keys.IsKeyPressed(kGameKeyRight)) row.Value = 0;
    }
    return true;
}

void CSystemMenu::Draw(CPlaneBase* destination, CPlaneBase* savedScreen, CFontPlane* textPlane, CTextFont* font) {
    if (destination == nullptr || textPlane == nullptr || font == nullptr) return;
    // Without a saved screen, the rows are drawn over whatever the destination already holds.
    if (savedScreen != nullptr) {
        BltPlacement placement;
        destination->Blt(BltKind::Copy, savedScreen->GetSurfaceInfo(), &placement, nullptr);
    }
    ResetFont(font);
    font->SetSize(kTextSize);
    for (int i = 0; i < kRowCount && Rows[i].Kind != kMenuEnd; ++i) {
        const SystemMenuRow& row = Rows[i];
        const bool underCursor = i == Cursor;
        DrawText(destination, textPlane, font, GridPoint(row.Column, row.Row), row.Name);
        if (row.Kind == kMenuOnOff) {
            const struct {
                const char* Text;
                std::int8_t Column;
                bool Chosen;
            } choices[] = {{row.OnText, row.OnColumn, row.Value == 1}, {row.OffText, row.OffColumn, row.Value == 0}};
            for (const auto& choice : choices) {
                // Only the chosen choice is underlined and bold; its grey background shows only
                // while the cursor is on this row.
                if (choice.Chosen) {
                    font->SetUnderline(true);
                    font->SetWeight(kBoldWeight);
                    if (underCursor) font->SetBackColor(kCursorGrey);
                }
                DrawText(destination, textPlane, font, GridPoint(choice.Column, row.Row), choice.Text);
                ResetFont(font);
            }
        } else if (row.Kind == kMenuButton) {
            char number[16];
            // Right-aligned in two places: 5 gives " 5", -1 gives "-1".
            std::snprintf(number, sizeof number, "%2d", row.Value);
            if (underCursor) font->SetBackColor(kCursorGrey);
            DrawText(destination, textPlane, font, GridPoint(row.ValueColumn, row.Row), number);
            font->SetBackColor(kBlack);
        }
        // The help line is drawn smaller in a fixed place below the rows, and the size is restored
        // for the rows that follow.
        if (underCursor && row.Kind != kMenuLabel) {
            font->SetSize(kHelpSize);
            DrawText(destination, textPlane, font, kHelpPoint, row.HelpText);
            font->SetSize(kTextSize);
        }
    }
}

}  // namespace tobikumoGameSDK3rd
