#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/sound/direct_sound.h"
#include "platform/win_types.h"

// The one software mixer of the process: every DirectSound buffer is a voice
// here, and the device backend pulls the mix from it (SDL's audio callback,
// or the headless capture). It adds no buffer of its own: Mix writes the
// frames the device asks for straight into the device's memory.
//
// Voices play whole samples only: a buffer whose size is not a whole number
// of blocks keeps its last partial block unheard. Resampling steps through
// the source in 16.16 fixed point (nearest sample), so a mix is reproducible
// to the bit.
namespace platform {

inline constexpr DWORD kMixerRate = 44100;
inline constexpr int kMixerChannels = 2;
// One device period: the SDL device asks for this many frames at a time, and
// a buffer's write cursor runs this far ahead of its play cursor.
inline constexpr DWORD kMixerPeriodFrames = 512;

// What a voice's device contributes: its cooperative window and level.
struct SoundDeviceFocus {
    HWND window = nullptr;
    DWORD level = 0;
};

// Every field is read and written under the mixer's lock.
struct SoundVoice {
    std::uint32_t id = 0;  // creation order, for inspection
    std::shared_ptr<std::vector<BYTE>> data;  // shared by duplicates
    WAVEFORMATEX format{};
    DWORD flags = 0;
    std::shared_ptr<SoundDeviceFocus> device;
    std::uint64_t position = 0;  // 16.16 fixed point, in sample frames
    DWORD frequency = 0;
    LONG volume = 0;
    LONG pan = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    // Steady-clock nanoseconds of the last Play, and from it to the first
    // mix that took samples of it (-1 until then).
    std::int64_t playRequestedAt = 0;
    std::int64_t playToMixNanoseconds = -1;

    DWORD Frames() const { return static_cast<DWORD>(data->size() / format.nBlockAlign); }
    DWORD PlayCursor() const { return static_cast<DWORD>(position >> 16) * format.nBlockAlign; }
    DWORD WriteCursor() const;
};

// Silence of a format: 0x80 for 8-bit samples, 0 for 16-bit ones.
BYTE SilenceByte(const WAVEFORMATEX& format);
// Whether the mixer can play the format: PCM, 1 or 2 channels of 8 or 16
// bits, a block alignment and byte rate that agree, 100 to 200000 Hz.
bool IsPlayableFormat(const WAVEFORMATEX& format);
// Gain of a level in hundredths of a decibel, 10^(level/2000), as a 16.16
// factor; -10000 and below are silent.
std::int32_t GainOfLevel(LONG level);

class SoundMixer {
public:
    std::mutex& Mutex() { return mutex_; }

    // Under Mutex().
    void AddLocked(const std::shared_ptr<SoundVoice>& voice);
    void RemoveLocked(const SoundVoice* voice);
    std::vector<std::shared_ptr<SoundVoice>>& VoicesLocked() { return voices_; }
    std::uint32_t NextIdLocked() { return ++lastId_; }

    // Mixes `frames` stereo 16-bit frames at kMixerRate into `out` (which it
    // overwrites) and moves every playing voice on. `activeWindow` is the
    // process's active window, for the focus muting.
    void Mix(std::int16_t* out, DWORD frames, HWND activeWindow);

    // Every cursor query of a secondary buffer, failed ones included, so a
    // test can tell when a thread that polls the cursors has seen a mix.
    void CountCursorQuery() { cursorQueries_.fetch_add(1); }
    std::uint64_t CursorQueries() const { return cursorQueries_.load(); }

private:
    std::atomic<std::uint64_t> cursorQueries_{0};
    std::mutex mutex_;
    std::vector<std::shared_ptr<SoundVoice>> voices_;
    std::vector<std::int32_t> accumulator_;
    std::uint32_t lastId_ = 0;
};

SoundMixer& GetSoundMixer();

// The active window as the mixer sees it, for the focus muting.
HWND SoundFocusWindow();

// Opens and closes the selected backend's output device, counted: the first
// open starts it, the last close stops it. false: no device.
bool OpenSoundOutput();
void CloseSoundOutput();

}  // namespace platform
