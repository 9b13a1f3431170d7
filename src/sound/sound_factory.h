#pragma once

#include <list>
#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/ktl/function_callback.h"
#include "foundation/ktl/ptr_destroyer.h"
#include "foundation/thread/thread_local_map.h"
#include "platform/win_types.h"
#include "sound/direct_sound.h"
#include "sound/sound_base.h"
#include "sound/sound_parameter.h"
#include "sound/wave_output.h"

// Each thread's sound factory makes the right sound for a file name, makes
// the devices those sounds need with the first of them and deletes each
// with the last, and hands out a CNullSound wherever a sound cannot be made
// or opened. CSound::Load finds the calling thread's factory in a
// per-thread store.
namespace tobikumoGameSDK3rd {

class CDirectMusic;

// One device with its use count; Create makes it, the holder's destruction
// deletes it.
template <class T>
class CSoundDeviceHolder {
public:
    virtual ~CSoundDeviceHolder() = default;
    virtual void Create() = 0;
    T* Object = nullptr;
    int Count = 0;
    CDirectSound* Argument = nullptr;
};

class CDirectSoundHolder : public CSoundDeviceHolder<CDirectSound> {
public:
    ~CDirectSoundHolder() override;
    void Create() override;
};

class CDirectMusicHolder : public CSoundDeviceHolder<CDirectMusic> {
public:
    ~CDirectMusicHolder() override;
    void Create() override;
};

class CWaveOutputHolder : public CSoundDeviceHolder<CWaveOutputDirectSound> {
public:
    ~CWaveOutputHolder() override;
    void Create() override;
};

// Deletes the sound, then runs the callback (which tells the factory).
class callback_delete_destroyer : public KTL::ptr_destroyer {
public:
    callback_delete_destroyer(CSoundBase* sound, const KTL::counted_ptr<KTL::function_callback>& callback)
        : sound_(sound), callback_(callback) {}
    void destroy() override;

private:
    CSoundBase* sound_;
    KTL::counted_ptr<KTL::function_callback> callback_;
};

class CSoundFactoryBase {
public:
    virtual KTL::counted_ptr<CSoundBase> CreateWaveSound(bool stream) = 0;
    virtual KTL::counted_ptr<CSoundBase> CreateSound(const std::string& fileName) = 0;
    virtual KTL::counted_ptr<CSoundBase> CreateDefaultWaveSound() = 0;
    virtual KTL::counted_ptr<CSoundBase> CreateMIDISound() = 0;
    virtual std::list<CSoundBase*>& GetSoundList() = 0;
    virtual void AddRefDirectSound() = 0;
    virtual void ReleaseDirectSound() = 0;
    virtual CDirectSound* GetDirectSound() = 0;
    virtual void AddRefDirectMusic() = 0;
    virtual void ReleaseDirectMusic() = 0;
    virtual CDirectMusic* GetDirectMusic() = 0;
    virtual void AddRefWaveOutput() = 0;
    virtual void ReleaseWaveOutput() = 0;
    virtual CWaveOutputDirectSound* GetWaveOutput() = 0;
    virtual void SetMIDIPriority(int first, int second) = 0;
    virtual KTL::counted_ptr<CSoundParameter> GetSoundParameter() = 0;
    virtual void SetSoundParameter(const KTL::counted_ptr<CSoundParameter>& parameter) = 0;
    virtual void SetStreamDefault(bool stream) = 0;
    virtual bool IsStreamDefault() = 0;
    virtual ~CSoundFactoryBase() = default;
};

class CSoundFactory : public CSoundFactoryBase {
public:
    // Becomes the calling thread's factory.
    CSoundFactory();
    // Withdraws itself from the calling thread's cell when it is still there.
    ~CSoundFactory() override;
    CSoundFactory(const CSoundFactory&) = delete;
    CSoundFactory& operator=(const CSoundFactory&) = delete;

    KTL::counted_ptr<CSoundBase> CreateWaveSound(bool stream) override;
    KTL::counted_ptr<CSoundBase> CreateSound(const std::string& fileName) override;
    KTL::counted_ptr<CSoundBase> CreateDefaultWaveSound() override;
    KTL::counted_ptr<CSoundBase> CreateMIDISound() override;
    std::list<CSoundBase*>& GetSoundList() override { return sounds_; }
    void AddRefDirectSound() override;
    void ReleaseDirectSound() override;
    CDirectSound* GetDirectSound() override { return directSound_.Object; }
    void AddRefDirectMusic() override;
    void ReleaseDirectMusic() override;
    CDirectMusic* GetDirectMusic() override { return directMusic_.Object; }
    void AddRefWaveOutput() override;
    void ReleaseWaveOutput() override;
    CWaveOutputDirectSound* GetWaveOutput() override { return waveOutput_.Object; }
    void SetMIDIPriority(int first, int second) override;
    KTL::counted_ptr<CSoundParameter> GetSoundParameter() override { return parameter_; }
    void SetSoundParameter(const KTL::counted_ptr<CSoundParameter>& parameter) override;
    void SetStreamDefault(bool stream) override { streamDefault_ = stream; }
    bool IsStreamDefault() override { return streamDefault_; }

    // Creation codes: 0 null, 1 MIDI over MCI, 2 MIDI over DirectMusic,
    // 3 wave sound in the default mode, 4 static, 5 streamed. Unopened.
    KTL::counted_ptr<CSoundBase> CreateByType(int type);
    bool RemoveFromSoundList(CSoundBase* sound);
    void ReleaseWaveSound(CSoundBase* sound);
    void ReleaseDMSound(CSoundBase* sound);

private:
    KTL::counted_ptr<CSoundBase> MakeNullSound();
    KTL::counted_ptr<CSoundBase> Listed(CSoundBase* sound, void (CSoundFactory::*release)(CSoundBase*));

    CDirectSoundHolder directSound_;
    CDirectMusicHolder directMusic_;
    CWaveOutputHolder waveOutput_;
    std::list<CSoundBase*> sounds_;
    int firstMIDI_ = SOUND_TYPE_MIDI_DM;
    int secondMIDI_ = SOUND_TYPE_MIDI_MCI;
    KTL::counted_ptr<CSoundParameter> parameter_;
    bool streamDefault_ = false;
};

class CSound : public KTL::counted_ptr<CSoundBase> {
public:
    // 0 a sound is held afterwards, 1 not. Throws CRuntimeException when the
    // calling thread has no factory.
    int Load(const std::string& fileName);
};

// The calling thread's factory; empty when it has none.
KTL::counted_ptr<CSoundFactory> GetThreadSoundFactory();

}  // namespace tobikumoGameSDK3rd
