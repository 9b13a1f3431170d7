#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win_types.h"

// Where the sequencer sends its events and from where it takes its sound:
// FluidSynth with a General MIDI SoundFont under the real backend, an event
// recorder under the headless one.
namespace platform {

class MidiSynth {
public:
    MidiSynth();
    virtual ~MidiSynth();
    MidiSynth(const MidiSynth&) = delete;
    MidiSynth& operator=(const MidiSynth&) = delete;
    // A channel message: status 0x80..0xEF and its data bytes.
    virtual void Send(BYTE status, BYTE data1, BYTE data2) = 0;
    virtual void SendSysEx(const BYTE* data, std::size_t size) = 0;
    // Every note off and the controllers back to their rest, at once.
    virtual void Silence() = 0;
    // Adds `frames` stereo frames at the mixer's rate onto `mix`.
    virtual void Render(std::int32_t* mix, DWORD frames) = 0;
    // Master gain in hundredths of a decibel (0 full, -10000 silent).
    virtual void SetVolume(LONG level) = 0;
};

// The General MIDI SoundFonts, in the order they are tried: TimGM6mb (small
// and quick to load), then the system-wide choice (an alternatives link).
inline constexpr const char* kGeneralMidiSoundFonts[] = {"/usr/share/sounds/sf2/TimGM6mb.sf2",
                                                         "/usr/share/sounds/sf2/default-GM.sf2"};
// The first of `candidates` that can be read; empty when none can.
std::string FindSoundFont(const std::vector<std::string>& candidates);
// The first of kGeneralMidiSoundFonts that can be read; empty: no music.
std::string GeneralMidiSoundFont();

// FluidSynth with `soundFont`, rendering at the mixer's rate; null when
// FluidSynth cannot start or the SoundFont does not load.
std::unique_ptr<MidiSynth> MakeFluidSynth(const std::string& soundFont);
// The selected backend's synthesiser: FluidSynth with the first General MIDI
// SoundFont found, or the headless recorder. Null: no MIDI output (no
// SoundFont, or FluidSynth could not load it).
std::unique_ptr<MidiSynth> MakeMidiSynth();
// Whether the selected backend has a MIDI output (the midiOutOpen probe).
bool MidiOutputExists();

// What the headless backend plays MIDI with: the event recorder, or
// FluidSynth for a tool that wants the real music in the captured mix.
enum class HeadlessMidiSynth { Recorder, FluidSynth };
void SelectHeadlessMidiSynth(HeadlessMidiSynth kind);

// Synthesisers alive now, and made since the process started (each one made
// loads its instruments).
int LiveMidiSynths();
std::uint64_t MidiSynthsMade();

}  // namespace platform
