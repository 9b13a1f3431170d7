#pragma once

#include <cstdint>

#include "platform/input/joystick_backend.h"

// The headless backend's input devices: a scripted keyboard and virtual
// joysticks. Focus is scripted through the window service
// (platform/window/window_events.h: DeviceActivated), which foreground
// keyboards follow. Failures of the DirectInput and joystick calls are injected
// through platform/fault_injection.h by the names their headers list.
namespace platform::headless {

// Scan codes are DirectInput's (DIK_...).
void PressKey(BYTE scanCode);
void ReleaseKey(BYTE scanCode);
void ReleaseAllKeys();

// Attaches a virtual joystick (every axis centred, no button down) and
// returns its handle; it takes the lowest free joystick id.
std::uint32_t AttachJoystick(const JoystickDescription& description);
// Its id becomes free; false for a handle that is not attached.
bool DetachJoystick(std::uint32_t handle);
// axis 0 to 5 (x, y, z, r, u, v); the value is stored as given.
void SetJoystickAxis(std::uint32_t handle, int axis, DWORD value);
void SetJoystickButton(std::uint32_t handle, int button, bool down);
void SetJoystickPov(std::uint32_t handle, DWORD pov);
// Detaches every virtual joystick; their ids are free at the next call.
void ResetJoysticks();

}  // namespace platform::headless
