/*
 * Checks the generated sound effects and tunes as the game will load them. Each effect is copied
 * from the run directory into the headless in-memory file system and opened through CWaveStream.
 * Its format, length window, peak level and first and last samples are checked, and when soxi is
 * installed its duration, rate and bit depth are cross-checked. Each tune is read by ParseMidi, a
 * small Standard MIDI File reader kept here, and checked for shape and length. The same reader's
 * timing is the reference for platform::MidiFile. FluidSynth renders each tune to a temporary WAV
 * file, which must last long enough and not be silent; that test is skipped when the tools are
 * missing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <unistd.h>
#include <string>
#include <vector>

#include "asset_files.h"
#include "draw/draw_test_support.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/midi/midi_file.h"
#include "sound/wave_stream.h"

namespace {

using namespace assets_test;

// The allowed length of one effect, in seconds. The test needs the length to be strictly above
// minSeconds and at most maxSeconds, so on01.wav passes at any length from just over 0 up to 200
// ms.
struct Effect {
    const char* name;
    double minSeconds, maxSeconds;
};
const Effect kEffects[] = {
    {"power29.wav", 0.5, 1.5}, {"on01.wav", 0.0, 0.2},    {"eco00.wav", 1.0, 2.0}, {"push41.wav", 0.3, 0.6},
    {"fm010.wav", 0.5, 1.0},   {"shoot07.wav", 0.3, 0.6}, {"puu56.wav", 1.0, 2.0},
};

// Each effect read as the game reads it: the PCM stream over the file.
class SoundEffectsTest : public draw_test::HeadlessDrawTest {};

TEST_F(SoundEffectsTest, ArePcmMonoSixteenBitAtTheDesignedLengthsAndSoxAgrees) {
    using tobikumoGameSDK3rd::CWaveStream;
    // The soxi check runs once for all effects; when it is absent, only the sox cross-check is
    // skipped and the stream checks still run.
    const bool haveSox = HaveCommand("soxi");
    for (const Effect& e : kEffects) {
        SCOPED_TRACE(e.name);
        const std::string path = RunDir() + "/sound/" + e.name;
        auto bytes = ReadDiskFile(path);
        ASSERT_TRUE(bytes) << "not made";
        // The stream opens files through the platform file layer, so the disk bytes are copied
        // under /game/sound/ first, and then opened by the game-relative path with a backslash
        // separator.
        platform::headless::PutFile(std::string("/game/sound/") + e.name, *bytes);
        CWaveStream stream;
        ASSERT_EQ(stream.Open((std::string("sound\\") + e.name).c_str()), 0);
        // The format record is packed: its fields are read by value, never
        // bound to a reference at an unaligned address.
        const platform::WAVEFORMATEX* format = stream.GetFormat();
        const unsigned tag = format->wFormatTag, channels = format->nChannels;
        const unsigned rate = format->nSamplesPerSec, bits = format->wBitsPerSample;
        EXPECT_EQ(tag, 1u);
        EXPECT_EQ(channels, 1u);
        EXPECT_EQ(rate, 22050u);
        EXPECT_EQ(bits, 16u);
        // GetLength is in milliseconds, so the window is scaled by 1000: power29.wav must be over
        // 500 and at most 1500.
        EXPECT_GT(stream.GetLength(), e.minSeconds * 1000);
        EXPECT_LE(stream.GetLength(), e.maxSeconds * 1000);

        // The samples are 16-bit, so the count is the data size halved, and Read must return every
        // byte it was asked for.
        std::vector<std::int16_t> samples(static_cast<size_t>(stream.GetDataSize()) / 2);
        ASSERT_EQ(stream.Read(samples.data(), stream.GetDataSize()), stream.GetDataSize());
        int peak = 0;
        // The sample is widened to int before abs, so -32768 gives 32768 rather than overflowing.
        for (std::int16_t v : samples) peak = std::max(peak, std::abs(static_cast<int>(v)));
        EXPECT_GT(peak, 8000) << "audible";
        // The sum of the first and last sample magnitudes must stay under 200.
        EXPECT_LT(std::abs(samples.front()) + std::abs(samples.back()), 200) << "starts and ends without a click";

        if (haveSox) {
            // soxi -D prints the duration in seconds, -r the sample rate and -b the bits per
            // sample; the path is single-quoted for the shell.
            auto soxSeconds = RunCommand("soxi -D '" + path + "'");
            auto soxRate = RunCommand("soxi -r '" + path + "'");
            auto soxBits = RunCommand("soxi -b '" + path + "'");
            ASSERT_TRUE(soxSeconds && soxRate && soxBits) << "sox cannot read it";
            // sox and the stream must agree on the length to within 1 ms.
            EXPECT_NEAR(std::stod(*soxSeconds) * 1000, stream.GetLength(), 1.0);
            EXPECT_EQ(std::stoi(*soxRate), 22050);
            EXPECT_EQ(std::stoi(*soxBits), 16);
        }
    }
}

// A Standard MIDI File read as far as the checks need: the tempo map, the
// end of the longest track and the notes left sounding at their track's end.
struct MidiInfo {
    // Set only at the very end of ParseMidi, so any early return leaves the result marked invalid.
    bool valid = false;
    int format = -1, tracks = 0, division = 0;
    // Starts at 4 and is replaced by the numerator of each time-signature event read, so the last
    // one seen wins.
    int beatsPerBar = 4;
    std::uint32_t endTick = 0;
    double seconds = 0;
    // notes counts note-ons with a nonzero velocity, hangingNotes sums each track's leftover
    // on/off balance, and programs counts program changes.
    int notes = 0, hangingNotes = 0, programs = 0;
};

// Walks the header and then each MTrk chunk in turn, decoding delta times and events with running
// status. It collects the tempo changes from all tracks into one map, then turns ticks into
// seconds segment by segment.
MidiInfo ParseMidi(const std::vector<std::uint8_t>& b) {
    MidiInfo m;
    // The header fields are big-endian: format at offset 8, track count at 10 and division at 12,
    // after "MThd" and its 4-byte length.
    if (b.size() < 14 || std::string(b.begin(), b.begin() + 4) != "MThd") return m;
    m.format = static_cast<int>(Be16(b, 8));
    m.tracks = static_cast<int>(Be16(b, 10));
    m.division = static_cast<int>(Be16(b, 12));
    // The tempo map starts at 500000 microseconds per quarter note at tick 0; a tempo event at
    // tick 0 replaces it.
    std::map<std::uint32_t, std::uint32_t> tempos{{0, 500000}};
    // The first track begins after the header's stated length, so a header longer than 6 bytes is
    // stepped over.
    size_t at = 8 + Be32(b, 4);
    for (int t = 0; t < m.tracks; ++t) {
        // A missing MTrk tag or a chunk that runs past the buffer returns the result still
        // invalid.
        if (at + 8 > b.size() || std::string(b.begin() + static_cast<long>(at), b.begin() + static_cast<long>(at) + 4) != "MTrk") return m;
        const size_t end = at + 8 + Be32(b, at + 4);
        if (end > b.size()) return m;
        size_t p = at + 8;
        std::uint32_t tick = 0;
        std::uint8_t status = 0;
        // Keyed by channel << 8 | note number, and reset for each track, so only note-offs in the
        // same track balance a note-on.
        std::map<int, int> sounding;
        bool ended = false;
        // Reads a variable-length quantity, 7 bits per byte, while the top bit is set: 0x81 0x00
        // gives 128. It stops at the chunk end.
        auto varLen = [&] {
            std::uint32_t v = 0;
            while (p < end) {
                const std::uint8_t c = b[p++];
                v = v << 7 | (c & 0x7F);
                if (!(c & 0x80)) break;
            }
            return v;
        };
        while (p < end && !ended) {
            tick += varLen();
            // A delta time with no event after it, inside the chunk, makes the file invalid.
            if (p >= end) return m;
            // Running status: a byte with its top bit clear is data, and the previous status byte
            // is reused.
            if (b[p] & 0x80) status = b[p++];
            if (status == 0xFF) {
                const std::uint8_t type = b[p++];
                const std::uint32_t len = varLen();
                // A set-tempo event gives microseconds per quarter note in 3 bytes. It is stored
                // at its absolute tick in the map shared by all tracks.
                if (type == 0x51 && len == 3) tempos[tick] = b[p] << 16 | b[p + 1] << 8 | b[p + 2];
                if (type == 0x58 && len >= 1) m.beatsPerBar = b[p];
                // End of track stops this track's loop; a track without one makes the whole file
                // invalid.
                if (type == 0x2F) ended = true;
                p += len;
            } else if (status == 0xF0 || status == 0xF7) {
                // System-exclusive events are skipped by their length prefix.
                p += varLen();
            } else {
                const int kind = status & 0xF0, key = (status & 0x0F) << 8 | b[p];
                // Program change and channel pressure carry one data byte; every other channel
                // message carries two.
                const int length = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
                // A note-on with velocity 0 is counted as a note-off.
                if (kind == 0x90 && b[p + 1] > 0) {
                    ++sounding[key];
                    ++m.notes;
                } else if (kind == 0x80 || kind == 0x90) {
                    --sounding[key];
                }
                m.programs += kind == 0xC0;
                p += static_cast<size_t>(length);
            }
        }
        if (!ended) return m;
        for (const auto& [key, count] : sounding) m.hangingNotes += count;
        // The tune's end is the latest end-of-track tick over all tracks.
        m.endTick = std::max(m.endTick, tick);
        at = end;
    }
    // Seconds up to the end, through every tempo change on the way.
    std::uint32_t last = 0, micros = 500000;
    // Each segment's ticks are converted at the tempo in force. With division 480, 500000 to tick
    // 960, then 250000 to an end at 1920: 960 * 0.5 / 480 = 1.0 s, plus 960 * 0.25 / 480 = 0.5 s,
    // gives 1.5 s.
    for (const auto& [tick, tempo] : tempos) {
        // Tempo changes at or after the end tick do not count.
        if (tick >= m.endTick) break;
        m.seconds += static_cast<double>(tick - last) * micros / 1e6 / m.division;
        last = tick;
        micros = tempo;
    }
    // The last segment runs from the last tempo change to the end tick.
    m.seconds += static_cast<double>(m.endTick - last) * micros / 1e6 / m.division;
    m.valid = true;
    return m;
}

struct TuneCase {
    const char* name;
    double minSeconds, maxSeconds;
    // A looping tune must also end exactly on a bar line.
    bool loops;
};
const TuneCase kTunes[] = {
    {"ZOMAR526.mid", 60, 120, true},
    {"ZOMAR047.mid", 20, 120, true},
    {"ZOMAR525.mid", 5, 20, false},
    {"ZOMAR501.mid", 40, 60, true},
};

// Each tune must be a format 1 file with a ticks-per-quarter division, within its length window,
// with more than 50 notes and at least two program changes, and with no note still on at a track's
// end.
TEST(Tunes, AreStandardMidiFilesOfTheDesignedLengthThatLoopCleanly) {
    for (const TuneCase& c : kTunes) {
        SCOPED_TRACE(c.name);
        auto bytes = ReadDiskFile(RunDir() + "/bgm/" + c.name);
        ASSERT_TRUE(bytes) << "not made";
        const MidiInfo m = ParseMidi(*bytes);
        ASSERT_TRUE(m.valid);
        EXPECT_EQ(m.format, 1);
        EXPECT_GT(m.division, 0) << "ticks per quarter, not time code";
        EXPECT_GE(m.seconds, c.minSeconds);
        EXPECT_LE(m.seconds, c.maxSeconds);
        EXPECT_GT(m.notes, 50);
        EXPECT_GE(m.programs, 2) << "General MIDI instruments chosen";
        EXPECT_EQ(m.hangingNotes, 0) << "a note left on would ring into the repeat";
        if (c.loops) {
            // A bar is division * beatsPerBar ticks: at 480 and 4 it is 1920, so an end tick of
            // 38400 passes and 38500 fails.
            EXPECT_EQ(m.endTick % static_cast<std::uint32_t>(m.division * m.beatsPerBar), 0u) << "ends on a bar line";
        }
    }
}

// The game plays the tunes through the platform's MIDI service: its reader
// must take each file whole and time it as the independent reader above does.
TEST(Tunes, TheMidiServiceReadsEachAtItsDesignedLength) {
    // Both readers must accept each file and agree on its length: ticks exactly and seconds within
    // 10 ms. The service's length must also fall in the designed window.
    for (const TuneCase& c : kTunes) {
        SCOPED_TRACE(c.name);
        auto bytes = ReadDiskFile(RunDir() + "/bgm/" + c.name);
        ASSERT_TRUE(bytes) << "not made";
        platform::MidiFile file;
        ASSERT_TRUE(file.Parse(bytes->data(), bytes->size()));
        const MidiInfo m = ParseMidi(*bytes);
        ASSERT_TRUE(m.valid);
        EXPECT_EQ(file.LengthTicks(), m.endTick);
        EXPECT_NEAR(file.LengthMs() / 1000.0, m.seconds, 0.01);
        EXPECT_GE(file.LengthMs(), c.minSeconds * 1000.0);
        EXPECT_LE(file.LengthMs(), c.maxSeconds * 1000.0);
    }
}

TEST(Tunes, FluidSynthRendersEachToSoundOfAtLeastItsLength) {
    const std::string soundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";
    // Any missing piece skips the test rather than failing it.
    if (!HaveCommand("fluidsynth") || !HaveCommand("sox") || !std::filesystem::exists(soundFont))
        GTEST_SKIP() << "FluidSynth, sox or the GM sound font is missing";
    // The directory name joins gtest's random seed and the process id, so runs at the same time
    // write to different places.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("teskar4_tunes_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    for (const TuneCase& c : kTunes) {
        SCOPED_TRACE(c.name);
        const std::string out = (dir / (std::string(c.name) + ".wav")).string();
        // FluidSynth renders the tune offline into a WAV file at 22050 Hz with the General MIDI
        // sound font.
        ASSERT_TRUE(RunCommand("fluidsynth -ni -F '" + out + "' -r 22050 " + soundFont + " '" + RunDir() + "/bgm/" + c.name + "'"));
        auto seconds = RunCommand("soxi -D '" + out + "'");
        ASSERT_TRUE(seconds);
        EXPECT_GE(std::stod(*seconds), c.minSeconds);
        // Released notes and the synthesiser's reverb ring on a few seconds past the end.
        EXPECT_LE(std::stod(*seconds), c.maxSeconds + 10);
        // sox prints its statistics on standard error.
        auto stats = RunCommand("sox '" + out + "' -n stat 2>&1 | grep 'RMS     amplitude'");
        ASSERT_TRUE(stats);
        // The RMS amplitude follows the colon on sox's statistics line and must be above 0.01.
        EXPECT_GT(std::stod(stats->substr(stats->find(':') + 1)), 0.01) << "not silent";
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
