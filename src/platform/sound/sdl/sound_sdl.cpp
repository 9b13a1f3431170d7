#include "platform/sound/sdl/sound_sdl.h"

#include <SDL.h>

#include <cstdint>
#include <mutex>

#include "platform/sound/sound_mixer.h"

namespace platform::sdl {

namespace {

std::mutex g_deviceLock;
int g_openCount = 0;
SDL_AudioDeviceID g_device = 0;
// A device that could not be opened is not asked for again: every attempt
// costs time and fills the terminal with the audio library's complaints.
bool g_openFailed = false;

void Callback(void*, Uint8* stream, int length) {
    const auto frames = static_cast<DWORD>(length / (kMixerChannels * sizeof(std::int16_t)));
    GetSoundMixer().Mix(reinterpret_cast<std::int16_t*>(stream), frames, SoundFocusWindow());
}

}  // namespace

bool OpenSoundDevice() {
    std::lock_guard guard(g_deviceLock);
    if (g_openCount > 0) {
        ++g_openCount;
        return true;
    }
    if (g_openFailed) return false;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        g_openFailed = true;
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(kMixerRate);
    want.format = AUDIO_S16SYS;
    want.channels = kMixerChannels;
    want.samples = kMixerPeriodFrames;
    want.callback = Callback;
    // No changes allowed: SDL converts whatever the hardware wants.
    g_device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (g_device == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_openFailed = true;
        return false;
    }
    SDL_PauseAudioDevice(g_device, 0);
    g_openCount = 1;
    return true;
}

void CloseSoundDevice() {
    std::lock_guard guard(g_deviceLock);
    if (g_openCount == 0 || --g_openCount > 0) return;
    SDL_CloseAudioDevice(g_device);
    g_device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::sdl
