#pragma once

#include <cstdint>
#include <vector>

#include "platform/win_types.h"

// The headless MIDI output: no SoundFont and no sound, only a record of what
// the sequencers sent, with the synthesiser's own clock (the frames the mixer
// had rendered through it when the event came).
namespace platform::headless {

struct RecordedMidiEvent {
    std::uint64_t frame = 0;
    // A channel message, 0xF0 for a SysEx message, or 0xFF where everything
    // was silenced (a stop or a seek).
    BYTE status = 0;
    BYTE data1 = 0;
    BYTE data2 = 0;
};

std::vector<RecordedMidiEvent> RecordedMidiEvents();
void ClearRecordedMidiEvents();

}  // namespace platform::headless
