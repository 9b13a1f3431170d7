/*
 * CBgmPlayer keeps the game's music state and forwards each request to a CBgmDevice, by default
 * CSoundBgmDevice, which plays the listed files through the thread's sound factory. Play stops the
 * current sound before it starts another.
 */
#include "game/bgm_player.h"

namespace tobikumoGameSDK3rd {

CSoundBgmDevice::~CSoundBgmDevice() { Stop(); }

std::int32_t CSoundBgmDevice::SetDevice(std::int32_t) { return GetThreadSoundFactory().get() != nullptr ? 0 : 1; }

std::int32_t CSoundBgmDevice::SendReset(std::int32_t) { return Stop(); }

std::int32_t CSoundBgmDevice::AddList(const char* fileName) {
    // The slot is added before any check, so a refused file still takes its number: listing a, a
    // failing b, then c makes c track 3, while ListedFiles counts only 2.
    Tracks.emplace_back();
    if (fileName == nullptr || GetThreadSoundFactory().get() == nullptr) return 1;
    return Tracks.back().Load(fileName) == 0 ? 0 : 1;
}

std::int32_t CSoundBgmDevice::Play(std::int32_t options, std::int32_t track) {
    // With 3 tracks, 0 or 4 is refused here before Stop, so the current sound keeps playing.
    if (track < 1 || track > static_cast<std::int32_t>(Tracks.size())) return 1;
    Stop();
    // A file that could not be listed keeps its place and plays as silence.
    CSoundBase* sound = Tracks[static_cast<std::size_t>(track - 1)].get();
    if (sound == nullptr) return 0;
    sound->SetLooping((options & CBgmPlayer::kOptionLoop) != 0);
    if (sound->Play() != 0) return 1;
    Current = sound;
    return 0;
}

std::int32_t CSoundBgmDevice::Stop() {
    if (Current != nullptr) Current->Stop();
    Current = nullptr;
    Paused = false;
    return 0;
}

std::int32_t CSoundBgmDevice::Pause() {
    Paused = !Paused;
    if (Current != nullptr) {
        if (Paused) Current->Pause();
        else Current->Resume();
    }
    return 0;
}

CBgmPlayer::CBgmPlayer(std::unique_ptr<CBgmDevice> device) : Device(std::move(device)) {
    if (!Device) Device = std::make_unique<CSoundBgmDevice>();
}

CBgmPlayer::~CBgmPlayer() { Stop(); }

bool CBgmPlayer::Init() {
    if (Device->SetDevice(-1) != 0) return false;
    // The result is ignored; on the default device this is Stop, which returns 0.
    Device->SendReset(1);
    return true;
}

bool CBgmPlayer::AddList(const char* fileName) {
    if (Device->AddList(fileName) != 0) return false;
    ++ListedFiles;
    return true;
}

bool CBgmPlayer::Play(std::int32_t track) {
    // Asking again for the current track leaves the device untouched, so a paused track stays
    // paused.
    if (track == CurrentTrack) return true;
    if (Device->Play(PlayOptions, track) != 0) return false;
    CurrentTrack = track;
    Paused = false;
    return true;
}

bool CBgmPlayer::Stop() {
    Device->Stop();
    // -1 means no track; tracks start at 1, so it never matches a real one.
    CurrentTrack = -1;
    return true;
}

void CBgmPlayer::TogglePause() {
    Device->Pause();
    Paused = !Paused;
}

}  // namespace tobikumoGameSDK3rd
