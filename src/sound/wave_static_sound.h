#pragma once

#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "sound/sound_base.h"
#include "sound/sound_buffer.h"

// A wave held whole in one buffer; it registers with its output so that a
// lost buffer is reloaded when the application becomes active again.
namespace tobikumoGameSDK3rd {

class CWaveOutputDirectSound;

class CWaveStaticSound : public CWaveSoundBase {
public:
    explicit CWaveStaticSound(CWaveOutputDirectSound* output);
    ~CWaveStaticSound() override;
    CWaveStaticSound(const CWaveStaticSound&) = delete;
    CWaveStaticSound& operator=(const CWaveStaticSound&) = delete;

    int Open(const std::string& fileName) override { return Load(fileName); }
    int Close() override;
    // 0 started, 1 failed; a lost buffer is reloaded (Restore) and the
    // sound is not started: Restore's failure code, or 1 after a reload.
    int Play() override;
    int Pause() override;
    int Resume() override;
    int Stop() override;
    bool IsPlaying() override;
    int SetLooping(bool loop) override;
    bool IsLooping() override { return loop_; }
    int SetCurrentPos(int ms) override;
    int GetCurrentPos() override;
    int GetLength() override { return length_; }
    int SetVolume(int volume) override;
    int GetVolume() override;
    int GetType() override { return SOUND_TYPE_WAVE_STATIC; }
    std::string GetFileName() override { return fileName_; }
    int Restore() override;

    // 0 loaded or nothing to load, 1 no buffer, 2 Lock, 3 Read, 4 Unlock.
    int Load(const std::string& fileName);
    KTL::counted_ptr<CSoundBufferBase> GetBuffer() { return buffer_; }
    void SetBuffer(const KTL::counted_ptr<CSoundBufferBase>& buffer) { buffer_ = buffer; }

private:
    KTL::counted_ptr<CSoundBufferBase> buffer_;
    std::string fileName_;
    int pauseCount_ = 0;
    bool loop_ = false;
    int bytesPerSecond_ = 0;
    int length_ = 0;
    CWaveOutputDirectSound* output_;
    // The last volume a buffer accepted; every new buffer gets it again.
    int volume_ = 0;
};

}  // namespace tobikumoGameSDK3rd
