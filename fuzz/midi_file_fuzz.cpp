// Input: a Standard MIDI File. Parsed events come in time order with times
// from the tempo map, and a sequencer plays them into the recording
// synthesiser from the start and from the middle.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/midi/headless/midi_event_recorder.h"
#include "platform/midi/midi_file.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    auto file = std::make_shared<MidiFile>();
    if (!file->Parse(data, size)) return 0;
    double last = 0;
    for (const MidiEvent& e : file->Events()) {
        if (e.ms < last || !std::isfinite(e.ms)) __builtin_trap();
        last = e.ms;
        if (std::fabs(file->MsToTicks(e.ms) - e.tick) > 1e-3 * (1 + e.tick)) __builtin_trap();
    }
    if (file->LengthMs() < last) __builtin_trap();
    MidiSequencer sequencer(file, MakeMidiSynth());
    std::vector<std::int32_t> mix(512 * 2);
    for (double start : {0.0, file->LengthMs() / 2}) {
        sequencer.Seek(start);
        sequencer.Play();
        for (int i = 0; i < 8; ++i) sequencer.Render(mix.data(), 512);
        sequencer.Stop();
    }
    platform::headless::ClearRecordedMidiEvents();
    return 0;
}
