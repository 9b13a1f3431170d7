/*
 * Turns a winmm joystick's axes and buttons into key states: codes 0 to 3 are up, down, left and
 * right, and codes 4 onward are buttons. SelectJoystick must succeed first, because it sets the
 * axis thresholds and the Ready flag that Poll checks. The button count picks the read: four or
 * fewer use joyGetPos, and more need joyGetPosEx. Both setters clear the key states, so no press
 * survives a change of joystick or count.
 */
#include "input/winmm_joystick_device.h"

#include <algorithm>
#include <cstring>

#include "platform/input/joystick.h"

namespace tobikumoGameSDK3rd {

std::int32_t CWinMMJoystickDevice::SelectJoystick(std::int32_t id) {
    Ready = false;
    if (id < 0 || id >= static_cast<std::int32_t>(platform::joyGetNumDevs())) return 1;
    JoystickId = static_cast<std::uint32_t>(id);
    platform::JOYCAPSA caps;
    if (platform::joyGetDevCapsA(JoystickId, &caps, sizeof caps) != platform::JOYERR_NOERROR) return 3;
    // The thresholds sit one third and two thirds of the way across each range; for example, wXmin
    // 0 and wXmax 65535 give XLeft 21845 and XRight 43690, and any x between them counts as
    // centred.
    XLeft = (2 * caps.wXmin + caps.wXmax) / 3;
    XRight = (caps.wXmin + 2 * caps.wXmax) / 3;
    YUp = (2 * caps.wYmin + caps.wYmax) / 3;
    YDown = (caps.wYmin + 2 * caps.wYmax) / 3;
    platform::JOYINFO info;
    // A joystick whose position cannot be read is never marked ready, even though its capabilities
    // were read.
    if (platform::joyGetPos(JoystickId, &info) != platform::JOYERR_NOERROR) return 4;
    Ready = true;
    ClearKeyStates();
    return 0;
}

std::int32_t CWinMMJoystickDevice::SetButtonCount(std::int32_t count) {
    // For example, 300 becomes 252 and -1 becomes 0.
    ButtonCount = std::clamp(count, 0, kKeyCount - 4);
    ClearKeyStates();
    return 0;
}

std::int32_t CWinMMJoystickDevice::Poll() {
    // This return comes before the flip, so both buffers keep what they held.
    if (!Ready) return 1;
    FlipKeyStates();
    std::uint8_t* current = CurrentKeyStates();
    std::uint32_t x = 0;
    std::uint32_t y = 0;
    std::uint32_t buttons = 0;
    if (ButtonCount > 4) {
        platform::JOYINFOEX info;
        info.dwSize = sizeof info;
        info.dwFlags = platform::JOY_RETURNALL;
        if (platform::joyGetPosEx(JoystickId, &info) != platform::JOYERR_NOERROR) {
            // Every key up, as the keyboard after a failed read: the buffer
            // now current holds the read of two polls ago, and keeping it
            // would report presses nobody made.
            std::memset(current, 0, kKeyCount);
            return 2;
        }
        // The extended read's DWORD positions are masked to the same 16-bit range that the basic
        // read gives.
        x = info.dwXpos & 0xFFFF;
        y = info.dwYpos & 0xFFFF;
        buttons = info.dwButtons;
    } else {
        platform::JOYINFO info;
        if (platform::joyGetPos(JoystickId, &info) != platform::JOYERR_NOERROR) {
            std::memset(current, 0, kKeyCount);
            return 2;
        }
        x = info.wXpos;
        y = info.wYpos;
        buttons = info.wButtons & 0xFFFF;
    }
    // The comparisons are strict, so a value exactly on a threshold counts as centred.
    current[0] = y < YUp ? 1 : 0;
    current[1] = y > YDown ? 1 : 0;
    current[2] = x < XLeft ? 1 : 0;
    current[3] = x > XRight ? 1 : 0;
    // Buttons from index 32 on always read up, because the button mask has only 32 bits and
    // shifting by 32 or more is undefined.
    for (int i = 0; i < ButtonCount; ++i) current[4 + i] = i < 32 && (buttons >> i) & 1 ? 1 : 0;
    return 0;
}

}  // namespace tobikumoGameSDK3rd
