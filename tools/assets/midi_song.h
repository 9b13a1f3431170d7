#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A Standard MIDI File (format 1) built note by note: one conductor track
// with the tempo and metre, then one track per channel.
namespace teskar4_assets {

inline constexpr int kTicksPerQuarter = 480;

class CMidiSong {
public:
    CMidiSong(const std::string& title, int beatsPerMinute, int beatsPerBar);

    // A new track playing on `channel` (0-15; 9 is General MIDI percussion)
    // with the given General MIDI program (0-127; ignored on channel 9).
    int AddTrack(const std::string& name, int channel, int program, int volume, int pan = 64);
    // Times in ticks from the start of the song.
    void AddNote(int track, int tick, int length, int key, int velocity);

    // The song ends here (a whole number of bars for a tune that loops).
    void SetEndTick(int tick) { endTick_ = tick; }
    int TicksPerBar() const { return kTicksPerQuarter * beatsPerBar_; }
    double SecondsPerTick() const { return 60.0 / (beatsPerMinute_ * kTicksPerQuarter); }

    std::vector<std::uint8_t> Encode() const;

private:
    struct Event {
        int tick;
        int order;  // note-offs before note-ons at the same tick
        std::vector<std::uint8_t> bytes;
    };
    struct Track {
        std::string name;
        int channel;
        std::vector<Event> events;
    };
    std::string title_;
    int beatsPerMinute_;
    int beatsPerBar_;
    int endTick_ = 0;
    std::vector<Track> tracks_;
};

}  // namespace teskar4_assets
