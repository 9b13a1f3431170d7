/*
 * Starts with a static implementation. On a mode change, it reads the old implementation's state
 * before closing it, because the static Close clears the file name the new one must open.
 */
#include "sound/wave_sound.h"

#include "sound/wave_static_sound.h"
#include "sound/wave_stream_sound.h"

namespace tobikumoGameSDK3rd {

CWaveSound::CWaveSound(CWaveOutputDirectSound* output) : output_(output) {
    implementation_.attach(new CWaveStaticSound(output));
}

// A call with the current mode does nothing, so a playing sound is not interrupted.
void CWaveSound::SetStreamMode(bool stream) {
    if (stream == streamMode_) return;
    streamMode_ = stream;
    const std::string fileName = implementation_->GetFileName();
    const bool loop = implementation_->IsLooping();
    const int volume = implementation_->GetVolume();
    const bool playing = implementation_->IsPlaying();
    implementation_->Close();

    KTL::counted_ptr<CWaveSoundBase> next;
    if (stream) {
        next.attach(new CWaveStreamSound(output_));
    } else {
        next.attach(new CWaveStaticSound(output_));
    }
    implementation_ = next;
    implementation_->SetLooping(loop);
    implementation_->Open(fileName);
    // Before Play, so the sound never starts at the wrong volume.
    implementation_->SetVolume(volume);
    if (playing) implementation_->Play();
}

int CWaveSound::Stop() {
    const int volume = implementation_->GetVolume();
    // The volume is read before Stop and set again afterwards, so whatever level Stop leaves, the
    // next Play starts at the earlier one.
    implementation_->Stop();
    implementation_->SetVolume(volume);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
