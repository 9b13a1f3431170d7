/*
 * Builds the game's key map. The keyboard and the joystick members are registered as devices 0 and
 * 1 without giving the map ownership. The constructor then picks a joystick and adds the default
 * bindings from a table. The destructor clears the devices before the members are destroyed.
 */
#include "game/game_key.h"

namespace tobikumoGameSDK3rd {

namespace {

// One default binding: the virtual key, the device index in the map, and the key number on that
// device.
struct DefaultBinding {
    std::int32_t VirtualKey;
    std::int32_t Device;
    std::int32_t Key;
};

// Per virtual key, ascending, keyboard keys first.
constexpr DefaultBinding kDefaultBindings[] = {
    {kGameKeyEscape, kGameDeviceKeyboard, 0x01},
    {kGameKeyUp, kGameDeviceKeyboard, 0x48},    {kGameKeyUp, kGameDeviceKeyboard, 0xC8},
    {kGameKeyUp, kGameDeviceJoystick, 0},
    {kGameKeyDown, kGameDeviceKeyboard, 0x50},  {kGameKeyDown, kGameDeviceKeyboard, 0xD0},
    {kGameKeyDown, kGameDeviceJoystick, 1},
    {kGameKeyLeft, kGameDeviceKeyboard, 0x4B},  {kGameKeyLeft, kGameDeviceKeyboard, 0xCB},
    {kGameKeyLeft, kGameDeviceJoystick, 2},
    {kGameKeyRight, kGameDeviceKeyboard, 0x4D}, {kGameKeyRight, kGameDeviceKeyboard, 0xCD},
    {kGameKeyRight, kGameDeviceJoystick, 3},
    {kGameKeyX, kGameDeviceKeyboard, 0x2D},     {kGameKeyX, kGameDeviceJoystick, kJoystickButtonKey0 + 0},
    {kGameKeyZ, kGameDeviceKeyboard, 0x2C},     {kGameKeyZ, kGameDeviceJoystick, kJoystickButtonKey0 + 1},
    {kGameKeyEnter, kGameDeviceKeyboard, 0x1C}, {kGameKeyEnter, kGameDeviceKeyboard, 0x9C},
    {kGameKeyEnter, kGameDeviceJoystick, kJoystickButtonKey0 + 2},
    {kGameKeyF1, kGameDeviceKeyboard, 0x3B},
};

}  // namespace

CGameKey::CGameKey(bool background) : Keyboard_(background) {
    // The keyboard is added first and the joystick second, which gives them indices 0 and 1 to
    // match kGameDeviceKeyboard and kGameDeviceJoystick.
    KTL::counted_ptr<CKeyStateBase> keyboard;
    keyboard.attach(&Keyboard_, false);
    AddDevice(keyboard);
    KTL::counted_ptr<CKeyStateBase> joystick;
    joystick.attach(&Joystick_, false);
    AddDevice(joystick);
    // A nonzero result from joystick 0 makes it fall back to joystick 1.
    if (Joystick_.SelectJoystick(0) != 0) Joystick_.SelectJoystick(1);
    // Button n is joystick key 4 + n, so 16 buttons take keys 4 to 19.
    Joystick_.SetButtonCount(16);
    // A virtual key can get several rows. kGameKeyUp, for example, gets two keyboard keys and
    // joystick key 0.
    for (const DefaultBinding& b : kDefaultBindings) AddKey(b.VirtualKey, b.Device, b.Key);
}

CGameKey::~CGameKey() noexcept(false) {
    // The map must not poll the members while they are destroyed.
    ClearDevices();
}

}  // namespace tobikumoGameSDK3rd
