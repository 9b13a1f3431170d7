#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

// The device side of the joystick service. The winmm calls and the id of
// each joystick are the layer's (joystick_calls.cpp); a backend lists the
// joysticks attached now and reads one of them.
namespace platform {

struct JoystickDescription {
    std::string name;        // product name, ASCII
    WORD vendor = 0;
    WORD product = 0;
    int axes = 2;            // 2 to 6: x, y, z, r, u, v
    int buttons = 0;         // 0 to 32
    bool hasPov = false;
    UINT axisMin[6] = {0, 0, 0, 0, 0, 0};
    UINT axisMax[6] = {65535, 65535, 65535, 65535, 65535, 65535};
};

struct JoystickReading {
    DWORD axes[6] = {32767, 32767, 32767, 32767, 32767, 32767};
    DWORD buttons = 0;       // bit i: button i
    DWORD pov = 0xFFFF;      // hundredths of a degree, or centred
};

class JoystickBackend {
public:
    virtual ~JoystickBackend() = default;

    // Keys of the joysticks attached now; a key names one attachment and is
    // never given to another.
    virtual std::vector<std::uint64_t> AttachedJoysticks() = 0;
    // False when the joystick has gone meanwhile.
    virtual bool DescribeJoystick(std::uint64_t key, JoystickDescription* description) = 0;
    virtual bool ReadJoystick(std::uint64_t key, JoystickReading* reading) = 0;
};

// The backend of the backend kind chosen at start-up.
JoystickBackend& GetJoystickBackend();

JoystickBackend& HeadlessJoystickBackend();
JoystickBackend& SdlJoystickBackend();

}  // namespace platform
