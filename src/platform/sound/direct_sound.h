#pragma once

#include "platform/win_types.h"

// Stands in for DirectSound: the device object, its secondary buffers and
// the primary buffer, over the process-wide software mixer
// (platform/sound/sound_mixer.h). Values are the platform's documented ones.
//
// Every call can be made to fail with InjectFault under its own name
// ("IDirectSound::CreateSoundBuffer", "IDirectSoundBuffer::Lock", ...); an
// injected failure answers DSERR_GENERIC and changes nothing.
namespace platform {

#pragma pack(push, 1)
// 18 bytes, as in a RIFF "fmt " chunk.
struct WAVEFORMATEX {
    WORD wFormatTag;
    WORD nChannels;
    DWORD nSamplesPerSec;
    DWORD nAvgBytesPerSec;
    WORD nBlockAlign;
    WORD wBitsPerSample;
    WORD cbSize;
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEX) == 18);

inline constexpr WORD WAVE_FORMAT_PCM = 1;

struct DSBUFFERDESC {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwBufferBytes;
    DWORD dwReserved;
    const WAVEFORMATEX* lpwfxFormat;
};

inline constexpr DWORD DSBCAPS_PRIMARYBUFFER = 0x1;
inline constexpr DWORD DSBCAPS_LOCSOFTWARE = 0x8;
inline constexpr DWORD DSBCAPS_CTRLFREQUENCY = 0x20;
inline constexpr DWORD DSBCAPS_CTRLPAN = 0x40;
inline constexpr DWORD DSBCAPS_CTRLVOLUME = 0x80;
inline constexpr DWORD DSBCAPS_GLOBALFOCUS = 0x8000;

inline constexpr DWORD DSBSTATUS_PLAYING = 0x1;
inline constexpr DWORD DSBSTATUS_BUFFERLOST = 0x2;
inline constexpr DWORD DSBSTATUS_LOOPING = 0x4;

inline constexpr DWORD DSBPLAY_LOOPING = 0x1;
inline constexpr DWORD DSBLOCK_FROMWRITECURSOR = 0x1;
inline constexpr DWORD DSBLOCK_ENTIREBUFFER = 0x2;

inline constexpr DWORD DSSCL_NORMAL = 1;
inline constexpr DWORD DSSCL_PRIORITY = 2;

inline constexpr LONG DSBVOLUME_MIN = -10000;
inline constexpr LONG DSBVOLUME_MAX = 0;
inline constexpr LONG DSBPAN_LEFT = -10000;
inline constexpr LONG DSBPAN_RIGHT = 10000;
inline constexpr DWORD DSBFREQUENCY_ORIGINAL = 0;
inline constexpr DWORD DSBFREQUENCY_MIN = 100;
inline constexpr DWORD DSBFREQUENCY_MAX = 200000;
// Buffer sizes a secondary buffer accepts.
inline constexpr DWORD DSBSIZE_MIN = 4;
inline constexpr DWORD DSBSIZE_MAX = 0x0FFFFFFF;

inline constexpr HRESULT MakeDirectSoundError(int code) { return static_cast<HRESULT>(0x88780000u + code); }
inline constexpr HRESULT DS_OK = 0;
inline constexpr HRESULT DSERR_GENERIC = E_FAIL;
inline constexpr HRESULT DSERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DSERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DSERR_CONTROLUNAVAIL = MakeDirectSoundError(30);
inline constexpr HRESULT DSERR_INVALIDCALL = MakeDirectSoundError(50);
inline constexpr HRESULT DSERR_PRIOLEVELNEEDED = MakeDirectSoundError(70);
inline constexpr HRESULT DSERR_BADFORMAT = MakeDirectSoundError(100);
inline constexpr HRESULT DSERR_NODRIVER = MakeDirectSoundError(120);
inline constexpr HRESULT DSERR_ALREADYINITIALIZED = MakeDirectSoundError(130);
inline constexpr HRESULT DSERR_BUFFERLOST = MakeDirectSoundError(150);
inline constexpr HRESULT DSERR_UNINITIALIZED = MakeDirectSoundError(170);

class IDirectSoundBuffer {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetStatus(DWORD* status) = 0;
    virtual HRESULT SetFormat(const WAVEFORMATEX* format) = 0;
    // Copies at most `bytes` of the format; `written` gets the count.
    virtual HRESULT GetFormat(WAVEFORMATEX* format, DWORD bytes, DWORD* written) = 0;
    // Rounded down to the format's block alignment.
    virtual HRESULT SetCurrentPosition(DWORD position) = 0;
    virtual HRESULT GetCurrentPosition(DWORD* play, DWORD* write) = 0;
    virtual HRESULT SetVolume(LONG volume) = 0;
    virtual HRESULT GetVolume(LONG* volume) = 0;
    virtual HRESULT SetPan(LONG pan) = 0;
    virtual HRESULT GetPan(LONG* pan) = 0;
    virtual HRESULT SetFrequency(DWORD frequency) = 0;
    virtual HRESULT GetFrequency(DWORD* frequency) = 0;
    // The two parts point into a copy of the range that Unlock writes back
    // under the mixer's lock, so the mixer never reads half-written bytes.
    virtual HRESULT Lock(DWORD offset, DWORD bytes, void** part1, DWORD* bytes1, void** part2, DWORD* bytes2,
                         DWORD flags) = 0;
    virtual HRESULT Unlock(void* part1, DWORD bytes1, void* part2, DWORD bytes2) = 0;
    virtual HRESULT Play(DWORD reserved, DWORD priority, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    // A lost buffer comes back as silence.
    virtual HRESULT Restore() = 0;

protected:
    virtual ~IDirectSoundBuffer() = default;
};

class IDirectSound {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Opens the output device of the selected backend (null guid: the default).
    virtual HRESULT Initialize(const void* guid) = 0;
    // A null window is refused. Buffers made without DSBCAPS_GLOBALFOCUS are
    // muted while this window is not the active one.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD level) = 0;
    virtual HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer, void* outer) = 0;
    // A second buffer on the same bytes, with its own cursor and controls.
    virtual HRESULT DuplicateSoundBuffer(IDirectSoundBuffer* original, IDirectSoundBuffer** duplicate) = 0;

protected:
    virtual ~IDirectSound() = default;
};

// What CoCreateInstance(CLSID_DirectSound, ..., IID_IDirectSound) gives: a
// new, uninitialised device object. Fault name "CoCreateInstance(DirectSound)".
HRESULT CreateDirectSoundInstance(IDirectSound** directSound);

}  // namespace platform
