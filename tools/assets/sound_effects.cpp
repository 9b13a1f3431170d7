/*
 * Synthesises the seven effects as 16-bit sample vectors and encodes them as WAVE bytes. Each
 * effect is a wave function of time in seconds, built from Oscillator phase accumulators, waveform
 * shapers and Noise. Render samples that function at kSampleRate, applies the Edges ramps and
 * scales the result so its loudest sample hits the requested peak. Render calls the wave once per
 * sample in increasing time, and the oscillators and filters depend on that because they carry
 * state between calls.
 */
#include "sound_effects.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace teskar4_assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A fixed-seed noise source, so every run writes the same bytes.
class Noise {
public:
    double Next() {
        // A linear congruential step; unsigned arithmetic wraps it modulo 2^32.
        state_ = state_ * 1664525u + 1013904223u;
        // The top 24 bits give 0 to 2^24 - 1; dividing by 2^23 and subtracting 1 puts the result
        // in [-1, 1).
        return static_cast<double>(state_ >> 8) / (1u << 23) - 1.0;
    }

private:
    // Every Noise starts from this state, so Bomb and Drop draw the same sequence.
    std::uint32_t state_ = 0x2545F491u;
};

// Attack and release ramps at both ends of every sound, so none starts or stops with a click.
double Edges(double t, double length, double attack = 0.004, double release = 0.02) {
    // At t = 0.002 the attack term gives 0.5. Past the end, length - t turns negative, and Render
    // clamps that to 0.
    return std::min({1.0, t / attack, (length - t) / release});
}

std::vector<std::int16_t> Render(double seconds, double peak, const std::function<double(double)>& wave) {
    const int count = static_cast<int>(std::lround(seconds * kSampleRate));
    std::vector<double> raw(static_cast<size_t>(count));
    // The 1e-9 floor keeps a silent wave from dividing by zero.
    double loudest = 1e-9;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        raw[static_cast<size_t>(i)] = wave(t) * std::max(0.0, Edges(t, seconds));
        loudest = std::max(loudest, std::fabs(raw[static_cast<size_t>(i)]));
    }
    // Normalised to the given peak, so the effects sit at matching loudness.
    std::vector<std::int16_t> out(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        out[static_cast<size_t>(i)] =
            static_cast<std::int16_t>(std::lround(raw[static_cast<size_t>(i)] / loudest * peak * 32767.0));
    return out;
}

// Phase accumulators: a frequency that changes over time needs its integral.
class Oscillator {
public:
    double Step(double frequency) {
        // Phase is in cycles and kept in [0, 1). Each call advances one sample, so a wave calls
        // each oscillator once per sample.
        phase_ += frequency / kSampleRate;
        phase_ -= std::floor(phase_);
        return phase_;
    }

private:
    double phase_ = 0;
};

double Pulse(double phase, double duty) { return phase < duty ? 1.0 : -1.0; }
double Triangle(double phase) { return 4.0 * std::fabs(phase - 0.5) - 1.0; }
double Sine(double phase) { return std::sin(2 * kPi * phase); }

// Game start: a rising pulse sweep into a bright held chord.
std::vector<std::int16_t> PowerUp() {
    Oscillator a, b, c;
    // The lambda captures by value and is mutable, so the oscillator phases persist inside it from
    // one sample to the next.
    return Render(1.0, 0.8, [=](double t) mutable {
        if (t < 0.55) {
            // Rises from 220 Hz to 1760 Hz over 0.55 s; Sine(t * 30) adds a 30 Hz wobble of one
            // percent.
            double f = 220.0 * std::pow(8.0, t / 0.55);
            return 0.6 * Pulse(a.Step(f * (1 + 0.01 * Sine(t * 30))), 0.25);
        }
        // Oscillator a keeps its phase into the chord, so the switch at 0.55 s has no jump.
        double env = std::exp(-(t - 0.55) * 5);
        return env * (0.35 * Pulse(a.Step(1046.5), 0.5) + 0.3 * Pulse(b.Step(1318.5), 0.5) +
                      0.3 * Pulse(c.Step(1568.0), 0.25));
    });
}

// Throw: a short falling blip.
std::vector<std::int16_t> Throw() {
    Oscillator o;
    return Render(0.12, 0.6, [=](double t) mutable {
        return std::exp(-t * 25) * Pulse(o.Step(1200.0 * std::pow(0.4, t / 0.12)), 0.5);
    });
}

// Bomb: a low thump under falling noise, with two echoes.
std::vector<std::int16_t> Bomb() {
    Noise noise;
    Oscillator thump;
    double low = 0;
    std::vector<double> dry;
    // The filter state low and the thump phase change on every call, so voice runs once, in order,
    // to fill the dry buffer that the echoes read afterwards.
    auto voice = [&](double t) {
        const double cutoff = 0.02 + 0.4 * std::exp(-t * 4);  // one-pole low-pass share
        low += cutoff * (noise.Next() - low);
        return std::exp(-t * 3.2) * (1.6 * low + 0.8 * Sine(thump.Step(70.0 * std::exp(-t * 1.5))));
    };
    const double length = 1.6;
    for (int i = 0; i < static_cast<int>(length * kSampleRate); ++i) dry.push_back(voice(static_cast<double>(i) / kSampleRate));
    return Render(length, 0.9, [&](double t) {
        auto at = [&](double s) {
            // Returns the nearest sample, or silence before the start; the taps 0.2 s and 0.4 s
            // back are the two echoes.
            long i = std::lround(s * kSampleRate);
            return i >= 0 && i < static_cast<long>(dry.size()) ? dry[static_cast<size_t>(i)] : 0.0;
        };
        return at(t) + 0.45 * at(t - 0.2) + 0.2 * at(t - 0.4);
    });
}

