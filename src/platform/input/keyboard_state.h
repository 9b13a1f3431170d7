#pragma once

#include "platform/win_types.h"

// The system keyboard as the layer keeps it: one byte per DirectInput scan
// code, 0x80 while the key is down. The backend writes it (SDL key events on
// the pumping thread, or a test's script); keyboard devices read it. Safe
// from any thread.
namespace platform {

void SetKeyboardKey(BYTE scanCode, bool down);
void ReleaseAllKeyboardKeys();
void ReadKeyboardState(BYTE state[256]);

}  // namespace platform
