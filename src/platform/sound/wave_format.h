#pragma once

#include <cstddef>

#include "platform/sound/direct_sound.h"

// WAVE_FORMAT_EXTENSIBLE: a WAVEFORMATEX whose 22-byte extension gives the
// valid bits of each sample, the speakers the channels go to, and the real
// format as a GUID. Audio editors, recorders and sox write it.
namespace platform {

inline constexpr WORD WAVE_FORMAT_EXTENSIBLE = 0xFFFE;

#pragma pack(push, 1)
// 40 bytes; the GUID kept as the 16 bytes it is stored as.
struct WAVEFORMATEXTENSIBLE {
    WAVEFORMATEX Format;
    WORD wValidBitsPerSample;
    DWORD dwChannelMask;
    BYTE SubFormat[16];
};
#pragma pack(pop)
static_assert(sizeof(WAVEFORMATEXTENSIBLE) == 40);

inline constexpr DWORD SPEAKER_FRONT_LEFT = 0x1;
inline constexpr DWORD SPEAKER_FRONT_RIGHT = 0x2;
inline constexpr DWORD SPEAKER_FRONT_CENTER = 0x4;

// KSDATAFORMAT_SUBTYPE_PCM, 00000001-0000-0010-8000-00AA00389B71, in its
// stored byte order.
inline constexpr BYTE KSDATAFORMAT_SUBTYPE_PCM[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                                      0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// `format` is the start of a fmt chunk of which `bytes` exist. true when it
// is an extensible format that plays like plain PCM: the PCM subformat, 8
// or 16 bits with every bit valid, mono or stereo on the usual speakers (or
// none named). `pcm` then gets the plain PCM format with the same fields
// (cbSize 0); it is left alone otherwise.
bool ExtensibleAsPcm(const BYTE* format, std::size_t bytes, WAVEFORMATEX* pcm);

}  // namespace platform
