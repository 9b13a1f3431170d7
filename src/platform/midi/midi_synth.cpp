/*
 * Chooses and counts MIDI synthesisers. Each construction and destruction of a MidiSynth updates
 * atomic counters. FluidSynth is chosen under the SDL backend or when the headless backend has
 * selected it; otherwise the headless recorder is used. MidiOutputExists and MakeMidiSynth make
 * that same choice, so a positive probe under FluidSynth means a SoundFont was readable when it
 * ran.
 */
#include "platform/midi/midi_synth.h"

#include <unistd.h>

#include <atomic>

#include "platform/backend.h"
#include "platform/fault_injection.h"

namespace platform {

namespace headless {
std::unique_ptr<MidiSynth> MakeMidiEventRecorder();
}

namespace {

std::atomic<int> liveSynths{0};
std::atomic<std::uint64_t> synthsMade{0};
// The recorder is the default until SelectHeadlessMidiSynth is called.
std::atomic<HeadlessMidiSynth> headlessSynth{HeadlessMidiSynth::Recorder};

bool PlaysFluidSynth() {
    return CurrentBackend() == BackendKind::Sdl || headlessSynth.load() == HeadlessMidiSynth::FluidSynth;
}

}  // namespace

MidiSynth::MidiSynth() {
    ++liveSynths;
    ++synthsMade;
}

MidiSynth::~MidiSynth() { --liveSynths; }

int LiveMidiSynths() { return liveSynths.load(); }
std::uint64_t MidiSynthsMade() { return synthsMade.load(); }

void SelectHeadlessMidiSynth(HeadlessMidiSynth kind) { headlessSynth.store(kind); }

std::string FindSoundFont(const std::vector<std::string>& candidates) {
    for (const std::string& name : candidates)
        if (::access(name.c_str(), R_OK) == 0) return name;
    return {};
}

std::string GeneralMidiSoundFont() {
    return FindSoundFont(std::vector<std::string>(std::begin(kGeneralMidiSoundFonts), std::end(kGeneralMidiSoundFonts)));
}

bool MidiOutputExists() {
    // The probe can be forced to report no output through the "midiOutOpen" fault name.
    if (ShouldFail("midiOutOpen")) return false;
    if (PlaysFluidSynth()) return !GeneralMidiSoundFont().empty();
    // The recorder needs nothing on disk, so it always exists.
    return true;
}

std::unique_ptr<MidiSynth> MakeMidiSynth() {
    if (PlaysFluidSynth()) {
        const std::string soundFont = GeneralMidiSoundFont();
        // The SoundFont is looked up again here; if none is readable now, the result is null.
        return soundFont.empty() ? nullptr : MakeFluidSynth(soundFont);
    }
    return headless::MakeMidiEventRecorder();
}

}  // namespace platform
