#pragma once

#include "foundation/ktl/counted_ptr.h"
#include "platform/sound/direct_sound.h"
#include "sound/direct_sound.h"
#include "sound/sound_parameter.h"

// The sound buffers every wave sound plays from: a DirectSound secondary
// buffer, the primary buffer, or the do-nothing buffer that stands in
// wherever no real one can be made.
namespace tobikumoGameSDK3rd {

using platform::DWORD;
using platform::LONG;

enum SoundBufferStatus : int {
    SOUND_BUFFER_NONE = 0,
    SOUND_BUFFER_LOST = 1,
    SOUND_BUFFER_STOPPED = 2,
    SOUND_BUFFER_PLAYING = 3,
};

class CSoundBufferBase {
public:
    virtual ~CSoundBufferBase() = default;
    virtual bool IsAvailable() = 0;
    virtual int Create(const WAVEFORMATEX* format, DWORD bytes, bool zeroFill, CSoundParameter* options) = 0;
    virtual KTL::counted_ptr<CSoundBufferBase> Duplicate() = 0;
    virtual int GetStatus() = 0;
    virtual int SetFormat(const WAVEFORMATEX* format) = 0;
    virtual int GetFormat(WAVEFORMATEX* out) = 0;
    virtual int SetCurrentPosition(DWORD byte) = 0;
    virtual int GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual int SetVolume(LONG volume) = 0;
    virtual int GetVolume(LONG* out) = 0;
    virtual int SetPan(LONG pan) = 0;
    virtual int GetPan(LONG* out) = 0;
    virtual int SetFrequency(DWORD frequency) = 0;
    virtual int GetFrequency(DWORD* out) = 0;
    virtual int Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2) = 0;
    virtual int Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    // 0 playing; the DirectSound buffers answer 2 for a lost buffer.
    virtual int Play(bool loop) = 0;
    virtual int Stop() = 0;
    virtual int Restore() = 0;
};

// Every operation fails with -1.
class CNullSoundBuffer : public CSoundBufferBase {
public:
    bool IsAvailable() override { return false; }
    int Create(const WAVEFORMATEX*, DWORD, bool, CSoundParameter*) override { return -1; }
    KTL::counted_ptr<CSoundBufferBase> Duplicate() override;
    int GetStatus() override { return -1; }
    int SetFormat(const WAVEFORMATEX*) override { return -1; }
    int GetFormat(WAVEFORMATEX*) override { return -1; }
    int SetCurrentPosition(DWORD) override { return -1; }
    int GetCurrentPosition(DWORD*, DWORD*) override { return -1; }
    int SetVolume(LONG) override { return -1; }
    int GetVolume(LONG*) override { return -1; }
    int SetPan(LONG) override { return -1; }
    int GetPan(LONG*) override { return -1; }
    int SetFrequency(DWORD) override { return -1; }
    int GetFrequency(DWORD*) override { return -1; }
    int Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*) override { return -1; }
    int Unlock(void*, DWORD, void*, DWORD) override { return -1; }
    int Play(bool) override { return -1; }
    int Stop() override { return -1; }
    int Restore() override { return -1; }
};

// Results: 1 no DirectSound buffer held, else 0 success and 2 failure, but
// for GetStatus, Lock (retried once after restoring a lost buffer) and Play
// (2 lost, 3 any other failure).
class CDirectSoundBufferBase : public CSoundBufferBase {
public:
    explicit CDirectSoundBufferBase(CDirectSound* device) : device_(device) {}
    ~CDirectSoundBufferBase() override;
    CDirectSoundBufferBase(const CDirectSoundBufferBase&) = delete;
    CDirectSoundBufferBase& operator=(const CDirectSoundBufferBase&) = delete;

    bool IsAvailable() override { return true; }
    int GetStatus() override;
    int SetFormat(const WAVEFORMATEX* format) override;
    int GetFormat(WAVEFORMATEX* out) override;
    int SetCurrentPosition(DWORD byte) override;
    int GetCurrentPosition(DWORD* play, DWORD* write) override;
    int SetVolume(LONG volume) override;
    int GetVolume(LONG* out) override;
    int SetPan(LONG pan) override;
    int GetPan(LONG* out) override;
    int SetFrequency(DWORD frequency) override;
    int GetFrequency(DWORD* out) override;
    int Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2) override;
    int Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) override;
    int Play(bool loop) override;
    int Stop() override;
    int Restore() override;

    platform::IDirectSoundBuffer* GetInterface() const { return buffer_; }

protected:
    // Takes over the reference of `buffer`, releasing one held before.
    void SetInterface(platform::IDirectSoundBuffer* buffer);
    CDirectSound* GetDevice() const { return device_; }

private:
    platform::IDirectSoundBuffer* buffer_ = nullptr;
    CDirectSound* device_;
};

class CDirectSoundBuffer : public CDirectSoundBufferBase {
public:
    using CDirectSoundBufferBase::CDirectSoundBufferBase;
    // 0, 1 not created, 2 the zero fill's Lock failed, 3 its Unlock failed.
    int Create(const WAVEFORMATEX* format, DWORD bytes, bool zeroFill, CSoundParameter* options) override;
    // A null buffer when DirectSound cannot duplicate.
    KTL::counted_ptr<CSoundBufferBase> Duplicate() override;
};

class CDirectSoundPrimaryBuffer : public CDirectSoundBufferBase {
public:
    using CDirectSoundBufferBase::CDirectSoundBufferBase;
    // Ignores its arguments: 0 made, 1 not.
    int Create(const WAVEFORMATEX* format, DWORD bytes, bool zeroFill, CSoundParameter* options) override;
    // Empty: the primary buffer has no duplicate.
    KTL::counted_ptr<CSoundBufferBase> Duplicate() override;
};

}  // namespace tobikumoGameSDK3rd
