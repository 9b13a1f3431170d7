#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/sound/sdl/sound_sdl.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

// The headless device is always there: tests drive it with AdvanceSound.
// "SoundOutput:open" makes the device missing.
bool OpenSoundOutput() {
    if (ShouldFail("SoundOutput:open")) return false;
    if (CurrentBackend() == BackendKind::Sdl) return sdl::OpenSoundDevice();
    return true;
}

void CloseSoundOutput() {
    if (CurrentBackend() == BackendKind::Sdl) sdl::CloseSoundDevice();
}

}  // namespace platform
