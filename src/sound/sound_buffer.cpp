/*
 * Implements the sound buffers: a null buffer whose calls all fail with -1, and DirectSound
 * wrappers that each hold one buffer interface and map its HRESULTs to small codes. The base
 * wrapper owns the interface reference and releases it on replacement and on destruction. The
 * secondary and primary classes differ only in how Create asks the device for a buffer and in
 * whether Duplicate can copy it. Each wrapper keeps a non-owning pointer to the CDirectSound
 * device it was built with.
 */
#include "sound/sound_buffer.h"

#include <cstring>

namespace tobikumoGameSDK3rd {

namespace {
// Maps an HRESULT to 0 on success and 2 on any failure; most wrapper calls answer with this.
int Result(platform::HRESULT hr) { return platform::SUCCEEDED(hr) ? 0 : 2; }
}  // namespace

// Duplicating a null buffer yields a new null buffer, never an empty pointer.
KTL::counted_ptr<CSoundBufferBase> CNullSoundBuffer::Duplicate() {
    KTL::counted_ptr<CSoundBufferBase> copy;
    copy.attach(new CNullSoundBuffer);
    return copy;
}

// Releases the held interface, if any.
CDirectSoundBufferBase::~CDirectSoundBufferBase() { SetInterface(nullptr); }

void CDirectSoundBufferBase::SetInterface(platform::IDirectSoundBuffer* buffer) {
    // No AddRef is made: the caller's reference is taken over, so the caller must not release it
    // again.
    if (buffer_ != nullptr) buffer_->Release();
    buffer_ = buffer;
}

int CDirectSoundBufferBase::GetStatus() {
    if (buffer_ == nullptr) return SOUND_BUFFER_NONE;
    DWORD status = 0;
    // A status that cannot be read is reported as stopped, not as an error.
    if (platform::FAILED(buffer_->GetStatus(&status))) return SOUND_BUFFER_STOPPED;
    // Lost is checked first, so a lost buffer is reported as lost even when its playing bit is
    // set.
    if (status & platform::DSBSTATUS_BUFFERLOST) return SOUND_BUFFER_LOST;
    return (status & platform::DSBSTATUS_PLAYING) ? SOUND_BUFFER_PLAYING : SOUND_BUFFER_STOPPED;
}

int CDirectSoundBufferBase::SetFormat(const WAVEFORMATEX* format) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->SetFormat(format));
}

int CDirectSoundBufferBase::GetFormat(WAVEFORMATEX* out) {
    if (buffer_ == nullptr) return 1;
    // Room for exactly one WAVEFORMATEX is given, and the size actually written is not asked for.
    return Result(buffer_->GetFormat(out, sizeof(WAVEFORMATEX), nullptr));
}

int CDirectSoundBufferBase::SetCurrentPosition(DWORD byte) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->SetCurrentPosition(byte));
}

int CDirectSoundBufferBase::GetCurrentPosition(DWORD* play, DWORD* write) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->GetCurrentPosition(play, write));
}

int CDirectSoundBufferBase::SetVolume(LONG volume) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->SetVolume(volume));
}

int CDirectSoundBufferBase::GetVolume(LONG* out) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->GetVolume(out));
}

int CDirectSoundBufferBase::SetPan(LONG pan) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->SetPan(pan));
}

int CDirectSoundBufferBase::GetPan(LONG* out) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->GetPan(out));
}

int CDirectSoundBufferBase::SetFrequency(DWORD frequency) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->SetFrequency(frequency));
}

int CDirectSoundBufferBase::GetFrequency(DWORD* out) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->GetFrequency(out));
}

int CDirectSoundBufferBase::Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2,
                                 DWORD* bytes2) {
    if (buffer_ == nullptr) return 1;
    platform::HRESULT hr = buffer_->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0);
    // A lost buffer is restored once and the lock is retried. The restore's own result is ignored,
    // and a restored buffer's contents must be written again by the caller.
    if (hr == platform::DSERR_BUFFERLOST) {
        buffer_->Restore();
        hr = buffer_->Lock(offset, bytes, part1, bytes1, part2, bytes2, 0);
    }
    return Result(hr);
}

int CDirectSoundBufferBase::Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->Unlock(part1, bytes1, part2, bytes2));
}

