/*
 * Checks MidiFile against the song built by TempoChangeSong. Parsing merges all tracks into one
 * tick-ordered event list that keeps running status, meta and SysEx events. The tempo map converts
 * ticks to milliseconds and back. Malformed headers are refused, while a truncated track is read
 * up to the cut.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "midi_test_files.h"
#include "platform/midi/midi_file.h"

namespace {

using namespace midi_test;
using platform::MidiFile;

TEST(MidiFile, EventsOfAllTracksInTimeOrderWithRunningStatusMetaAndSysEx) {
    const Bytes song = TempoChangeSong();
    MidiFile f;
    ASSERT_TRUE(f.Parse(song.data(), song.size()));
    EXPECT_EQ(f.Format(), 1);
    EXPECT_EQ(f.Division(), 96);
    std::vector<std::pair<std::uint32_t, int>> channel;
    int sysex = 0, tempos = 0;
    for (const auto& e : f.Events()) {
        if (e.status == 0xF0) {
            ++sysex;
            EXPECT_EQ(e.data, (Bytes{0x7E, 0x09, 0xF7}));
        }
        if (e.status == 0xFF && e.meta == 0x51) ++tempos;
        // Each channel event is packed as status << 16 | data1 << 8 | data2; for example, 0x903C64
        // is status 0x90, data1 0x3C, data2 0x64.
        if (e.status < 0xF0) channel.push_back({e.tick, (e.status << 16) | (e.data1 << 8) | e.data2});
    }
    EXPECT_EQ(sysex, 1);
    EXPECT_EQ(tempos, 3);
    // The running-status event at tick 0 appears with status 0x90 filled in. At tick 96, the
    // note-off and the zero-velocity note-on stay as written rather than being merged.
    const std::vector<std::pair<std::uint32_t, int>> expected = {
        {0, 0xC00500},   {0, 0xB00764},   {0, 0x903C64}, {0, 0x90405A}, {96, 0x803C00},
        {96, 0x904000},  {200, 0xE00050}, {300, 0x904350}, {480, 0x904300},
    };
    EXPECT_EQ(channel, expected);
    EXPECT_TRUE(std::is_sorted(f.Events().begin(), f.Events().end(),
                               [](const auto& a, const auto& b) { return a.tick < b.tick; }));
}

TEST(MidiFile, TheTempoMapTurnsTicksIntoMillisecondsAndBack) {
    const Bytes song = TempoChangeSong();
    MidiFile f;
    ASSERT_TRUE(f.Parse(song.data(), song.size()));
    // The mapping is piecewise linear at 96 ticks per quarter: 500/96 ms per tick up to tick 192
    // (1000 ms), half that up to 384 (1500 ms), and 1000/96 up to 480 (2500 ms). For example, tick
    // 288 gives 1000 + 96 × 250/96 = 1250.
    const std::pair<double, double> points[] = {{0, 0}, {96, 500}, {192, 1000}, {288, 1250}, {384, 1500}, {432, 2000}, {480, 2500}};
    for (auto [tick, ms] : points) {
        EXPECT_DOUBLE_EQ(f.TicksToMs(tick), ms) << tick;
        EXPECT_NEAR(f.MsToTicks(ms), tick, 1e-9) << ms;
    }
    EXPECT_DOUBLE_EQ(f.LengthMs(), 2500);
    // Both checks give a factor of 8 between ticks and music time at division 96: 768 / 96 and
    // 184320 / 23040.
    EXPECT_DOUBLE_EQ(f.TicksToMusicTime(96), 768);
    EXPECT_DOUBLE_EQ(f.MusicTimeToTicks(184320), 23040);
}

TEST(MidiFile, BytesThatAreNoStandardMidiFileAreRefusedAndACutTrackReadAsFarAsItGoes) {
    Bytes format2 = TempoChangeSong();
    // In Smf's layout, byte 9 is the low byte of the format and bytes 12 and 13 hold the division.
    format2[9] = 2;
    Bytes noTracks = Smf(0, 96, {});
    Bytes badHeader = TempoChangeSong();
    badHeader[0] = 'X';
    Bytes zeroDivision = TempoChangeSong();
    zeroDivision[12] = zeroDivision[13] = 0;
    for (const Bytes& bad : {format2, noTracks, badHeader, zeroDivision, Bytes(10, 0)}) {
        MidiFile f;
        EXPECT_FALSE(f.Parse(bad.data(), bad.size()));
    }
    // The second track's length claims more than is there; the file is cut
    // inside its last note.
    Bytes cut = TempoChangeSong();
    // The 6 bytes removed are the 4-byte end-of-track plus the last two bytes of the
    // running-status note-off at tick 480. That drops the 0x90 events from 5 to 4.
    cut.resize(cut.size() - 6);
    MidiFile f;
    ASSERT_TRUE(f.Parse(cut.data(), cut.size()));
    EXPECT_EQ(f.LengthTicks(), 480u) << "the conductor track still ends at 480";
    EXPECT_EQ(std::count_if(f.Events().begin(), f.Events().end(), [](const auto& e) { return e.status == 0x90; }), 4);
}

}  // namespace
