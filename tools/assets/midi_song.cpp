/*
 * Builds a format-1 Standard MIDI File from tracks of timed events. AddTrack and AddNote collect
 * events, each with a tick and an order key. Encode writes the header, then a conductor track
 * holding the title, tempo and time signature. After that it writes each track, sorted by tick and
 * cut off at the end tick. PutTrackChunk turns every event list into delta times and adds the
 * end-of-track event.
 */
#include "midi_song.h"

#include <algorithm>

namespace teskar4_assets {
namespace {

// Writes a variable-length quantity: 7-bit groups, most significant first, with the high bit set
// on every group but the last, so 200 (0xC8) gives 0x81 0x48. Five bytes hold any 32-bit value.
void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t value) {
    std::uint8_t bytes[5];
    int n = 0;
    do {
        bytes[n++] = static_cast<std::uint8_t>(value & 0x7F);
        value >>= 7;
    } while (value);
    while (n > 1) out.push_back(static_cast<std::uint8_t>(bytes[--n] | 0x80));
    out.push_back(bytes[0]);
}

void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Builds a meta event as FF, type, length, then the text; type 3 is the track name.
std::vector<std::uint8_t> MetaText(std::uint8_t type, const std::string& text) {
    std::vector<std::uint8_t> e = {0xFF, type};
    PutVarLen(e, static_cast<std::uint32_t>(text.size()));
    e.insert(e.end(), text.begin(), text.end());
    return e;
}

// Events must arrive in tick order, because each delta is the gap from the previous event. The
// end-of-track event sits at endTick, or on the last event if that comes later.
void PutTrackChunk(std::vector<std::uint8_t>& out, std::vector<std::pair<int, std::vector<std::uint8_t>>> events,
                   int endTick) {
    std::vector<std::uint8_t> body;
    int last = 0;
    for (const auto& [tick, bytes] : events) {
        PutVarLen(body, static_cast<std::uint32_t>(tick - last));
        body.insert(body.end(), bytes.begin(), bytes.end());
        last = tick;
    }
    PutVarLen(body, static_cast<std::uint32_t>(std::max(0, endTick - last)));
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    PutBig32(out, static_cast<std::uint32_t>(body.size()));
    out.insert(out.end(), body.begin(), body.end());
}

}  // namespace

CMidiSong::CMidiSong(const std::string& title, int beatsPerMinute, int beatsPerBar)
    : title_(title), beatsPerMinute_(beatsPerMinute), beatsPerBar_(beatsPerBar) {}

int CMidiSong::AddTrack(const std::string& name, int channel, int program, int volume, int pan) {
    Track t{name, channel, {}};
    const auto ch = static_cast<std::uint8_t>(channel);
    // The setup events sit at tick 0 with order 0: the name, the program (skipped on channel 9,
    // the percussion channel), volume (controller 7) and pan (controller 10).
    t.events.push_back({0, 0, MetaText(0x03, name)});
    if (channel != 9) t.events.push_back({0, 0, {static_cast<std::uint8_t>(0xC0 | ch), static_cast<std::uint8_t>(program)}});
    t.events.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | ch), 7, static_cast<std::uint8_t>(volume)}});
    t.events.push_back({0, 0, {static_cast<std::uint8_t>(0xB0 | ch), 10, static_cast<std::uint8_t>(pan)}});
    tracks_.push_back(std::move(t));
    return static_cast<int>(tracks_.size()) - 1;
}

void CMidiSong::AddNote(int track, int tick, int length, int key, int velocity) {
    Track& t = tracks_[static_cast<size_t>(track)];
    const auto ch = static_cast<std::uint8_t>(t.channel);
    const auto k = static_cast<std::uint8_t>(std::clamp(key, 0, 127));
    // Note-ons get order 2 and note-offs order 1, so when one note ends on the same tick that the
    // next starts on the same key, the off is written first. Velocity is kept at 1 or above
    // because a note-on with velocity 0 acts as a note-off.
    t.events.push_back({tick, 2, {static_cast<std::uint8_t>(0x90 | ch), k, static_cast<std::uint8_t>(std::clamp(velocity, 1, 127))}});
    t.events.push_back({tick + length, 1, {static_cast<std::uint8_t>(0x80 | ch), k, 64}});
}

std::vector<std::uint8_t> CMidiSong::Encode() const {
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd'};
    PutBig32(out, 6);
    out.insert(out.end(), {0, 1});
    // The track count includes the conductor track.
    out.push_back(static_cast<std::uint8_t>((tracks_.size() + 1) >> 8));
    out.push_back(static_cast<std::uint8_t>(tracks_.size() + 1));
    out.push_back(static_cast<std::uint8_t>(kTicksPerQuarter >> 8));
    out.push_back(static_cast<std::uint8_t>(kTicksPerQuarter & 0xFF));

    // The tempo is given in microseconds per quarter note, so 150 bpm gives 400000.
    const std::uint32_t microsPerQuarter = static_cast<std::uint32_t>(60000000 / beatsPerMinute_);
    std::vector<std::pair<int, std::vector<std::uint8_t>>> conductor;
    conductor.push_back({0, MetaText(0x03, title_)});
    conductor.push_back({0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsPerQuarter >> 16),
                             static_cast<std::uint8_t>(microsPerQuarter >> 8), static_cast<std::uint8_t>(microsPerQuarter)}});
    // The time signature is beatsPerBar over 2^2 (quarter notes), with 24 clocks per click and 8
    // thirty-seconds per quarter.
    conductor.push_back({0, {0xFF, 0x58, 0x04, static_cast<std::uint8_t>(beatsPerBar_), 2, 24, 8}});
    PutTrackChunk(out, conductor, endTick_);

    for (const Track& t : tracks_) {
        std::vector<Event> events = t.events;
        // Stable, so notes of one tick keep the order they were written in.
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::pair<int, std::vector<std::uint8_t>>> list;
        // Events past the end tick, such as note-offs that run over, are moved onto the end tick.
        for (const Event& e : events) list.push_back({std::min(e.tick, endTick_), e.bytes});
        PutTrackChunk(out, list, endTick_);
    }
    return out;
}

}  // namespace teskar4_assets
