#pragma once

// The SDL audio device: 44.1 kHz, signed 16-bit, stereo, 512 frames per
// callback, each callback mixed straight into SDL's memory.
namespace platform::sdl {

// Counted: the first open starts the device, the last close shuts it.
bool OpenSoundDevice();
void CloseSoundDevice();

}  // namespace platform::sdl
