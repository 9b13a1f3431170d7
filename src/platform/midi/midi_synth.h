#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/win_types.h"

// Where the sequencer sends its events and from where it takes its sound:
// FluidSynth with a General MIDI SoundFont under the real backend, an event
// recorder under the headless one.
namespace platform {

class MidiSynth {
public:
    virtual ~MidiSynth() = default;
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

// The SoundFont the real backend plays with.
inline constexpr char kGeneralMidiSoundFont[] = "/usr/share/sounds/sf2/TimGM6mb.sf2";

// FluidSynth with `soundFont`, rendering at the mixer's rate; null when
// FluidSynth cannot start or the SoundFont does not load.
std::unique_ptr<MidiSynth> MakeFluidSynth(const std::string& soundFont);
// The selected backend's synthesiser: FluidSynth with the General MIDI
// SoundFont, or the headless recorder. Null: no MIDI output.
std::unique_ptr<MidiSynth> MakeMidiSynth();
// Whether the selected backend has a MIDI output (the midiOutOpen probe).
bool MidiOutputExists();

}  // namespace platform
