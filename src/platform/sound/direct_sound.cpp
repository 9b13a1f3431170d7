/*
 * Emulates DirectSound on top of the shared sound mixer. A Device is created without output;
 * Initialize opens the output, and SetCooperativeLevel writes the window and level into a
 * SoundDeviceFocus that the device shares with its buffers. CreateSoundBuffer returns either a
 * PrimaryBuffer, which only stores a format, or a SecondaryBuffer that owns a SoundVoice
 * registered with the mixer. Every voice field is read and written under the mixer's mutex,
 * because the mixer reads the same voices. Each object counts its own references and deletes
 * itself on the last Release.
 */
#include "platform/sound/direct_sound.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <list>
#include <memory>

#include "platform/fault_injection.h"
#include "platform/sound/sound_mixer.h"

namespace platform {

namespace {

std::int64_t SteadyNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Not recorded in the call log: the refill thread polls some of these
// every 20 ms for as long as a sound plays.
bool Fails(const char* call) { return ShouldFail(call); }

// The default format of the primary buffer: 22050 Hz, 8-bit, stereo.
WAVEFORMATEX DefaultPrimaryFormat() {
    // Two one-byte channels give a block of 2 bytes, and 22050 frames times 2 bytes gives 44100
    // bytes a second.
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 2;
    f.nSamplesPerSec = 22050;
    f.wBitsPerSample = 8;
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = 44100;
    return f;
}

// The reference count starts at 1 for the creator. The voice is shared with the mixer, and its
// sample data may also be shared with duplicates.
class SecondaryBuffer final : public IDirectSoundBuffer {
public:
    explicit SecondaryBuffer(std::shared_ptr<SoundVoice> voice) : voice_(std::move(voice)) {}

    ULONG AddRef() override { return ++refs_; }
    // The voice leaves the mixer under the mixer's lock before the buffer is deleted; if it
    // stayed, the mixer would keep playing a buffer nobody can reach.
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            {
                std::lock_guard guard(GetSoundMixer().Mutex());
                GetSoundMixer().RemoveLocked(voice_.get());
            }
            delete this;
        }
        return left;
    }

    const std::shared_ptr<SoundVoice>& Voice() const { return voice_; }

