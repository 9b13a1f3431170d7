#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/win_types.h"

// A Standard MIDI File (formats 0 and 1) read into one time-ordered list of
// events, with the tempo map that turns its ticks into milliseconds.
namespace platform {

struct MidiEvent {
    std::uint32_t tick = 0;
    double ms = 0;
    // A channel message (status 0x80..0xEF, with one or two data bytes), a
    // meta event (0xFF, `meta` its type) or a SysEx message (0xF0 or 0xF7,
    // its bytes in `data`).
    BYTE status = 0;
    BYTE data1 = 0;
    BYTE data2 = 0;
    BYTE meta = 0;
    std::vector<BYTE> data;
};

// Music time of the DirectMusic output: 768 per quarter note.
inline constexpr std::uint32_t kMusicTimePerQuarter = 768;

class MidiFile {
public:
    // false for bytes that are not a Standard MIDI File of format 0 or 1 with
    // at least one track; a track cut short is read as far as its bytes go.
    bool Parse(const BYTE* data, std::size_t size);

    WORD Format() const { return format_; }
    WORD Division() const { return division_; }
    const std::vector<MidiEvent>& Events() const { return events_; }
    // The last event's tick (end-of-track events count) and its time.
    std::uint32_t LengthTicks() const { return lengthTicks_; }
    double LengthMs() const { return TicksToMs(lengthTicks_); }

    double TicksToMs(double tick) const;
    double MsToTicks(double ms) const;
    // Ticks of the file in music time and back (768 per quarter note).
    double TicksToMusicTime(double tick) const { return tick * kMusicTimePerQuarter / ticksPerQuarter_; }
    double MusicTimeToTicks(double musicTime) const { return musicTime * ticksPerQuarter_ / kMusicTimePerQuarter; }

private:
    struct TempoPoint {
        std::uint32_t tick;
        double ms;
        double msPerTick;
    };
    bool ReadTrack(const BYTE* p, std::size_t size, std::size_t order, std::vector<std::pair<std::size_t, MidiEvent>>& out);

    WORD format_ = 0;
    WORD division_ = 0;
    double ticksPerQuarter_ = 480;
    std::vector<MidiEvent> events_;
    std::vector<TempoPoint> tempo_;
    std::uint32_t lengthTicks_ = 0;
};

}  // namespace platform