// Erase: two bell strikes a fifth apart.
std::vector<std::int16_t> Erase() {
    Oscillator a1, a2, b1, b2;
    return Render(0.45, 0.7, [=](double t) mutable {
        double first = std::exp(-t * 9) * (Sine(a1.Step(880)) + 0.4 * Sine(a2.Step(880 * 2.76)));
        // The second strike starts 70 ms in; each strike adds a partial at 2.76 times its pitch.
        double second = t < 0.07 ? 0.0 : std::exp(-(t - 0.07) * 9) * (Sine(b1.Step(1318.5)) + 0.4 * Sine(b2.Step(1318.5 * 2.76)));
        return first + second;
    });
}

// Level up: an FM arpeggio climbing an octave.
std::vector<std::int16_t> LevelUp() {
    Oscillator carrier, modulator;
    const double notes[4] = {523.25, 659.25, 783.99, 1046.5};
    return Render(0.8, 0.75, [=](double t) mutable {
        // Each note lasts 0.12 s; from 0.36 s the fourth note holds until the end at 0.8 s.
        int step = std::min(3, static_cast<int>(t / 0.12));
        double local = t - step * 0.12;
        double f = notes[step];
        // The modulation depth starts at 2.8 on each note and decays towards 0.3.
        double index = 2.5 * std::exp(-local * 12) + 0.3;
        double env = step < 3 ? std::exp(-local * 6) : std::exp(-local * 4.5);
        double phase = carrier.Step(f);
        return env * std::sin(2 * kPi * phase + index * Sine(modulator.Step(2 * f)));
    });
}

// Drop: a falling triangle sweep with a little grit.
std::vector<std::int16_t> Drop() {
    Oscillator o;
    Noise noise;
    return Render(0.4, 0.7, [=](double t) mutable {
        double f = 900.0 * std::pow(120.0 / 900.0, t / 0.4);
        return std::exp(-t * 5) * (Triangle(o.Step(f)) + 0.15 * noise.Next());
    });
}

// Game over: a long sinking "puu" with vibrato.
std::vector<std::int16_t> GameOver() {
    Oscillator o, h;
    return Render(1.6, 0.8, [=](double t) mutable {
        // Falls from 440 Hz to 110 Hz by 1.5 s, with a 5.5 Hz vibrato of two percent.
        double f = 440.0 * std::pow(0.25, t / 1.5) * (1 + 0.02 * Sine(t * 5.5));
        double env = std::min(1.0, t / 0.05) * std::exp(-t * 1.2);
        return env * (Sine(o.Step(f)) + 0.35 * Sine(h.Step(2 * f)));
    });
}

// Little-endian fields written in place into a buffer of the file's size.
class ByteWriter {
public:
    // The buffer is sized once and never grows, so the caller gives the exact file size; at_ is
    // the next write position.
    explicit ByteWriter(size_t size) : bytes_(size) {}
    void Tag(const char* tag) {
        for (int i = 0; i < 4; ++i) bytes_[at_++] = static_cast<std::uint8_t>(tag[i]);
    }
    void U16(std::uint32_t x) {
        bytes_[at_++] = static_cast<std::uint8_t>(x);
        bytes_[at_++] = static_cast<std::uint8_t>(x >> 8);
    }
    void U32(std::uint32_t x) {
        // Writing the low half first keeps the field little-endian.
        U16(x & 0xFFFF);
        U16(x >> 16);
    }
    std::vector<std::uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
    size_t at_ = 0;
};

}  // namespace

std::vector<SoundEffect> MakeSoundEffects() {
    std::vector<SoundEffect> effects(7);
    const struct {
        const char* name;
        std::vector<std::int16_t> (*make)();
    } kEffects[7] = {{"power29.wav", PowerUp}, {"on01.wav", Throw},   {"eco00.wav", Bomb},
                     {"push41.wav", Erase},    {"fm010.wav", LevelUp}, {"shoot07.wav", Drop},
                     {"puu56.wav", GameOver}};
    for (size_t i = 0; i < effects.size(); ++i) {
        effects[i].name = kEffects[i].name;
        effects[i].samples = kEffects[i].make();
    }
    return effects;
}

std::vector<std::uint8_t> EncodeWave(const std::vector<std::int16_t>& samples) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    ByteWriter f(44 + dataBytes);
    f.Tag("RIFF");
    // The RIFF size counts everything after its own 8 bytes: WAVE (4), the fmt header and body (8
    // + 16), the data header (8) and the samples.
    f.U32(4 + 8 + 16 + 8 + dataBytes);
    f.Tag("WAVE");
    f.Tag("fmt ");
    f.U32(16);
    f.U16(1);  // PCM
    f.U16(1);  // mono
    f.U32(kSampleRate);
    // Byte rate, then block align, then bits per sample: 2 bytes for each mono 16-bit sample.
    f.U32(kSampleRate * 2);
    f.U16(2);
    f.U16(16);
    f.Tag("data");
    f.U32(dataBytes);
    // The cast keeps the two's-complement bits, so -1 is written as FF FF.
    for (std::int16_t s : samples) f.U16(static_cast<std::uint16_t>(s));
    return f.Take();
}

}  // namespace teskar4_assets