int CDirectSoundBufferBase::Play(bool loop) {
    if (buffer_ == nullptr) return 1;
    // Plays from the current position; with loop set, it repeats until Stop.
    const platform::HRESULT hr = buffer_->Play(0, 0, loop ? platform::DSBPLAY_LOOPING : 0);
    // Lost is kept apart from other failures so the caller can Restore and refill before playing
    // again.
    if (hr == platform::DSERR_BUFFERLOST) return 2;
    return platform::SUCCEEDED(hr) ? 0 : 3;
}

int CDirectSoundBufferBase::Stop() {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->Stop());
}

int CDirectSoundBufferBase::Restore() {
    if (buffer_ == nullptr) return 1;
    return Result(buffer_->Restore());
}

int CDirectSoundBuffer::Create(const WAVEFORMATEX* format, DWORD bytes, bool zeroFill, CSoundParameter* options) {
    platform::DSBUFFERDESC desc{};
    desc.dwSize = 20;
    // Volume control and software mixing are always requested. The options can add global focus,
    // pan control and frequency control; null options add none.
    desc.dwFlags = platform::DSBCAPS_CTRLVOLUME | platform::DSBCAPS_LOCSOFTWARE;
    desc.dwBufferBytes = bytes;
    desc.lpwfxFormat = format;
    if (options != nullptr) {
        if (options->IsGlobalFocus()) desc.dwFlags |= platform::DSBCAPS_GLOBALFOCUS;
        if (options->IsPanControl()) desc.dwFlags |= platform::DSBCAPS_CTRLPAN;
        if (options->IsFrequencyControl()) desc.dwFlags |= platform::DSBCAPS_CTRLFREQUENCY;
    }
    CDirectSound* device = GetDevice();
    platform::IDirectSoundBuffer* buffer = nullptr;
    // Any missing link or refusal gives 1 and leaves the held interface unchanged.
    if (device == nullptr || device->GetInterface() == nullptr ||
        platform::FAILED(device->GetInterface()->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) {
        return 1;
    }
    // The new buffer is kept from here on, even if the zero fill below fails.
    SetInterface(buffer);
    if (zeroFill) {
        void* part = nullptr;
        DWORD length = 0;
        // The whole buffer is locked from 0, so the first part covers all of it and no second part
        // is requested.
        if (platform::FAILED(buffer->Lock(0, bytes, &part, &length, nullptr, nullptr, 0))) return 2;
        // Silence of the format: 8-bit samples are unsigned.
        const int silence = format != nullptr && format->wBitsPerSample == 8 ? 0x80 : 0;
        std::memset(part, silence, length);
        if (platform::FAILED(buffer->Unlock(part, length, nullptr, 0))) return 3;
    }
    return 0;
}

KTL::counted_ptr<CSoundBufferBase> CDirectSoundBuffer::Duplicate() {
    KTL::counted_ptr<CSoundBufferBase> copy;
    CDirectSound* device = GetDevice();
    platform::IDirectSoundBuffer* duplicate = nullptr;
    // DirectSound's duplicate shares the source's sample memory, so the copy plays the same data
    // without refilling. A new wrapper on the same device takes its reference.
    if (GetInterface() != nullptr && device != nullptr && device->GetInterface() != nullptr &&
        platform::SUCCEEDED(device->GetInterface()->DuplicateSoundBuffer(GetInterface(), &duplicate)) &&
        duplicate != nullptr) {
        auto* buffer = new CDirectSoundBuffer(device);
        buffer->SetInterface(duplicate);
        copy.attach(buffer);
        return copy;
    }
    // Any failure yields a null buffer instead of an empty pointer.
    copy.attach(new CNullSoundBuffer);
    return copy;
}

int CDirectSoundPrimaryBuffer::Create(const WAVEFORMATEX*, DWORD, bool, CSoundParameter*) {
    platform::DSBUFFERDESC desc{};
    desc.dwSize = 20;
    // The primary buffer is requested with only its own flag; its size and format must be left
    // zero here. The format can be changed later through SetFormat.
    desc.dwFlags = platform::DSBCAPS_PRIMARYBUFFER;
    CDirectSound* device = GetDevice();
    platform::IDirectSoundBuffer* buffer = nullptr;
    if (device == nullptr || device->GetInterface() == nullptr ||
        platform::FAILED(device->GetInterface()->CreateSoundBuffer(&desc, &buffer, nullptr)) || buffer == nullptr) {
        return 1;
    }
    SetInterface(buffer);
    return 0;
}

KTL::counted_ptr<CSoundBufferBase> CDirectSoundPrimaryBuffer::Duplicate() {
    return KTL::counted_ptr<CSoundBufferBase>();
}

}  // namespace tobikumoGameSDK3rd
