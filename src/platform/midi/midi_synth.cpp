#include "platform/midi/midi_synth.h"

#include <unistd.h>

#include "platform/backend.h"
#include "platform/fault_injection.h"

namespace platform {

namespace headless {
std::unique_ptr<MidiSynth> MakeMidiEventRecorder();
}

bool MidiOutputExists() {
    if (ShouldFail("midiOutOpen")) return false;
    if (CurrentBackend() == BackendKind::Sdl) return ::access(kGeneralMidiSoundFont, R_OK) == 0;
    return true;
}

std::unique_ptr<MidiSynth> MakeMidiSynth() {
    if (CurrentBackend() == BackendKind::Sdl) return MakeFluidSynth(kGeneralMidiSoundFont);
    return headless::MakeMidiEventRecorder();
}

}  // namespace platform
