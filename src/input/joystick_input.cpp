/*
 * Wraps a swappable joystick device behind the key-state interface. It starts with the null
 * device, SelectJoystick replaces it, and every query goes through a fresh counted reference to
 * whichever device is current.
 */
#include "input/joystick_input.h"

#include "input/winmm_joystick_device.h"

namespace tobikumoGameSDK3rd {

CJoystickInput::CJoystickInput() { UseNullDevice(); }

CJoystickInput::~CJoystickInput() noexcept(false) { Device.release(); }

void CJoystickInput::UseNullDevice() { Device.attach(new CNullJoystickDevice); }

std::int32_t CJoystickInput::SelectJoystick(std::int32_t id) {
    if (id < 0) {
        UseNullDevice();
        return 1;
    }
    // The winmm device is attached before selecting, so a failed selection still replaces the
    // previous device.
    Device.attach(new CWinMMJoystickDevice);
    return GetDevice()->SelectJoystick(id) == 0 ? 0 : 1;
}

// Each call holds its own reference, so a device replaced meanwhile lives
// until the call is done.
std::int32_t CJoystickInput::Poll() { return GetDevice()->Poll(); }
bool CJoystickInput::IsKeyDown(std::int32_t key) { return GetDevice()->IsKeyDown(key); }
bool CJoystickInput::IsKeyPressed(std::int32_t key) { return GetDevice()->IsKeyPressed(key); }
std::uint8_t* CJoystickInput::GetKeyStates() { return GetDevice()->GetKeyStates(); }
std::int32_t CJoystickInput::SetButtonCount(std::int32_t count) { return GetDevice()->SetButtonCount(count); }
std::int32_t CJoystickInput::GetButtonCount() { return GetDevice()->GetButtonCount(); }
bool CJoystickInput::IsReady() { return GetDevice()->IsReady(); }

}  // namespace tobikumoGameSDK3rd
