#include "platform/sound/wave_format.h"

#include <cstring>

namespace platform {

bool ExtensibleAsPcm(const BYTE* format, std::size_t bytes, WAVEFORMATEX* pcm) {
    if (format == nullptr || bytes < sizeof(WAVEFORMATEXTENSIBLE)) return false;
    WAVEFORMATEXTENSIBLE x;
    std::memcpy(&x, format, sizeof x);
    const WAVEFORMATEX& f = x.Format;
    if (f.wFormatTag != WAVE_FORMAT_EXTENSIBLE || f.cbSize < sizeof x - sizeof f) return false;
    if (std::memcmp(x.SubFormat, KSDATAFORMAT_SUBTYPE_PCM, sizeof x.SubFormat) != 0) return false;
    if (f.wBitsPerSample != 8 && f.wBitsPerSample != 16) return false;
    if (x.wValidBitsPerSample != f.wBitsPerSample) return false;
    // Mono on the centre speaker, stereo on front left and right; no mask
    // means the channels in their usual order.
    const DWORD usual = f.nChannels == 1 ? SPEAKER_FRONT_CENTER : SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT;
    if ((f.nChannels != 1 && f.nChannels != 2) || (x.dwChannelMask != 0 && x.dwChannelMask != usual)) return false;
    if (pcm != nullptr) {
        *pcm = f;
        pcm->wFormatTag = WAVE_FORMAT_PCM;
        pcm->cbSize = 0;
    }
    return true;
}

}  // namespace platform
