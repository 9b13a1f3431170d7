/*
 * Composes the game's tunes as Standard MIDI Files. Each TunePlan gives a chord per bar, a cycle
 * of melodic motifs, a style and three instrument programs. Compose turns the plan into notes on a
 * CMidiSong, bar by bar. The melody takes its pitches from the bar's chord through Chord::Tone, so
 * one motif fits any chord; the style then adds chords, bass and, when asked, drums. MakeTunes
 * builds the four plans with Repeat and Join and composes each into its own Tune.
 */
#include "game_tunes.h"

#include <algorithm>

#include "midi_song.h"

namespace teskar4_assets {
namespace {

// Tone maps a chord-tone index to a MIDI key: Am (root 57, minor) gives Tone(1) = 60, Tone(3) = 69
// and Tone(4) = 72.
struct Chord {
    int root;  // MIDI key of the root, in the octave from C3 (48)
    bool minor;
    int Tone(int index) const {  // index >= 0: 0 root, 1 third, 2 fifth, 3 root an octave up, ...
        static const int kMajor[3] = {0, 4, 7}, kMinor[3] = {0, 3, 7};
        const int step = index % 3;
        return root + 12 * (index / 3) + (minor ? kMinor[step] : kMajor[step]);
    }
};

// Note names as roots from C3.
constexpr int C = 48, D = 50, E = 52, F = 53, G = 55, A = 57, Bb = 58;

// In every motif below, start8 + length8 is at most 8, so a motif never spills past its bar.
struct Note {
    int start8;   // in eighths of the bar
    int length8;
    int tone;     // chord-tone index (see Chord::Tone)
};
using Motif = std::vector<Note>;

// Four-bar phrases: an opening figure, a reply, a climb and a cadence that rests.
const Motif kMotifs[] = {
    {{0, 2, 2}, {2, 1, 3}, {3, 1, 4}, {4, 2, 3}, {6, 2, 2}},
    {{0, 1, 4}, {1, 1, 3}, {2, 1, 2}, {3, 1, 3}, {4, 3, 4}, {7, 1, 5}},
    {{0, 2, 0}, {2, 2, 2}, {4, 1, 3}, {5, 1, 4}, {6, 2, 2}},
    {{0, 3, 3}, {3, 1, 2}, {4, 4, 0}},
    {{0, 4, 2}, {4, 4, 3}},
    {{0, 6, 4}, {6, 2, 3}},
    {{0, 8, 3}},
};

enum class Style { Lively, Calm, Fanfare };

struct TunePlan {
    const char* file;
    const char* title;
    int bpm;
    Style style;
    std::vector<Chord> bars;
    std::vector<int> motifs;  // motif per bar, cycled
    int leadProgram, padProgram, bassProgram;
    bool drums;
    bool finalHold;  // the last bar holds one chord: a tune that plays once
};

// Tracks go on channels 0, 1 and 2, and on channel 9 when the plan has drums; one eighth is an
// eighth of the song's TicksPerBar.
void Compose(const TunePlan& plan, Tune* out) {
    CMidiSong song(plan.title, plan.bpm, 4);
    const int bar = song.TicksPerBar(), eighth = bar / 8;
    const int lead = song.AddTrack("Lead", 0, plan.leadProgram, plan.style == Style::Calm ? 88 : 100, 72);
    const int pad = song.AddTrack("Chords", 1, plan.padProgram, plan.style == Style::Calm ? 72 : 64, 48);
    const int bass = song.AddTrack("Bass", 2, plan.bassProgram, 100, 64);
    // -1 marks a tune without drums, and every drum note below checks for it.
    const int drums = plan.drums ? song.AddTrack("Drums", 9, 0, 90, 64) : -1;
    const int count = static_cast<int>(plan.bars.size());

    for (int b = 0; b < count; ++b) {
        const Chord& ch = plan.bars[static_cast<size_t>(b)];
        const int t0 = b * bar;
        const bool last = plan.finalHold && b == count - 1;
        // The held ending keeps chord tones 0 to 3 an octave up, with the lead on the high root
        // and the bass an octave under the root, for three quarters of the bar, plus one crash and
        // one kick.
        if (last) {
            for (int i = 0; i < 4; ++i) song.AddNote(pad, t0, bar * 3 / 4, ch.Tone(i) + 12, 90);
            song.AddNote(lead, t0, bar * 3 / 4, ch.Tone(3) + 12, 110);
            song.AddNote(bass, t0, bar * 3 / 4, ch.root - 12, 110);
            if (drums >= 0) {
                song.AddNote(drums, t0, eighth, 49, 110);
                song.AddNote(drums, t0, eighth, 36, 110);
            }
            continue;
        }

        // Melody: the motif of this bar on the bar's chord, an octave above it.
        const Motif& motif = kMotifs[plan.motifs[static_cast<size_t>(b) % plan.motifs.size()]];
        for (const Note& n : motif) {
            // Notes that start on beat 1 or 3 (eighth 0 or 4) get velocity 106; all others get 92.
            const int velocity = 92 + (n.start8 % 4 == 0 ? 14 : 0);
            // Trimming eighth/8 off each note leaves a short silence before the next note.
            song.AddNote(lead, t0 + n.start8 * eighth, n.length8 * eighth - eighth / 8, ch.Tone(n.tone) + 12, velocity);
        }

        // Chords and bass, by style.
        switch (plan.style) {
            case Style::Lively:
                // A triad of third, fifth and octave root is held until eighth/4 before the bar
                // ends. Under it come eight bass eighths an octave down on the root, its octave
                // and the fifth, louder on the even eighths.
                for (int i = 0; i < 3; ++i) song.AddNote(pad, t0, bar - eighth / 4, ch.Tone(i + 1), 70);
                for (int k = 0; k < 8; ++k) {
                    static const int kBassLine[8] = {0, 0, 3, 0, 2, 0, 3, 2};
                    song.AddNote(bass, t0 + k * eighth, eighth - 20, ch.Tone(kBassLine[k]) - 12, k % 2 ? 88 : 108);
                }
                break;
            case Style::Calm:
                for (int k = 0; k < 8; ++k) {
                    // The arpeggio climbs to tone 4 and back down, and each note lasts two
                    // eighths, so it rings under the next one.
                    static const int kArpeggio[8] = {0, 1, 2, 3, 4, 3, 2, 1};
                    song.AddNote(pad, t0 + k * eighth, eighth * 2, ch.Tone(kArpeggio[k]), k % 4 ? 58 : 70);
                }
                song.AddNote(bass, t0, bar / 2 - 20, ch.root - 12, 90);
                song.AddNote(bass, t0 + bar / 2, bar / 2 - 20, ch.Tone(2) - 12, 80);
                break;
            case Style::Fanfare:
                // Four quarter-note stabs of the upper triad, stronger on beats 1 and 3, play over
                // a root repeated on each half bar.
                for (int beat = 0; beat < 4; ++beat)
                    for (int i = 0; i < 3; ++i)
                        song.AddNote(pad, t0 + beat * 2 * eighth, eighth * 2 - 30, ch.Tone(i + 1), beat % 2 ? 72 : 86);
                song.AddNote(bass, t0, bar / 2 - 20, ch.root - 12, 104);
                song.AddNote(bass, t0 + bar / 2, bar / 2 - 20, ch.root - 12, 96);
                break;
        }

        if (drums >= 0) {
            const int kick = 36, snare = 38, hat = 42, crash = 49;
            // A crash opens bars 0, 8, 16 and so on. Hats play every eighth, the kick falls on
            // beats 1 and 3 (and on eighth 5 in Lively), and the snare on beats 2 and 4.
            if (b % 8 == 0) song.AddNote(drums, t0, eighth, crash, 100);
            for (int k = 0; k < 8; ++k) {
                const int t = t0 + k * eighth;
                song.AddNote(drums, t, eighth / 2, hat, k % 2 ? 60 : 80);
                if (k == 0 || k == 4 || (plan.style == Style::Lively && k == 5)) song.AddNote(drums, t, eighth / 2, kick, 110);
                if (k == 2 || k == 6) song.AddNote(drums, t, eighth / 2, snare, 100);
            }
            // The fill adds snares half an eighth after eighths 6 and 7 of bars 3, 7, 11 and so
            // on.
            if (b % 4 == 3 && plan.style == Style::Lively)  // a fill into the next phrase
                for (int k = 6; k < 8; ++k) song.AddNote(drums, t0 + k * eighth + eighth / 2, eighth / 2, snare, 90);
        }
    }
    // The end falls exactly on the last bar line, so a looped tune keeps time; Encode moves any
    // note-off that runs past it back onto this tick.
    song.SetEndTick(count * bar);
    out->name = plan.file;
    out->seconds = count * bar * song.SecondsPerTick();
    out->bytes = song.Encode();
}

// Returns an empty vector when times is zero or less.
template <typename T>
std::vector<T> Repeat(const std::vector<T>& part, int times) {
    std::vector<T> out;
    for (int i = 0; i < times; ++i) out.insert(out.end(), part.begin(), part.end());
    return out;
}

template <typename T>
std::vector<T> Join(std::initializer_list<std::vector<T>> parts) {
    std::vector<T> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

std::vector<Tune> MakeTunes() {
    const Chord Am{A, true}, Fj{F, false}, Cj{C, false}, Gj{G, false}, Dm{D, true}, Ej{E, false},
        Em{E, true}, Bbj{Bb, false}, Gm{G, true}, Aj{A, false};

    // In play: lively, A minor, 48 bars at 150 beats a minute (76.8 s), looped.
    const std::vector<Chord> verse = Repeat<Chord>({Am, Fj, Cj, Gj}, 4);
    // The bridge is eight chords played twice, so the play tune has 16 + 16 + 16 bars, and bar b
    // takes motif b mod 16.
    const std::vector<Chord> bridge = Repeat<Chord>({Dm, Gj, Cj, Am, Fj, Gj, Ej, Ej}, 2);
    TunePlan play{"ZOMAR526.mid", "Teskar 4 - Play", 150, Style::Lively, Join<Chord>({verse, bridge, verse}),
                  {0, 1, 2, 3, 1, 0, 2, 3, 2, 1, 0, 3, 0, 2, 1, 3}, 80, 48, 38, true, false};

    // Name entry: calm, C major, 16 bars at 84 (45.7 s), looped.
    TunePlan name{"ZOMAR047.mid", "Teskar 4 - Name", 84, Style::Calm,
                  Join<Chord>({Repeat<Chord>({Cj, Am, Fj, Gj}, 2), {Fj, Gj, Em, Am, Dm, Gj, Cj, Cj}}),
                  {4, 5, 4, 6, 4, 5, 5, 6}, 73, 4, 32, false, false};

    // Ranking: a fanfare, C major, 9 bars at 120 (18 s), played once.
    TunePlan ranking{"ZOMAR525.mid", "Teskar 4 - Ranking", 120, Style::Fanfare,
                     {Cj, Fj, Gj, Cj, {A, true}, Fj, Gj, Gj, Cj}, {0, 2, 1, 3, 0, 2, 1, 6}, 61, 48, 33, true, true};

    // Title and demonstration: D minor, 28 bars at 132 (50.9 s), looped.
    const std::vector<Chord> theme = Repeat<Chord>({Dm, Bbj, Cj, Am}, 2);
    // The parts give 8 + 8 + 8 + 4 = 28 bars; the 12 motifs cycle, so bar 12 starts again at motif
    // 2.
    TunePlan title{"ZOMAR501.mid", "Teskar 4 - Title", 132, Style::Lively,
                   Join<Chord>({theme, theme, {Gm, Cj, Fj, Dm, Gm, Aj, Dm, Aj}, {Dm, Bbj, Aj, Aj}}),
                   {2, 0, 1, 3, 2, 1, 0, 3, 5, 0, 4, 3}, 81, 50, 38, true, false};

    std::vector<Tune> tunes(4);
    Compose(play, &tunes[0]);
    Compose(name, &tunes[1]);
    Compose(ranking, &tunes[2]);
    Compose(title, &tunes[3]);
    return tunes;
}

}  // namespace teskar4_assets
