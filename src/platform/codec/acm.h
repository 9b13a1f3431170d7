#pragma once

#include <cstdint>

#include "platform/sound/direct_sound.h"
#include "platform/win_types.h"

// Stands in for the Audio Compression Manager: stream conversion of
// compressed audio to 16-bit PCM. MS ADPCM, IMA ADPCM, A-law and mu-law are
// decoded here; MPEG audio (layers I to III) by libmpg123. Extensible PCM
// (wave_format.h) converts to the plain PCM of the same bit depth. Values are
// the platform's documented ones.
//
// Each call can be made to fail with InjectFault under its own name
// ("acmFormatSuggest", "acmStreamOpen", "acmStreamSize", "acmStreamConvert",
// ...); an injected failure answers MMSYSERR_ERROR and changes nothing.
namespace platform {

inline constexpr WORD WAVE_FORMAT_ADPCM = 0x0002;
inline constexpr WORD WAVE_FORMAT_ALAW = 0x0006;
inline constexpr WORD WAVE_FORMAT_MULAW = 0x0007;
inline constexpr WORD WAVE_FORMAT_IMA_ADPCM = 0x0011;
inline constexpr WORD WAVE_FORMAT_MPEG = 0x0050;
inline constexpr WORD WAVE_FORMAT_MPEGLAYER3 = 0x0055;

#pragma pack(push, 1)
// 30 bytes.
struct MPEGLAYER3WAVEFORMAT {
    WAVEFORMATEX wfx;
    WORD wID;
    DWORD fdwFlags;
    WORD nBlockSize;
    WORD nFramesPerBlock;
    WORD nCodecDelay;
};
#pragma pack(pop)
static_assert(sizeof(MPEGLAYER3WAVEFORMAT) == 30);

inline constexpr WORD MPEGLAYER3_ID_MPEG = 1;
inline constexpr DWORD MPEGLAYER3_FLAG_PADDING_OFF = 2;

struct AcmStream;
using HACMSTREAM = AcmStream*;
using HACMDRIVER = void*;
using DWORD_PTR = std::uintptr_t;

struct ACMSTREAMHEADER {
    DWORD cbStruct;
    DWORD fdwStatus;
    DWORD_PTR dwUser;
    BYTE* pbSrc;
    DWORD cbSrcLength;
    DWORD cbSrcLengthUsed;
    DWORD_PTR dwSrcUser;
    BYTE* pbDst;
    DWORD cbDstLength;
    DWORD cbDstLengthUsed;
    DWORD_PTR dwDstUser;
    DWORD dwReservedDriver[10];
};

inline constexpr MMRESULT ACMERR_NOTPOSSIBLE = 512;
inline constexpr MMRESULT ACMERR_UNPREPARED = 514;

inline constexpr DWORD ACM_FORMATSUGGESTF_WFORMATTAG = 0x00010000;
inline constexpr DWORD ACM_STREAMOPENF_NONREALTIME = 0x00000004;
inline constexpr DWORD ACM_STREAMSIZEF_SOURCE = 0x00000000;
inline constexpr DWORD ACM_STREAMSIZEF_DESTINATION = 0x00000001;
inline constexpr DWORD ACM_STREAMCONVERTF_BLOCKALIGN = 0x00000004;
inline constexpr DWORD ACM_STREAMCONVERTF_START = 0x00000010;
inline constexpr DWORD ACM_STREAMCONVERTF_END = 0x00000020;
inline constexpr DWORD ACMSTREAMHEADER_STATUSF_DONE = 0x00010000;
inline constexpr DWORD ACMSTREAMHEADER_STATUSF_PREPARED = 0x00020000;

// Fills `dst` with the PCM format a source decodes to (same rate and
// channels; 16-bit, or the source's own bits for extensible PCM). Only the
// tag WAVE_FORMAT_PCM is accepted as the suggestion's constraint; a source
// this layer cannot decode answers ACMERR_NOTPOSSIBLE.
MMRESULT acmFormatSuggest(HACMDRIVER driver, const WAVEFORMATEX* src, WAVEFORMATEX* dst, DWORD dstSize, DWORD flags);
MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER driver, const WAVEFORMATEX* src, const WAVEFORMATEX* dst,
                       void* filter, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
MMRESULT acmStreamClose(HACMSTREAM stream, DWORD flags);
// SOURCE: the PCM bytes `input` coded bytes give; DESTINATION: the coded
// bytes needed for `input` PCM bytes (whole blocks, rounded down).
MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags);
MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags);
MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags);
// Converts until the destination is full or the source is used up. Whole
// source blocks only, unless ACM_STREAMCONVERTF_END marks the last input:
// then a short last block decodes as far as its bytes go, never further.
// PCM that did not fit stays in the stream and comes first next time; a
// conversion with no source hands out only that.
MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags);

}  // namespace platform
