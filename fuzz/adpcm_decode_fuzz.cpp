// Input: six bytes that pick a format (tag, channels, block size, extension
// size), the extension, then coded bytes, converted by the codec service in
// pieces of varying size. The PCM never goes past the destination, and the
// whole decode is exactly as long as the size query promised: a short last
// block gives only what its bytes hold.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/codec/acm.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace platform;
    if (size < 6) return 0;
    static const WORD kTags[4] = {WAVE_FORMAT_ADPCM, WAVE_FORMAT_IMA_ADPCM, WAVE_FORMAT_ALAW, WAVE_FORMAT_MULAW};
    const WORD tag = kTags[data[0] & 3];
    const WORD channels = static_cast<WORD>(1 + ((data[0] >> 2) & 1));
    const WORD blockAlign = static_cast<WORD>(data[1] | ((data[2] & 0x0F) << 8));
    const WORD cbSize = data[3];
    const std::size_t piece = 1 + data[4] * 7u;
    data += 6;
    size -= 6;
    if (size < cbSize) return 0;
    std::vector<BYTE> format(sizeof(WAVEFORMATEX) + cbSize);
    WAVEFORMATEX wfx{};
    wfx.wFormatTag = tag;
    wfx.nChannels = channels;
    wfx.nSamplesPerSec = 8000;
    wfx.wBitsPerSample = (tag == WAVE_FORMAT_ALAW || tag == WAVE_FORMAT_MULAW) ? 8 : 4;
    wfx.nBlockAlign = (wfx.wBitsPerSample == 8) ? channels : blockAlign;
    wfx.nAvgBytesPerSec = 4000;
    wfx.cbSize = cbSize;
    std::memcpy(format.data(), &wfx, sizeof wfx);
    std::memcpy(format.data() + sizeof wfx, data, cbSize);
    data += cbSize;
    size -= cbSize;

    const auto* source = reinterpret_cast<const WAVEFORMATEX*>(format.data());
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, source, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0) return 0;
    HACMSTREAM stream = nullptr;
    if (acmStreamOpen(&stream, nullptr, source, &pcm, nullptr, 0, 0, 0) != 0) return 0;
    DWORD promised = 0;
    const bool sized = acmStreamSize(stream, static_cast<DWORD>(size), &promised, ACM_STREAMSIZEF_SOURCE) == 0;
    std::vector<BYTE> coded(data, data + size);
    std::vector<BYTE> out(piece + 16, 0xA5);
    std::size_t used = 0, produced = 0;
    for (int guard = 0; guard < 1000000; ++guard) {
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof h;
        h.pbSrc = coded.data() + used;
        h.cbSrcLength = static_cast<DWORD>(coded.size() - used);
        h.pbDst = out.data();
        h.cbDstLength = static_cast<DWORD>(piece);
        acmStreamPrepareHeader(stream, &h, 0);
        if (acmStreamConvert(stream, &h, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END) != 0) __builtin_trap();
        acmStreamUnprepareHeader(stream, &h, 0);
        if (h.cbDstLengthUsed > piece || h.cbSrcLengthUsed > h.cbSrcLength) __builtin_trap();
        if (out[piece] != 0xA5) __builtin_trap();
        used += h.cbSrcLengthUsed;
        produced += h.cbDstLengthUsed;
        if (h.cbDstLengthUsed == 0 && h.cbSrcLengthUsed == 0) break;
    }
    if (sized && produced != promised) __builtin_trap();
    if (!sized && produced != 0) __builtin_trap();
    acmStreamClose(stream, 0);
    return 0;
}
