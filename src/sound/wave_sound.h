#pragma once

#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "sound/sound_base.h"

// The wave sound the factory hands out: it holds a static or a streamed
// implementation, forwards every call to it, and can swap one for the
// other carrying over file, loop flag, volume and playing state.
namespace tobikumoGameSDK3rd {

class CWaveOutputDirectSound;

class CWaveSound : public CWaveSoundBase {
public:
    explicit CWaveSound(CWaveOutputDirectSound* output);

    void SetStreamMode(bool stream);
    bool IsStreamMode() const { return streamMode_; }
    KTL::counted_ptr<CWaveSoundBase> GetImplementation() { return implementation_; }

    int Open(const std::string& fileName) override { return implementation_->Open(fileName); }
    int Close() override { return implementation_->Close(); }
    int Play() override { return implementation_->Play(); }
    int Pause() override { return implementation_->Pause(); }
    int Resume() override { return implementation_->Resume(); }
    // Keeps the volume across the implementation's Stop; always 0.
    int Stop() override;
    bool IsPlaying() override { return implementation_->IsPlaying(); }
    int SetLooping(bool loop) override { return implementation_->SetLooping(loop); }
    bool IsLooping() override { return implementation_->IsLooping(); }
    int SetCurrentPos(int ms) override { return implementation_->SetCurrentPos(ms); }
    int GetCurrentPos() override { return implementation_->GetCurrentPos(); }
    int GetLength() override { return implementation_->GetLength(); }
    int SetVolume(int volume) override { return implementation_->SetVolume(volume); }
    int GetVolume() override { return implementation_->GetVolume(); }
    int GetType() override { return SOUND_TYPE_WAVE; }
    std::string GetFileName() override { return implementation_->GetFileName(); }
    int Restore() override { return implementation_->Restore(); }

private:
    KTL::counted_ptr<CWaveSoundBase> implementation_;
    CWaveOutputDirectSound* output_;
    bool streamMode_ = false;
};

}  // namespace tobikumoGameSDK3rd
