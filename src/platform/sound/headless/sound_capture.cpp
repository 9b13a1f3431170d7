/*
 * Drives the headless device by hand. AdvanceSound mixes a block of frames through the shared
 * mixer, using the current focus window, and appends the result to a global capture vector guarded
 * by its own mutex. The inspection and loss helpers instead take the mixer's own mutex, so they
 * see and change voices only between mixes.
 */
#include "platform/sound/headless/sound_capture.h"

#include <mutex>

#include "platform/sound/sound_mixer.h"

namespace platform::headless {

namespace {
std::mutex g_captureLock;
std::vector<std::int16_t> g_captured;
}  // namespace

void AdvanceSound(DWORD frames) {
    // Mixing happens before g_captureLock is taken, and only the append is serialised, so this
    // function never holds the mixer's lock and the capture lock together.
    std::vector<std::int16_t> mixed(static_cast<std::size_t>(frames) * kMixerChannels);
    GetSoundMixer().Mix(mixed.data(), frames, SoundFocusWindow());
    std::lock_guard guard(g_captureLock);
    g_captured.insert(g_captured.end(), mixed.begin(), mixed.end());
}

std::vector<std::int16_t> CapturedSound() {
    std::lock_guard guard(g_captureLock);
    return g_captured;
}

void ClearCapturedSound() {
    std::lock_guard guard(g_captureLock);
    g_captured.clear();
}

std::uint64_t SoundCursorQueries() { return GetSoundMixer().CursorQueries(); }

std::vector<SoundBufferState> SoundBufferStates() {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard guard(mixer.Mutex());
    std::vector<SoundBufferState> states;
    for (const auto& voice : mixer.VoicesLocked()) {
        SoundBufferState s;
        s.id = voice->id;
        s.bytes = static_cast<DWORD>(voice->data->size());
        s.format = voice->format;
        s.flags = voice->flags;
        s.playCursor = voice->PlayCursor();
        s.writeCursor = voice->WriteCursor();
        s.playing = voice->playing;
        s.looping = voice->looping;
        s.lost = voice->lost;
        s.volume = voice->volume;
        s.pan = voice->pan;
        s.frequency = voice->frequency;
        s.playToMixNanoseconds = voice->playToMixNanoseconds;
        // Copies the whole sample buffer while the lock is held, so a test sees the bytes as they
        // were at that moment rather than later writes.
        s.data = *voice->data;
        states.push_back(std::move(s));
    }
    return states;
}

void LoseSoundBuffers() {
    SoundMixer& mixer = GetSoundMixer();
    std::lock_guard guard(mixer.Mutex());
    for (const auto& voice : mixer.VoicesLocked()) {
        voice->lost = true;
        voice->playing = false;
    }
}

}  // namespace platform::headless
