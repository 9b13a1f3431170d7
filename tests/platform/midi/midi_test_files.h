#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

// Standard MIDI files built by the tests, event by event.
namespace midi_test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes Vlq(std::uint32_t v) {
    Bytes out{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7) out.insert(out.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    return out;
}

// One event: its delta time, then its bytes as they stand in the file.
inline Bytes Event(std::uint32_t delta, std::initializer_list<std::uint8_t> bytes) {
    Bytes e = Vlq(delta);
    for (std::uint8_t b : bytes) e.push_back(b);
    return e;
}
inline Bytes Tempo(std::uint32_t delta, std::uint32_t usPerQuarter) {
    return Event(delta, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(usPerQuarter >> 16),
                         static_cast<std::uint8_t>(usPerQuarter >> 8), static_cast<std::uint8_t>(usPerQuarter)});
}
inline Bytes EndOfTrack(std::uint32_t delta) { return Event(delta, {0xFF, 0x2F, 0x00}); }

inline Bytes Track(std::initializer_list<Bytes> events) {
    Bytes body;
    for (const Bytes& e : events) body.insert(body.end(), e.begin(), e.end());
    Bytes t;
    t.reserve(8 + body.size());
    for (char c : {'M', 'T', 'r', 'k'}) t.push_back(static_cast<std::uint8_t>(c));
    for (int shift = 24; shift >= 0; shift -= 8) t.push_back(static_cast<std::uint8_t>(body.size() >> shift));
    for (std::uint8_t b : body) t.push_back(b);
    return t;
}

inline Bytes Smf(std::uint16_t format, std::uint16_t division, std::initializer_list<Bytes> tracks) {
    Bytes f;
    for (int b : {int('M'), int('T'), int('h'), int('d'), 0, 0, 0, 6, 0}) f.push_back(static_cast<std::uint8_t>(b));
    f.push_back(static_cast<std::uint8_t>(format));
    f.push_back(0);
    f.push_back(static_cast<std::uint8_t>(tracks.size()));
    f.push_back(static_cast<std::uint8_t>(division >> 8));
    f.push_back(static_cast<std::uint8_t>(division));
    for (const Bytes& t : tracks)
        for (std::uint8_t b : t) f.push_back(b);
    return f;
}

// Format 1 at 96 ticks per quarter note: 120 bpm, 240 bpm from tick 192,
// 60 bpm from tick 384, the end at tick 480: ticks 0, 192, 384, 480 fall at
// 0, 1000, 1500 and 2500 ms. Channel 0 gets program 5, volume 100 and a
// SysEx message at the start, a note (the second by running status)
// ending at 500 ms, a pitch bend at tick 200 and a last note from tick 300.
inline Bytes TempoChangeSong() {
    return Smf(1, 96,
               {Track({Tempo(0, 500000), Tempo(192, 250000), Tempo(192, 1000000), EndOfTrack(96)}),
                Track({Event(0, {0xC0, 5}), Event(0, {0xB0, 7, 100}), Event(0, {0xF0, 3, 0x7E, 0x09, 0xF7}),
                       Event(0, {0x90, 60, 100}), Event(0, {64, 90}), Event(96, {0x80, 60, 0}), Event(0, {0x90, 64, 0}),
                       Event(104, {0xE0, 0, 0x50}), Event(100, {0x90, 67, 80}), Event(180, {67, 0}),
                       EndOfTrack(0)})});
}

// 360 quarter notes at 120 bpm: 180000 ms, 276480 in music time.
inline Bytes ThreeMinuteSong() {
    return Smf(0, 96, {Track({Event(0, {0xC0, 1}), Event(0, {0x90, 60, 90}), Event(34560, {0x80, 60, 0}),
                              EndOfTrack(0)})});
}

}  // namespace midi_test
