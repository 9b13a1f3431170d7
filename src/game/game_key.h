#pragma once

#include <cstdint>

#include "input/joystick_input.h"
#include "input/key_input.h"
#include "input/virtual_key_map.h"

namespace tobikumoGameSDK3rd {

// The game's virtual keys.
enum GameVirtualKey : std::int32_t {
    kGameKeyEscape = 0,
    kGameKeyUp = 1,
    kGameKeyDown = 2,
    kGameKeyLeft = 3,
    kGameKeyRight = 4,
    kGameKeyX = 5,
    kGameKeyZ = 6,
    kGameKeyEnter = 7,
    kGameKeyF1 = 13,
};

// Device indices in the key map.
inline constexpr std::int32_t kGameDeviceKeyboard = 0;
inline constexpr std::int32_t kGameDeviceJoystick = 1;

// A joystick key number: 0 to 3 the directions, 4 + n button n.
inline constexpr std::int32_t kJoystickButtonKey0 = 4;

// The game's key map: the keyboard as device 0 and the joystick as device 1,
// both members (the map only borrows them), with the game's default
// bindings. The joystick bindings of X, Z and ENTER are the rebindable ones.
class CGameKey : public CKeyConfigMap {
public:
    explicit CGameKey(bool background);
    ~CGameKey() noexcept(false) override;

    CKeyInput& Keyboard() { return Keyboard_; }
    CJoystickInput& Joystick() { return Joystick_; }

private:
    CKeyInput Keyboard_;
    CJoystickInput Joystick_;
};

}  // namespace tobikumoGameSDK3rd
