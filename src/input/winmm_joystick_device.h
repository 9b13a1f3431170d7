#pragma once

#include <cstdint>

#include "input/joystick_input.h"

// A joystick read through winmm. Each axis is cut into thirds: the middle
// third is the dead zone, the outer ones push a direction. Up to four
// buttons are read with joyGetPos, more with joyGetPosEx.
namespace tobikumoGameSDK3rd {

class CWinMMJoystickDevice : public CJoystickDevice {
public:
    // Six buttons until SetButtonCount says otherwise.
    CWinMMJoystickDevice() = default;

    // 0 selected and ready; 1 id out of range; 3 capabilities not read;
    // 4 the test read failed. Not ready after any failure.
    std::int32_t SelectJoystick(std::int32_t id) override;
    // Stores the count (kept to 0 to 252, so key 4 + i stays among the 256)
    // and clears the key states; 0.
    std::int32_t SetButtonCount(std::int32_t count) override;
    std::int32_t GetButtonCount() override { return ButtonCount; }
    bool IsReady() override { return Ready; }
    // 0 read; 1 not ready (nothing changes); 2 the read failed, and every
    // key reads up.
    std::int32_t Poll() override;

private:
    bool Ready = false;
    std::uint32_t JoystickId = 0;
    std::int32_t ButtonCount = 6;
    std::uint32_t XLeft = 0;
    std::uint32_t XRight = 0;
    std::uint32_t YUp = 0;
    std::uint32_t YDown = 0;
};

}  // namespace tobikumoGameSDK3rd
