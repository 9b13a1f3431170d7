/*
 * Checks the default key bindings a freshly built CGameKey gives on the headless backend, for both
 * keyboard and joystick, then that removing a key's keyboard bindings leaves it unbound and that
 * polling works with no joystick present.
 */
#include <gtest/gtest.h>

#include <memory>

#include "game/game_key.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"

namespace {

using namespace tobikumoGameSDK3rd;

TEST(GameKeyTest, DefaultBindingsOnKeyboardAndJoystick) {
    platform::SelectBackend(platform::BackendKind::Headless);
    // Faults left injected by other tests are cleared before construction.
    platform::ClearFaults();
    auto keys = std::make_unique<CGameKey>(false);
    struct Case {
        // A value of -1 means the key has no binding on that device; virtual key 8 has none on
        // either.
        std::int32_t VirtualKey, Keyboard, Joystick;
    } const cases[] = {
        {kGameKeyEscape, 0x01, -1}, {kGameKeyUp, 0x48, 0},    {kGameKeyDown, 0x50, 1}, {kGameKeyLeft, 0x4B, 2},
        {kGameKeyRight, 0x4D, 3},   {kGameKeyX, 0x2D, 4},     {kGameKeyZ, 0x2C, 5},    {kGameKeyEnter, 0x1C, 6},
        {kGameKeyF1, 0x3B, -1},     {8, -1, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys->GetAssignedKey(c.VirtualKey, kGameDeviceKeyboard), c.Keyboard) << c.VirtualKey;
        EXPECT_EQ(keys->GetAssignedKey(c.VirtualKey, kGameDeviceJoystick), c.Joystick) << c.VirtualKey;
    }
    // Removing drops every keyboard binding of the key, the twin too.
    keys->RemoveAssignments(kGameKeyUp, kGameDeviceKeyboard);
    EXPECT_EQ(keys->GetAssignedKey(kGameKeyUp, kGameDeviceKeyboard), -1);
    // With no joystick present the map still polls.
    keys->Poll();
    // No device holds X, so the poll reports it up.
    EXPECT_FALSE(keys->IsKeyDown(kGameKeyX));
    keys.reset();
}

}  // namespace