    HRESULT GetStatus(DWORD* status) override {
        if (Fails("IDirectSoundBuffer::GetStatus")) return DSERR_GENERIC;
        if (status == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        DWORD s = 0;
        // The looping bit is reported only while the voice plays.
        if (voice_->playing) s |= DSBSTATUS_PLAYING | (voice_->looping ? DSBSTATUS_LOOPING : 0);
        if (voice_->lost) s |= DSBSTATUS_BUFFERLOST;
        *status = s;
        return DS_OK;
    }

    // A secondary buffer's format is fixed at creation.
    HRESULT SetFormat(const WAVEFORMATEX*) override {
        if (Fails("IDirectSoundBuffer::SetFormat")) return DSERR_GENERIC;
        return DSERR_INVALIDCALL;
    }

    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override {
        if (Fails("IDirectSoundBuffer::GetFormat")) return DSERR_GENERIC;
        if (format == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // A caller's buffer smaller than WAVEFORMATEX gets only the leading bytes, and `written`
        // reports that count.
        const DWORD n = std::min<DWORD>(bytes, sizeof(WAVEFORMATEX));
        std::memcpy(format, &voice_->format, n);
        if (written != nullptr) *written = n;
        return DS_OK;
    }

    HRESULT SetCurrentPosition(DWORD position) override {
        if (Fails("IDirectSoundBuffer::SetCurrentPosition")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // The position is a byte offset into the buffer and must lie inside it.
        if (position >= voice_->data->size()) return DSERR_INVALIDPARAM;
        const DWORD frames = voice_->Frames();
        DWORD frame = position / voice_->format.nBlockAlign;
        if (frame >= frames) frame = 0;  // inside the unheard partial block
        // The voice keeps its position in frames with 16 fraction bits. With 16-bit stereo (4-byte
        // blocks), byte 10 becomes frame 2, which is stored as 131072.
        voice_->position = static_cast<std::uint64_t>(frame) << 16;
        return DS_OK;
    }

    HRESULT GetCurrentPosition(DWORD* play, DWORD* write) override {
        // Counted before the cursors are read: a query counted after a mix
        // has returned sees that mix's cursors.
        GetSoundMixer().CountCursorQuery();
        if (Fails("IDirectSoundBuffer::GetCurrentPosition")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // Either cursor pointer may be null, and then only the other one is read.
        if (play != nullptr) *play = voice_->PlayCursor();
        if (write != nullptr) *write = voice_->WriteCursor();
        return DS_OK;
    }

    HRESULT SetVolume(LONG volume) override {
        if (Fails("IDirectSoundBuffer::SetVolume")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // Volume needs DSBCAPS_CTRLVOLUME at creation. The value is only stored, and the mixer
        // applies it.
        if ((voice_->flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        if (volume < DSBVOLUME_MIN || volume > DSBVOLUME_MAX) return DSERR_INVALIDPARAM;
        voice_->volume = volume;
        return DS_OK;
    }

    HRESULT GetVolume(LONG* volume) override {
        if (Fails("IDirectSoundBuffer::GetVolume")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if ((voice_->flags & DSBCAPS_CTRLVOLUME) == 0) return DSERR_CONTROLUNAVAIL;
        if (volume == nullptr) return DSERR_INVALIDPARAM;
        *volume = voice_->volume;
        return DS_OK;
    }

    HRESULT SetPan(LONG pan) override {
        if (Fails("IDirectSoundBuffer::SetPan")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if ((voice_->flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
        // Pan works the same way, with DSBCAPS_CTRLPAN and the range DSBPAN_LEFT to DSBPAN_RIGHT.
        if (pan < DSBPAN_LEFT || pan > DSBPAN_RIGHT) return DSERR_INVALIDPARAM;
        voice_->pan = pan;
        return DS_OK;
    }

    HRESULT GetPan(LONG* pan) override {
        if (Fails("IDirectSoundBuffer::GetPan")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if ((voice_->flags & DSBCAPS_CTRLPAN) == 0) return DSERR_CONTROLUNAVAIL;
        if (pan == nullptr) return DSERR_INVALIDPARAM;
        *pan = voice_->pan;
        return DS_OK;
    }

    HRESULT SetFrequency(DWORD frequency) override {
        if (Fails("IDirectSoundBuffer::SetFrequency")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if ((voice_->flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
        // The "original" value becomes the buffer's own sample rate and is then range-checked like
        // any other value.
        if (frequency == DSBFREQUENCY_ORIGINAL) frequency = voice_->format.nSamplesPerSec;
        if (frequency < DSBFREQUENCY_MIN || frequency > DSBFREQUENCY_MAX) return DSERR_INVALIDPARAM;
        voice_->frequency = frequency;
        return DS_OK;
    }

    HRESULT GetFrequency(DWORD* frequency) override {
        if (Fails("IDirectSoundBuffer::GetFrequency")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if ((voice_->flags & DSBCAPS_CTRLFREQUENCY) == 0) return DSERR_CONTROLUNAVAIL;
        if (frequency == nullptr) return DSERR_INVALIDPARAM;
        *frequency = voice_->frequency;
        return DS_OK;
    }

    // Hands the caller one or two pieces of a range that may wrap round the buffer's end. For a
    // 1000-byte buffer, offset 900 and 300 bytes give 100 bytes at 900 and 200 bytes at 0.
    HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                 DWORD flags) override {
        if (Fails("IDirectSoundBuffer::Lock")) return DSERR_GENERIC;
        if (part1 == nullptr || bytes1 == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if (voice_->lost) return DSERR_BUFFERLOST;
        const DWORD size = static_cast<DWORD>(voice_->data->size());
        // These flags override the given offset and length.
        if (flags & DSBLOCK_FROMWRITECURSOR) offset = voice_->WriteCursor();
        if (flags & DSBLOCK_ENTIREBUFFER) bytes = size;
        if (offset >= size || bytes == 0 || bytes > size) return DSERR_INVALIDPARAM;
        const DWORD first = std::min(bytes, size - offset);
        const DWORD second = bytes - first;
        // A second pointer pair is needed only when the range wraps.
        if (second != 0 && (part2 == nullptr || bytes2 == nullptr)) return DSERR_INVALIDPARAM;

        // The caller writes into a copy; Unlock brings it back in one step.
        LockedRange range;
        range.offset = offset;
        range.bytes1 = first;
        range.bytes2 = second;
        range.copy = std::make_unique<BYTE[]>(bytes);
        std::memcpy(range.copy.get(), voice_->data->data() + offset, first);
        std::memcpy(range.copy.get() + first, voice_->data->data(), second);
        *part1 = range.copy.get();
        *bytes1 = first;
        if (part2 != nullptr) *part2 = second != 0 ? range.copy.get() + first : nullptr;
        if (bytes2 != nullptr) *bytes2 = second;
        locks_.push_back(std::move(range));
        return DS_OK;
    }

    // The range is found by the first pointer that Lock returned. The second part is located from
    // bytes1, so the caller's second pointer is not read.
    HRESULT Unlock(void* part1, DWORD bytes1, void*, DWORD bytes2) override {
        if (Fails("IDirectSoundBuffer::Unlock")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        auto it = std::find_if(locks_.begin(), locks_.end(),
                               [part1](const LockedRange& r) { return r.copy.get() == part1; });
        if (it == locks_.end()) return DSERR_INVALIDPARAM;
        std::vector<BYTE>& data = *voice_->data;
        // Writes back no more than the caller reports and no more than was locked, so a larger
        // count cannot run past the copy.
        std::memcpy(data.data() + it->offset, it->copy.get(), std::min(bytes1, it->bytes1));
        std::memcpy(data.data(), it->copy.get() + it->bytes1, std::min(bytes2, it->bytes2));
        // A range that is never unlocked is freed only when the buffer is deleted.
        locks_.erase(it);
        return DS_OK;
    }

    // The reserved and priority arguments are ignored.
    HRESULT Play(DWORD, DWORD, DWORD flags) override {
        if (Fails("IDirectSoundBuffer::Play")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        if (voice_->lost) return DSERR_BUFFERLOST;
        // Calling Play again only changes looping; the position and the request time stay as they
        // were.
        voice_->looping = (flags & DSBPLAY_LOOPING) != 0;
        if (!voice_->playing) {
            // The request time is stamped only when a stopped voice starts, and the latency field
            // is reset to -1 for it.
            voice_->playRequestedAt = SteadyNanoseconds();
            voice_->playToMixNanoseconds = -1;
        }
        voice_->playing = true;
        return DS_OK;
    }

    HRESULT Stop() override {
        if (Fails("IDirectSoundBuffer::Stop")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // The position is kept, so a later Play resumes where the voice stopped.
        voice_->playing = false;
        return DS_OK;
    }

    HRESULT Restore() override {
        if (Fails("IDirectSoundBuffer::Restore")) return DSERR_GENERIC;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // Only a lost buffer is refilled, and with silence; the caller must write its sound again.
        if (voice_->lost) {
            std::fill(voice_->data->begin(), voice_->data->end(), SilenceByte(voice_->format));
            voice_->lost = false;
        }
        return DS_OK;
    }

private:
    // One open Lock: where it starts, the sizes of its two parts and the caller's copy of them.
    struct LockedRange {
        DWORD offset = 0;
        DWORD bytes1 = 0;
        DWORD bytes2 = 0;
        std::unique_ptr<BYTE[]> copy;
    };

    // Private, so only Release can delete a buffer.
    ~SecondaryBuffer() override = default;

    std::atomic<ULONG> refs_{1};
    std::shared_ptr<SoundVoice> voice_;
    std::list<LockedRange> locks_;  // under the mixer's lock
};

// The primary buffer only carries the output format the program asked for;
// the mixer's own output stays 44.1 kHz 16-bit stereo.
class PrimaryBuffer final : public IDirectSoundBuffer {
public:
    // Shares the device's focus, so a later SetCooperativeLevel on the device is seen here.
    explicit PrimaryBuffer(std::shared_ptr<SoundDeviceFocus> device) : device_(std::move(device)) {}

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT GetStatus(DWORD* status) override {
        if (Fails("IDirectSoundBuffer::GetStatus")) return DSERR_GENERIC;
        if (status == nullptr) return DSERR_INVALIDPARAM;
        *status = 0;
        return DS_OK;
    }
    HRESULT SetFormat(const WAVEFORMATEX* format) override {
        if (Fails("IDirectSoundBuffer::SetFormat")) return DSERR_GENERIC;
        if (format == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // The level is read under the mixer's lock, the same lock SetCooperativeLevel holds when
        // it writes it.
        if (device_->level < DSSCL_PRIORITY) return DSERR_PRIOLEVELNEEDED;
        if (!IsPlayableFormat(*format)) return DSERR_BADFORMAT;
        format_ = *format;
        return DS_OK;
    }
    HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) override {
        if (Fails("IDirectSoundBuffer::GetFormat")) return DSERR_GENERIC;
        if (format == nullptr) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        const DWORD n = std::min<DWORD>(bytes, sizeof(WAVEFORMATEX));
        std::memcpy(format, &format_, n);
        if (written != nullptr) *written = n;
        return DS_OK;
    }
    // The primary buffer has no position, no controls and no lockable data; starting and stopping
    // it have no effect.
    HRESULT SetCurrentPosition(DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT GetCurrentPosition(DWORD*, DWORD*) override { return DSERR_INVALIDCALL; }
    HRESULT SetVolume(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetVolume(LONG*) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetPan(LONG) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetPan(LONG*) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT SetFrequency(DWORD) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT GetFrequency(DWORD*) override { return DSERR_CONTROLUNAVAIL; }
    HRESULT Lock(DWORD, DWORD, void**, DWORD*, void**, DWORD*, DWORD) override { return DSERR_PRIOLEVELNEEDED; }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return DSERR_INVALIDCALL; }
    HRESULT Play(DWORD, DWORD, DWORD) override { return DS_OK; }
    HRESULT Stop() override { return DS_OK; }
    HRESULT Restore() override { return DS_OK; }

private:
    ~PrimaryBuffer() override = default;
    std::atomic<ULONG> refs_{1};
    std::shared_ptr<SoundDeviceFocus> device_;
    WAVEFORMATEX format_ = DefaultPrimaryFormat();
};

// `initialized_` gates every call except Initialize, and decides whether Release closes the
// output.
class Device final : public IDirectSound {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        const ULONG left = --refs_;
        if (left == 0) {
            if (initialized_) CloseSoundOutput();
            delete this;
        }
        return left;
    }

    HRESULT Initialize(const void*) override {
        if (Fails("IDirectSound::Initialize")) return DSERR_GENERIC;
        if (initialized_) return DSERR_ALREADYINITIALIZED;
        // After a failed open the device stays uninitialized, so Initialize may be tried again.
        if (!OpenSoundOutput()) return DSERR_NODRIVER;
        initialized_ = true;
        return DS_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD level) override {
        if (Fails("IDirectSound::SetCooperativeLevel")) return DSERR_GENERIC;
        if (!initialized_) return DSERR_UNINITIALIZED;
        // Only the normal and priority levels are accepted, and only with a window.
        if (window == nullptr || (level != DSSCL_NORMAL && level != DSSCL_PRIORITY)) return DSERR_INVALIDPARAM;
        std::lock_guard guard(GetSoundMixer().Mutex());
        focus_->window = window;
        focus_->level = level;
        return DS_OK;
    }

    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) override {
        if (Fails("IDirectSound::CreateSoundBuffer")) return DSERR_GENERIC;
        if (buffer == nullptr || desc == nullptr || outer != nullptr) return DSERR_INVALIDPARAM;
        *buffer = nullptr;
        if (!initialized_) return DSERR_UNINITIALIZED;
        if (desc->dwFlags & DSBCAPS_PRIMARYBUFFER) {
            // A primary buffer takes neither a size nor a format; its format is set later through
            // SetFormat.
            if (desc->dwBufferBytes != 0 || desc->lpwfxFormat != nullptr) return DSERR_INVALIDPARAM;
            *buffer = new PrimaryBuffer(focus_);
            return DS_OK;
        }
        if (desc->lpwfxFormat == nullptr) return DSERR_INVALIDPARAM;
        // The format is copied, so the caller's structure need not outlive the call.
        const WAVEFORMATEX format = *desc->lpwfxFormat;
        if (!IsPlayableFormat(format)) return DSERR_BADFORMAT;
        if (desc->dwBufferBytes < DSBSIZE_MIN || desc->dwBufferBytes > DSBSIZE_MAX) return DSERR_INVALIDPARAM;

        auto voice = std::make_shared<SoundVoice>();
        // Always silence, so bytes a caller never writes never play stale memory.
        voice->data = std::make_shared<std::vector<BYTE>>(desc->dwBufferBytes, SilenceByte(format));
        voice->format = format;
        voice->flags = desc->dwFlags;
        voice->device = focus_;
        voice->frequency = format.nSamplesPerSec;
        std::lock_guard guard(GetSoundMixer().Mutex());
        // The id is taken under the same lock as the registration, so ids are not repeated between
        // concurrent creations.
        voice->id = GetSoundMixer().NextIdLocked();
        GetSoundMixer().AddLocked(voice);
        *buffer = new SecondaryBuffer(std::move(voice));
        return DS_OK;
    }

    HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) override {
        if (Fails("IDirectSound::DuplicateSoundBuffer")) return DSERR_GENERIC;
        if (duplicate == nullptr) return DSERR_INVALIDPARAM;
        *duplicate = nullptr;
        // Primary buffers and objects from elsewhere are refused, since only a SecondaryBuffer has
        // a voice to copy.
        auto* source = dynamic_cast<SecondaryBuffer*>(original);
        if (source == nullptr) return DSERR_INVALIDCALL;
        std::lock_guard guard(GetSoundMixer().Mutex());
        auto voice = std::make_shared<SoundVoice>();
        const SoundVoice& from = *source->Voice();
        // The sample data is shared, so writes through either buffer reach both. Play state and
        // position start fresh for the duplicate.
        voice->data = from.data;
        voice->format = from.format;
        voice->flags = from.flags;
        voice->device = from.device;
        voice->frequency = from.frequency;
        voice->volume = from.volume;
        voice->pan = from.pan;
        voice->id = GetSoundMixer().NextIdLocked();
        GetSoundMixer().AddLocked(voice);
        *duplicate = new SecondaryBuffer(std::move(voice));
        return DS_OK;
    }

private:
    ~Device() override = default;
    std::atomic<ULONG> refs_{1};
    bool initialized_ = false;
    std::shared_ptr<SoundDeviceFocus> focus_ = std::make_shared<SoundDeviceFocus>();
};

}  // namespace

HRESULT CreateDirectSoundInstance(IDirectSound** directSound) {
    if (directSound == nullptr) return E_INVALIDARG;
    *directSound = nullptr;
    // The output pointer was already cleared, so an injected failure also leaves null. The new
    // device must be initialized before it is used.
    if (Fails("CoCreateInstance(DirectSound)")) return E_FAIL;
    *directSound = new Device;
    return S_OK;
}

}  // namespace platform
