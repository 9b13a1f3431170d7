/*
 * Mixes every playing secondary buffer into 16-bit stereo at the device rate. Mix runs under the
 * mixer's mutex: it clears a 32-bit accumulator, lets MixVoice add each voice with its volume and
 * pan gains and advance its 16.16 position, then adds the MIDI source and clamps into the output.
 * Voices are shared pointers that AddLocked and RemoveLocked change, and WriteCursor reads the
 * same positions, so callers of those hold Mutex() first, as the headless helpers do.
 */
#include "platform/sound/sound_mixer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>

#include "platform/window/window_table.h"

namespace platform {

namespace {

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

template <int Bits>
inline std::int32_t SampleAt(const BYTE* p) {
    if constexpr (Bits == 8) {
        // 8-bit data is unsigned and centred on 128, so it is shifted and scaled to the 16-bit
        // range: 255 gives 127 * 256 = 32512.
        return (static_cast<std::int32_t>(*p) - 128) * 256;
    } else {
        std::int16_t s;
        std::memcpy(&s, p, 2);
        return s;
    }
}

// Adds `count` output frames of one voice into the accumulator, starting at
// source position `position` (16.16) with `step` per output frame. The
// caller has made sure no read passes the last whole frame.
template <int Bits, int Channels>
void MixRun(std::int32_t* acc, const BYTE* data, std::uint64_t position, std::uint64_t step, DWORD count,
            std::int32_t gainLeft, std::int32_t gainRight) {
    constexpr int kBlock = Bits / 8 * Channels;
    if (step == 0x10000) {
        // When the voice's frequency equals the mixer rate, each output frame is the next source
        // frame, so the pointer just steps one block at a time.
        const BYTE* p = data + (position >> 16) * kBlock;
        for (DWORD i = 0; i < count; ++i, p += kBlock) {
            const std::int32_t l = SampleAt<Bits>(p);
            const std::int32_t r = Channels == 2 ? SampleAt<Bits>(p + Bits / 8) : l;
            acc[2 * i] += static_cast<std::int32_t>((static_cast<std::int64_t>(l) * gainLeft) >> 16);
            acc[2 * i + 1] += static_cast<std::int32_t>((static_cast<std::int64_t>(r) * gainRight) >> 16);
        }
        return;
    }
    for (DWORD i = 0; i < count; ++i, position += step) {
        const BYTE* p = data + (position >> 16) * kBlock;
        const std::int32_t l = SampleAt<Bits>(p);
        const std::int32_t r = Channels == 2 ? SampleAt<Bits>(p + Bits / 8) : l;
        acc[2 * i] += static_cast<std::int32_t>((static_cast<std::int64_t>(l) * gainLeft) >> 16);
        acc[2 * i + 1] += static_cast<std::int32_t>((static_cast<std::int64_t>(r) * gainRight) >> 16);
    }
}

using RunFunction = void (*)(std::int32_t*, const BYTE*, std::uint64_t, std::uint64_t, DWORD, std::int32_t,
                             std::int32_t);

RunFunction RunFor(const WAVEFORMATEX& format) {
    if (format.wBitsPerSample == 8) return format.nChannels == 2 ? MixRun<8, 2> : MixRun<8, 1>;
    return format.nChannels == 2 ? MixRun<16, 2> : MixRun<16, 1>;
}

// Mixes one voice into `acc` for `frames` output frames.
void MixVoice(SoundVoice& voice, std::int32_t* acc, DWORD frames, bool muted, std::int64_t now) {
    const DWORD sourceFrames = voice.Frames();
    if (sourceFrames == 0) {
        voice.playing = false;
        voice.position = 0;
        return;
    }
    const std::uint64_t end = static_cast<std::uint64_t>(sourceFrames) << 16;
    // Source frames per output frame in 16.16: a 22050 Hz voice at 44100 gives 0x8000, half a
    // frame.
    const std::uint64_t step = (static_cast<std::uint64_t>(voice.frequency) << 16) / kMixerRate;
    if (voice.position >= end) voice.position %= end;
    // Set once, at the first mix after Play, and measured even when the voice is muted.
    if (voice.playToMixNanoseconds < 0) voice.playToMixNanoseconds = now - voice.playRequestedAt;

    std::int32_t gainLeft = 0;
    std::int32_t gainRight = 0;
    if (!muted) {
        // Pan only lowers the far side: pan 2000 leaves the right at the voice volume and lowers
        // the left by a further 2000.
        gainLeft = GainOfLevel(voice.volume + (voice.pan > 0 ? -voice.pan : 0));
        gainRight = GainOfLevel(voice.volume + (voice.pan < 0 ? voice.pan : 0));
    }
    const RunFunction run = RunFor(voice.format);
    const BYTE* data = voice.data->data();
    DWORD done = 0;
    while (done < frames) {
        // Output frames before the position reaches the end of the buffer.
        const std::uint64_t left = (end - voice.position + step - 1) / step;
        const DWORD count = static_cast<DWORD>(std::min<std::uint64_t>(left, frames - done));
        // A muted voice skips the sample reads but still advances, so its cursors keep moving in
        // time with the output.
        if (gainLeft != 0 || gainRight != 0) {
            run(acc + 2 * done, data, voice.position, step, count, gainLeft, gainRight);
        }
        voice.position += step * count;
        done += count;
        if (voice.position >= end) {
            if (!voice.looping) {
                voice.playing = false;
                voice.position = 0;
                return;
            }
            voice.position %= end;
        }
    }
}

}  // namespace

DWORD SoundVoice::WriteCursor() const {
    const DWORD frames = Frames();
    if (frames == 0) return 0;
    // One device period at this voice's rate, rounded up to whole frames.
    const std::uint64_t ahead =
        (static_cast<std::uint64_t>(kMixerPeriodFrames) * frequency + kMixerRate - 1) / kMixerRate;
    // For example, a 22050 Hz voice reports a write cursor 256 frames ahead of the play frame,
    // wrapping at the buffer's end.
    const std::uint64_t frame = ((position >> 16) + ahead) % frames;
    return static_cast<DWORD>(frame) * format.nBlockAlign;
}

BYTE SilenceByte(const WAVEFORMATEX& format) { return format.wBitsPerSample == 8 ? 0x80 : 0x00; }

bool IsPlayableFormat(const WAVEFORMATEX& format) {
    if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
    if (format.nChannels != 1 && format.nChannels != 2) return false;
    if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
    if (format.nBlockAlign != format.nChannels * format.wBitsPerSample / 8) return false;
    if (format.nSamplesPerSec < DSBFREQUENCY_MIN || format.nSamplesPerSec > DSBFREQUENCY_MAX) return false;
    return format.nAvgBytesPerSec == format.nSamplesPerSec * format.nBlockAlign;
}

std::int32_t GainOfLevel(LONG level) {
    if (level <= DSBVOLUME_MIN) return 0;
    if (level >= 0) return 0x10000;
    // Levels are hundredths of a decibel: -2000 gives 65536 / 10, rounded to 6554.
    return static_cast<std::int32_t>(std::lround(65536.0 * std::pow(10.0, level / 2000.0)));
}

void SoundMixer::AddLocked(const std::shared_ptr<SoundVoice>& voice) { voices_.push_back(voice); }

void SoundMixer::RemoveLocked(const SoundVoice* voice) {
    std::erase_if(voices_, [voice](const std::shared_ptr<SoundVoice>& v) { return v.get() == voice; });
}

void SoundMixer::Mix(std::int16_t* out, DWORD frames, HWND activeWindow) {
    std::lock_guard guard(mutex_);
    accumulator_.assign(static_cast<std::size_t>(frames) * kMixerChannels, 0);
    const std::int64_t now = SteadyNanoseconds();
    for (auto& voice : voices_) {
        if (!voice->playing || voice->lost) continue;
        // A voice without DSBCAPS_GLOBALFOCUS is muted unless its device's window is the active
        // one, and one with no device is always muted.
        const bool muted = (voice->flags & DSBCAPS_GLOBALFOCUS) == 0 &&
                           (voice->device == nullptr || voice->device->window != activeWindow);
        MixVoice(*voice, accumulator_.data(), frames, muted, now);
    }
    // The MIDI source adds into the same accumulator before clamping, so its samples share the
    // headroom with the voices.
    if (midiSource_ != nullptr) midiSource_(accumulator_.data(), frames);
    const std::size_t n = static_cast<std::size_t>(frames) * kMixerChannels;
    for (std::size_t i = 0; i < n; ++i) {
        // Sums are clamped, not wrapped: two full-scale voices adding to 40000 output 32767.
        out[i] = static_cast<std::int16_t>(std::clamp(accumulator_[i], -32768, 32767));
    }
}

SoundMixer& GetSoundMixer() {
    static SoundMixer mixer;
    return mixer;
}

HWND SoundFocusWindow() {
    std::lock_guard guard(window_detail::Table().lock);
    return window_detail::Table().active;
}

}  // namespace platform
