/*
 * Turns MIDI messages into FluidSynth calls and mixes the synthesiser's float output into the
 * mixer's 32-bit stereo accumulator at the mixer's rate. MakeFluidSynth builds a FluidSynth, which
 * loads one sound font, and returns it only when the synthesiser exists. Every other method then
 * assumes synth_ is set. Render adds its output, scaled by the gain SetVolume last stored, on top
 * of what the accumulator already holds.
 */
#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <vector>

#include "platform/midi/midi_synth.h"
#include "platform/sound/sound_mixer.h"

// The real backend's synthesiser: FluidSynth rendering straight into the
// mixer's accumulator. No FluidSynth audio driver is made; the mixer's
// device pulls the sound.
namespace platform {
namespace {

void QuietLog(int, const char*, void*) {}

class FluidSynth : public MidiSynth {
public:
    explicit FluidSynth(const std::string& soundFont) {
        // FluidSynth's log handlers are process-wide, so every level is routed to QuietLog once,
        // by whichever instance is built first.
        static std::once_flag once;
        std::call_once(once, [] {
            for (int level = 0; level < LAST_LOG_LEVEL; ++level) fluid_set_log_function(level, QuietLog, nullptr);
        });
        settings_ = new_fluid_settings();
        if (settings_ == nullptr) return;
        fluid_settings_setnum(settings_, "synth.sample-rate", kMixerRate);
        synth_ = new_fluid_synth(settings_);
        // The last argument asks FluidSynth to reset presets after loading. If the font fails to
        // load, the synthesiser is dropped and Ready reports false; the destructor still frees
        // settings_.
        if (synth_ != nullptr && fluid_synth_sfload(synth_, soundFont.c_str(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth_);
            synth_ = nullptr;
        }
    }
    ~FluidSynth() override {
        if (synth_ != nullptr) delete_fluid_synth(synth_);
        if (settings_ != nullptr) delete_fluid_settings(settings_);
    }
    bool Ready() const { return synth_ != nullptr; }

    void Send(BYTE status, BYTE d1, BYTE d2) override {
        const int ch = status & 0x0F;
        switch (status & 0xF0) {
        case 0x80: fluid_synth_noteoff(synth_, ch, d1); break;
        case 0x90: fluid_synth_noteon(synth_, ch, d1, d2); break;
        case 0xA0: fluid_synth_key_pressure(synth_, ch, d1, d2); break;
        case 0xB0: fluid_synth_cc(synth_, ch, d1, d2); break;
        case 0xC0: fluid_synth_program_change(synth_, ch, d1); break;
        case 0xD0: fluid_synth_channel_pressure(synth_, ch, d1); break;
        // The two 7-bit data bytes form one 14-bit value, low bits first: d1 0x00 and d2 0x40 give
        // 8192, the centre.
        case 0xE0: fluid_synth_pitch_bend(synth_, ch, d1 | (d2 << 7)); break;
        default: break;
        }
    }
    void SendSysEx(const BYTE* data, std::size_t size) override {
        // FluidSynth wants the message without its F0 and F7.
        if (size > 0 && data[size - 1] == 0xF7) --size;
        if (size > 0) fluid_synth_sysex(synth_, reinterpret_cast<const char*>(data), static_cast<int>(size), nullptr,
                                        nullptr, nullptr, 0);
    }
    void Silence() override { fluid_synth_system_reset(synth_); }
    void Render(std::int32_t* mix, DWORD frames) override {
        left_.resize(frames);
        right_.resize(frames);
        fluid_synth_write_float(synth_, static_cast<int>(frames), left_.data(), 0, 1, right_.data(), 0, 1);
        // Samples are clamped to [-1, 1] before scaling, so 0.5 at full gain adds 16384 (lrint of
        // 16383.5, rounding to even).
        const float scale = 32767.0f * gain_;
        for (DWORD i = 0; i < frames; ++i) {
            mix[2 * i] += static_cast<std::int32_t>(std::lrint(std::clamp(left_[i], -1.0f, 1.0f) * scale));
            mix[2 * i + 1] += static_cast<std::int32_t>(std::lrint(std::clamp(right_[i], -1.0f, 1.0f) * scale));
        }
    }
    void SetVolume(LONG level) override {
        // Level is in hundredths of a decibel: -2000 gives 10^-1 = 0.1, and 0 or any positive
        // level gives 1. -10000 or lower mutes.
        gain_ = level <= -10000 ? 0.0f : static_cast<float>(std::pow(10.0, std::min<LONG>(level, 0) / 2000.0));
    }

private:
    fluid_settings_t* settings_ = nullptr;
    fluid_synth_t* synth_ = nullptr;
    std::vector<float> left_, right_;
    float gain_ = 1.0f;
};

}  // namespace

// Null when the settings, the synthesiser or the sound font could not be made, so callers never
// get an instance without a synthesiser.
std::unique_ptr<MidiSynth> MakeFluidSynth(const std::string& soundFont) {
    auto synth = std::make_unique<FluidSynth>(soundFont);
    if (!synth->Ready()) return nullptr;
    return synth;
}

}  // namespace platform
