#pragma once

#include <cstdint>
#include <vector>

#include "platform/sound/direct_sound.h"

// The headless sound device: nothing plays by itself; a test moves time on
// with AdvanceSound, which mixes that many frames (44.1 kHz, 16-bit stereo,
// interleaved) onto the end of the captured output and moves every cursor
// exactly as far.
namespace platform::headless {

void AdvanceSound(DWORD frames);
std::vector<std::int16_t> CapturedSound();
void ClearCapturedSound();

// How many times any secondary buffer's cursors have been queried (failed
// queries included). A test that moves the mix on waits for this to grow to
// know that a polling thread has seen the new cursors.
std::uint64_t SoundCursorQueries();

// One buffer as the mixer holds it, in creation order.
struct SoundBufferState {
    std::uint32_t id = 0;
    DWORD bytes = 0;
    WAVEFORMATEX format{};
    DWORD flags = 0;
    DWORD playCursor = 0;
    DWORD writeCursor = 0;
    bool playing = false;
    bool looping = false;
    bool lost = false;
    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0;
    // From the last Play to the first device mix that took its samples;
    // -1 until then.
    std::int64_t playToMixNanoseconds = -1;
    std::vector<BYTE> data;
};
std::vector<SoundBufferState> SoundBufferStates();

// Marks every secondary buffer lost, as when another program takes the
// device: each stops, and its Lock and Play answer DSERR_BUFFERLOST until
// Restore.
void LoseSoundBuffers();

}  // namespace platform::headless
