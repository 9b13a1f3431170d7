/*
 * Hands out the SDL joystick backend while the SDL backend kind is current, and the headless one
 * otherwise.
 */
#include "platform/input/joystick_backend.h"

#include "platform/backend.h"

namespace platform {

JoystickBackend& GetJoystickBackend() {
    return CurrentBackend() == BackendKind::Sdl ? SdlJoystickBackend() : HeadlessJoystickBackend();
}

}  // namespace platform
