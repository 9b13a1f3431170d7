#pragma once

#include "platform/win_types.h"

// The SDL edge of the keyboard: SDL key events become the layer's keyboard
// state. No SDL type appears here.
namespace platform::sdl {

// The DirectInput scan code of an SDL scancode; 0 for a key that has none.
BYTE ScancodeToDik(int sdlScancode);

// Moves the key events waiting in SDL's queue into the keyboard state. The
// window service's event pump calls it on the thread that pumps SDL, right
// after SDL has gathered its events.
void TakeKeyboardEvents();

}  // namespace platform::sdl
