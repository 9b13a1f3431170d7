#pragma once

#include <list>

#include "app/window.h"
#include "foundation/ktl/counted_ptr.h"
#include "sound/direct_sound.h"
#include "sound/sound_base.h"
#include "sound/sound_buffer.h"
#include "sound/sound_parameter.h"

// The wave output a sound factory hands to its wave sounds: it makes their
// buffers, carries the buffer options, restores the listed static sounds
// when the application becomes active again, and sets the primary format.
namespace tobikumoGameSDK3rd {

class CWaveOutputBase {
public:
    CWaveOutputBase() { parameter_.attach(new CSoundParameter); }
    virtual ~CWaveOutputBase() noexcept(false) = default;
    virtual bool IsAvailable() = 0;
    virtual KTL::counted_ptr<CSoundBufferBase> CreateBuffer() = 0;
    virtual KTL::counted_ptr<CSoundParameter> GetSoundParameter() { return parameter_; }
    virtual void SetSoundParameter(const KTL::counted_ptr<CSoundParameter>& parameter) { parameter_ = parameter; }
    virtual std::list<CSoundBase*>& GetSoundList() { return sounds_; }
    // Lists only static wave sounds: 0 listed, 1 refused.
    virtual int AddSound(CSoundBase* sound);
    // 0 removed, 1 not listed.
    virtual int RemoveSound(CSoundBase* sound);

private:
    std::list<CSoundBase*> sounds_;
    KTL::counted_ptr<CSoundParameter> parameter_;
};

class CWaveOutputDirectSound : public CWaveOutputBase, public CWindowHookBase {
public:
    // Throws CSyntaxException for a null device.
    explicit CWaveOutputDirectSound(CDirectSound* device);
    ~CWaveOutputDirectSound() noexcept(false) override;
    CWaveOutputDirectSound(const CWaveOutputDirectSound&) = delete;
    CWaveOutputDirectSound& operator=(const CWaveOutputDirectSound&) = delete;

    bool IsAvailable() override { return true; }
    KTL::counted_ptr<CSoundBufferBase> CreateBuffer() override { return CreateDirectSoundBuffer(); }
    // Primary format: 11025 × (rateStep + 1) Hz, 8 or 16 bits, mono or
    // stereo. 0 done or already so, 1 priority level refused, 2 format
    // refused, 3 device not ready.
    virtual int SetFormat(int rateStep, int sixteenBit, bool stereo);
    virtual KTL::counted_ptr<CSoundBufferBase> CreateDirectSoundBuffer();
    // Restores every listed sound when the application becomes active.
    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

private:
    void RestoreAll();

    CDirectSound* device_;
    KTL::counted_ptr<CDirectSoundPrimaryBuffer> primary_;
    int formatKey_ = -1;
};

}  // namespace tobikumoGameSDK3rd
