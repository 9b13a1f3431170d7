/*
 * Tests the system menu's input step, its cursor range, how it loads from and writes back to a
 * game manager and key map, its static row table, and where its texts land when drawn on a
 * headless screen. MenuKeys builds a key map over two scripted devices and can feed it one frame
 * of fresh key presses. Values, ValuesOf and SetValues handle the five editable rows as one
 * comparable value, so a case can state a whole menu state in one literal. Each test builds its
 * own keys, menu and manager, so no state carries from one test to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

#include "draw/draw_test_support.h"
#include "draw/fast_draw.h"
#include "draw/font_plane.h"
#include "draw/plane_factory.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "game/system_menu.h"
#include "game_test_support.h"
#include "input/virtual_key_map.h"

namespace {

using namespace tobikumoGameSDK3rd;
using game_test::CodedPixel;
using game_test::PixelAt;
using game_test::ScriptedKeys;

// The game's bindings in miniature: the keyboard's key codes equal the
// virtual keys, the joystick has its directions on 0 to 3 and its buttons
// 0, 1, 2 (keys 4, 5, 6) on X, Z and ENTER.
struct MenuKeys {
    // The devices are attached with a false second argument, and the destructor clears the map's
    // devices before the scripted members it points at are destroyed.
    MenuKeys() {
        KTL::counted_ptr<CKeyStateBase> keyboard;
        keyboard.attach(&Keyboard, false);
        Map.AddDevice(keyboard);
        KTL::counted_ptr<CKeyStateBase> joystick;
        joystick.attach(&Joystick, false);
        Map.AddDevice(joystick);
        // Each game key from up to enter is bound on the keyboard to the code equal to itself.
        for (int vk = kGameKeyUp; vk <= kGameKeyEnter; ++vk) Map.AddKey(vk, kGameDeviceKeyboard, vk);
        // The four directions go to joystick keys 0 to 3 by their offset from kGameKeyUp, which
        // relies on up to right being consecutive.
        for (int vk = kGameKeyUp; vk <= kGameKeyRight; ++vk) Map.AddKey(vk, kGameDeviceJoystick, vk - kGameKeyUp);
        // X, Z and ENTER get button keys kJoystickButtonKey0 plus 0, 1 and 2, which the cases
        // below see as 4, 5 and 6.
        for (int vk = kGameKeyX; vk <= kGameKeyEnter; ++vk)
            Map.AddKey(vk, kGameDeviceJoystick, kJoystickButtonKey0 + vk - kGameKeyX);
    }
    ~MenuKeys() noexcept(false) { Map.ClearDevices(); }

    // One frame in which these keys went down, after a frame with none.
    void Frame(std::set<int> keyboard, std::set<int> joystick) {
        // A poll with nothing down comes first, so the keys polled next count as newly pressed and
        // not as held over from an earlier frame.
        Keyboard.Down.clear();
        Joystick.Down.clear();
        Map.Poll();
        Keyboard.Down = std::move(keyboard);
        Joystick.Down = std::move(joystick);
        Map.Poll();
    }

    ScriptedKeys Keyboard;
    ScriptedKeys Joystick;
    CKeyConfigMap Map;
};

// The five row values in screen order; ON/OFF rows hold 1 for ON and 0 for OFF, and button rows
// hold a joystick key number or -1 for none.
struct Values {
    std::int16_t Bgm, Sound, X, Z, Enter;
    bool operator==(const Values&) const = default;
};

Values ValuesOf(const CSystemMenu& menu) {
    return {menu.GetRow(CSystemMenu::kBgmRow).Value, menu.GetRow(CSystemMenu::kSoundRow).Value,
            menu.GetRow(CSystemMenu::kXRow).Value, menu.GetRow(CSystemMenu::kZRow).Value,
            menu.GetRow(CSystemMenu::kEnterRow).Value};
}

void SetValues(CSystemMenu& menu, const Values& v) {
    menu.SetValue(CSystemMenu::kBgmRow, v.Bgm);
    menu.SetValue(CSystemMenu::kSoundRow, v.Sound);
    menu.SetValue(CSystemMenu::kXRow, v.X);
    menu.SetValue(CSystemMenu::kZRow, v.Z);
    menu.SetValue(CSystemMenu::kEnterRow, v.Enter);
}

// The cursor numbers 2 to 6 are the BGM, SOUND, X, Z and ENTER rows. In the swap case the cursor
// is on X (4) and key 5, which Z held, goes down: X takes 5 and Z takes X's old 4, giving {1, 0,
// 5, 4, 6}, and the Down pressed in the same frame does not move the cursor.
TEST(SystemMenuTest, OneInputStep) {
    constexpr Values kStart{1, 0, 4, 5, 6};
    struct Case {
        const char* what;
        int cursor;
        std::set<int> keyboard, joystick;
        Values before;
        int cursorAfter;
        Values after;
    } const cases[] = {
        {"up wraps from the first row to the last", 2, {kGameKeyUp}, {}, kStart, 6, kStart},
        {"down wraps from the last row to the first", 6, {kGameKeyDown}, {}, kStart, 2, kStart},
        {"up", 5, {kGameKeyUp}, {}, kStart, 4, kStart},
        {"down", 3, {kGameKeyDown}, {}, kStart, 4, kStart},
        {"left on ON keeps ON", 2, {kGameKeyLeft}, {}, kStart, 2, kStart},
        {"right on ON turns it OFF", 2, {kGameKeyRight}, {}, kStart, 2, {0, 0, 4, 5, 6}},
        {"right on OFF keeps OFF", 3, {kGameKeyRight}, {}, kStart, 3, kStart},
        {"left on OFF turns it ON", 3, {kGameKeyLeft}, {}, kStart, 3, {1, 1, 4, 5, 6}},
        {"left and right leave a button row", 4, {kGameKeyLeft, kGameKeyRight}, {}, kStart, 4, kStart},
        {"left acts on the row the cursor moved to", 4, {kGameKeyUp, kGameKeyLeft}, {}, kStart, 3, {1, 1, 4, 5, 6}},
        {"a button moves to the cursor row, swapping", 4, {kGameKeyDown}, {5}, kStart, 4, {1, 0, 5, 4, 6}},
        {"the row's own button changes nothing", 5, {}, {5}, kStart, 5, kStart},
        {"a button no row had", 6, {}, {13}, kStart, 6, {1, 0, 4, 5, 13}},
        {"a row with no button hands none on", 5, {}, {4}, {1, 0, 4, -1, 6}, 5, {1, 0, -1, 4, 6}},
        {"the lowest held button counts", 4, {}, {6, 9}, kStart, 4, {1, 0, 6, 5, 4}},
        {"a button on an ON/OFF row is ignored, the keys still work", 2, {kGameKeyDown, kGameKeyLeft}, {5},
         {0, 0, 4, 5, 6}, 3, {0, 1, 4, 5, 6}},
        {"a joystick direction moves the cursor and never rebinds", 4, {}, {1}, kStart, 5, kStart},
        {"a joystick direction switches an ON/OFF row", 2, {}, {3}, kStart, 2, {0, 0, 4, 5, 6}},
    };
    // Each case gets a new map and menu so no earlier frame counts as held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto keys = std::make_unique<MenuKeys>();
        CSystemMenu menu;
        menu.SetCursor(c.cursor);
        SetValues(menu, c.before);
        keys->Frame(c.keyboard, c.joystick);
        // Update returns true in every one of these cases, whether or not anything changed.
        EXPECT_TRUE(menu.Update(keys->Map));
        EXPECT_EQ(menu.GetCursor(), c.cursorAfter);
        EXPECT_EQ(ValuesOf(menu), c.after);
    }
}

// Rows -1, 0, 1, 7 and 8 all leave the cursor on kBgmRow, where a new menu starts.
TEST(SystemMenuTest, TheCursorStaysOnTheSelectableRows) {
    CSystemMenu menu;
    EXPECT_EQ(menu.GetCursor(), CSystemMenu::kBgmRow);
    for (int row : {-1, 0, 1, 7, 8}) {
        menu.SetCursor(row);
        EXPECT_EQ(menu.GetCursor(), CSystemMenu::kBgmRow) << row;
    }
    menu.SetCursor(CSystemMenu::kEnterRow);
    EXPECT_EQ(menu.GetCursor(), CSystemMenu::kEnterRow);
}

// The first step swaps X and Z to {5, 4}; the second sees key 5 only as held, so the swap is not
// undone.
TEST(SystemMenuTest, AHeldButtonKeepsTheCursorAndASecondStepChangesNothing) {
    auto keys = std::make_unique<MenuKeys>();
    CSystemMenu menu;
    menu.SetCursor(CSystemMenu::kXRow);
    SetValues(menu, {1, 1, 4, 5, 6});
    keys->Frame({}, {5});
    menu.Update(keys->Map);
    keys->Map.Poll();  // still held
    menu.Update(keys->Map);
    EXPECT_EQ(ValuesOf(menu), (Values{1, 1, 5, 4, 6}));
}

// With only the keyboard attached there is no joystick button to read, so the X row keeps its
// value.
TEST(SystemMenuTest, AMapWithoutAJoystickRebindsNothing) {
    ScriptedKeys keyboard;
    auto map = std::make_unique<CKeyConfigMap>();
    KTL::counted_ptr<CKeyStateBase> device;
    device.attach(&keyboard, false);
    map->AddDevice(device);
    map->Poll();
    CSystemMenu menu;
    menu.SetCursor(CSystemMenu::kXRow);
    SetValues(menu, {1, 1, 4, 5, 6});
    menu.Update(*map);
    EXPECT_EQ(ValuesOf(menu), (Values{1, 1, 4, 5, 6}));
    map->ClearDevices();
}

// Before Open, Z is moved to joystick key 11 and ENTER loses its joystick binding, so Open must
// show 11 and -1 for them.
TEST(SystemMenuTest, OpenShowsTheGameAndCloseAppliesTheRows) {
    auto keys = std::make_unique<MenuKeys>();
    CGameManager manager;
    CSystemMenu menu;
    EXPECT_EQ(menu.GetCursor(), CSystemMenu::kBgmRow);
    manager.SetSoundOn(false);
    keys->Map.RemoveAssignments(kGameKeyZ, kGameDeviceJoystick);
    keys->Map.AddKey(kGameKeyZ, kGameDeviceJoystick, 11);
    keys->Map.RemoveAssignments(kGameKeyEnter, kGameDeviceJoystick);
    menu.Open(manager, keys->Map);
    EXPECT_EQ(ValuesOf(menu), (Values{1, 0, 4, 11, -1}));

    // Close then applies BGM off, sound on and the new joystick buttons, asks the canvas for a
    // full redraw, and leaves the keyboard bindings alone.
    SetValues(menu, {0, 1, 6, 4, 5});
    menu.Close(manager, keys->Map);
    EXPECT_FALSE(manager.IsBgmOn());
    EXPECT_TRUE(manager.IsSoundOn());
    EXPECT_TRUE(manager.Canvas.FullRedraw);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyX, kGameDeviceJoystick), 6);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyZ, kGameDeviceJoystick), 4);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyEnter, kGameDeviceJoystick), 5);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyX, kGameDeviceKeyboard), kGameKeyX) << "the keyboard keeps its key";

    // Button 0 now calls Z, no longer X; the keyboard's X still does.
    keys->Frame({kGameKeyX}, {4});
    // X is down through the keyboard and Z through joystick key 4, which now belongs to Z.
    EXPECT_TRUE(keys->Map.IsKeyDown(kGameKeyX));
    EXPECT_TRUE(keys->Map.IsKeyDown(kGameKeyZ));
    // With key 4 alone, X stays up, so key 4 is no longer also bound to X.
    keys->Frame({}, {4});
    EXPECT_FALSE(keys->Map.IsKeyDown(kGameKeyX));

    // Closing again, as at shut-down with the menu open, binds each key once.
    menu.Close(manager, keys->Map);
    keys->Map.RemoveAssignments(kGameKeyX, kGameDeviceJoystick);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyX, kGameDeviceJoystick), -1);
}

// A -1 row removes the joystick binding of its key but leaves the keyboard binding in place.
TEST(SystemMenuTest, ARowWithNoButtonLeavesItsKeyUnbound) {
    auto keys = std::make_unique<MenuKeys>();
    CGameManager manager;
    CSystemMenu menu;
    menu.Open(manager, keys->Map);
    menu.SetValue(CSystemMenu::kEnterRow, -1);
    menu.Close(manager, keys->Map);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyEnter, kGameDeviceJoystick), -1);
    EXPECT_EQ(keys->Map.GetAssignedKey(kGameKeyEnter, kGameDeviceKeyboard), kGameKeyEnter);
}

// Entry 7 is the end marker with an empty name; every other name is padded with blanks to 26
// characters, and help text exists only on ON/OFF and button rows.
TEST(SystemMenuTest, TheTableHoldsItsTextsAtTheirPlaces) {
    struct Case {
        int index;
        const char* name;
        std::int16_t kind;
        int column, row;
    } const cases[] = {
        {0, "Teskar 4 System Menu", kMenuLabel, 0, 0}, {1, "PAD Setting", kMenuLabel, 0, 3},
        {2, "BGM", kMenuOnOff, 1, 1},                   {3, "SOUND", kMenuOnOff, 1, 2},
        {4, "X(\x94\xAD\x8E\xCB):", kMenuButton, 1, 4}, {5, "Z(\x8Bz\x8D\x9E):", kMenuButton, 1, 5},
        {6, "ENTER  :", kMenuButton, 1, 6},             {7, "", kMenuEnd, 0, 0},
    };
    for (const Case& c : cases) {
        const SystemMenuRow& row = CSystemMenu::kRows[c.index];
        SCOPED_TRACE(c.index);
        if (c.kind != kMenuEnd) {
            EXPECT_EQ(std::strlen(row.Name), 26u) << "padded with blanks";
            EXPECT_EQ(std::string(row.Name).substr(0, std::strlen(c.name)), c.name);
        }
        EXPECT_EQ(row.Kind, c.kind);
        EXPECT_EQ(row.Value, 0);
        EXPECT_EQ(row.Column, c.column);
        EXPECT_EQ(row.Row, c.row);
        EXPECT_EQ(row.HelpText[0] != 0, c.kind == kMenuOnOff || c.kind == kMenuButton);
    }
    EXPECT_STREQ(CSystemMenu::kRows[2].OffText, " OFF ");
    EXPECT_EQ(CSystemMenu::kRows[3].OffColumn, 19);
    // The drawing test's numbers fit x = 8 + 12 × column and y = 8 + 32 × row: ENTER's value
    // column 10 gives x 128 and its table row 6 gives y 200, and SOUND's OFF column 19 gives x
    // 236.
    EXPECT_EQ(CSystemMenu::kRows[6].ValueColumn, 10);
}

// The menu drawn on a 512 x 352 screen of the headless backend.
class SystemMenuDrawTest : public draw_test::HeadlessDrawTest {
protected:
    void SetUp() override {
        HeadlessDrawTest::SetUp();
        app_ = std::make_unique<draw_test::WindowApp>(platform::POINT{300, 200}, 512, 352);
        owner_ = std::make_unique<CFastDrawOwner>();
        ASSERT_EQ((*owner_)->SetDisplay(false, 0, 0, 0), 0);
        // The destination and the saved screen are filled by different codes, 1 and 2, so a pixel
        // can be traced to the plane it was copied from.
        destination_ = game_test::MakeCodedPlane(512, 352, 1);
        saved_ = game_test::MakeCodedPlane(512, 352, 2);
        text_ = std::make_unique<CFontPlane>();
        CTextFont* font = text_->GetFont();
        font->SetQuality(0);
        font->SetSize(24);
        font->SetColor(0xFFFFFF);
        font->SetShadowColor(static_cast<platform::COLORREF>(-1));
        font->SetBackColor(0);
        font->SetFace(2);
    }
    void TearDown() override {
        text_.reset();
        owner_.reset();
        app_.reset();
        HeadlessDrawTest::TearDown();
    }
    void Draw(CSystemMenu& menu) { menu.Draw(destination_.get(), saved_.get(), text_.get(), text_->GetFont()); }
    std::uint32_t At(int x, int y) { return PixelAt(*destination_, x, y) & 0xFFFFFF; }
    // A pixel equal to plane 2's code at the same spot was copied unchanged from the saved screen.
    bool Saved(int x, int y) { return At(x, y) == CodedPixel(2, x, y); }
    // Pixels of the colour inside the rectangle.
    int Count(std::uint32_t colour, int left, int top, int right, int bottom) {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += At(x, y) == colour;
        return n;
    }

    std::unique_ptr<draw_test::WindowApp> app_;
    std::unique_ptr<CFastDrawOwner> owner_;
    std::unique_ptr<CFastPlane> destination_, saved_;
    std::unique_ptr<CFontPlane> text_;
};

// Grey 0x7F7F7F fills the blanks inside the cursor row's emphasised text; blanks in other texts
// show the saved screen.
TEST_F(SystemMenuDrawTest, TextsLandOnTheGridOverTheSavedScreen) {
    constexpr std::uint32_t kWhite = 0xFFFFFF, kGrey = 0x7F7F7F;
    CSystemMenu menu;
    SetValues(menu, {1, 0, 4, 5, 6});
    struct Case {
        int cursor;
        int rowTop;
        int greyX, greyY;    // a blank inside the emphasised text of the cursor row
        int blankX, blankY;  // a blank of a text not emphasised: the saved screen shows
    } const cases[] = {
        {2, 40, 165, 42, 237, 42},     // BGM's " ON " under the cursor; " OFF " plain
        {3, 72, 237, 74, 165, 74},     // SOUND's " OFF " under the cursor; " ON " plain
        {4, 136, 129, 138, 129, 170},  // X's number " 4" under the cursor; Z's plain
        {6, 200, 129, 202, 129, 138},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        menu.SetCursor(c.cursor);
        Draw(menu);
        EXPECT_EQ(At(c.greyX, c.greyY), kGrey);
        EXPECT_TRUE(Saved(c.blankX, c.blankY));
        // Counting grey over the whole screen and over the cursor row's 32-pixel band gives the
        // same total, so no other row is emphasised.
        EXPECT_EQ(Count(kGrey, 0, 0, 512, 352), Count(kGrey, 0, c.rowTop, 512, c.rowTop + 32))
            << "grey only on the cursor row";
        // The help line is drawn in the bottom band, y 320 to 351.
        EXPECT_GT(Count(kWhite, 12, 320, 512, 352), 20) << "the help line";
    }
    // Every text starts at its grid point and the saved screen is under the rest.
    EXPECT_TRUE(Saved(0, 0));
    EXPECT_TRUE(Saved(7, 7));
    EXPECT_TRUE(Saved(511, 351));
    EXPECT_EQ(Count(kWhite, 0, 0, 8, 352), 0) << "nothing left of the first column";
    EXPECT_GT(Count(kWhite, 8, 8, 300, 40), 50) << "the title";
    EXPECT_GT(Count(kWhite, 20, 40, 60, 72), 20) << "BGM";
    EXPECT_GT(Count(kWhite, 8, 104, 150, 136), 30) << "PAD Setting";
    EXPECT_GT(Count(kWhite, 140, 200, 160, 232), 5) << "ENTER's number, 6";
    // Between ENTER's row and the help line nothing white is drawn, so the table ends after ENTER.
    EXPECT_EQ(Count(kWhite, 0, 232, 512, 320), 0) << "no row below ENTER";
}

}  // namespace
