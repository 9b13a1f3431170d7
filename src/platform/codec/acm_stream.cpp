/*
 * Implements the conversion-stream calls on top of AudioDecoder objects. acmStreamOpen builds an
 * AcmStream only when the destination format equals what acmFormatSuggest proposes for the source.
 * acmStreamConvert then feeds source bytes to the decoder and copies PCM out, parking what does
 * not fit in the stream's pending buffer for the next call. A header must be marked prepared
 * before it converts. Every call except acmStreamClose checks for an injected fault before doing
 * any work.
 */
#include <algorithm>
#include <cstring>

#include "platform/codec/acm.h"
#include "platform/codec/audio_decoder.h"
#include "platform/fault_injection.h"
#include "platform/sound/wave_format.h"

namespace platform {

// Owns its decoder. pending from pendingRead to its end is the PCM still owed to the caller, and
// both are reset to empty once it has all been handed out.
struct AcmStream {
    std::unique_ptr<AudioDecoder> decoder;
    // Decoded PCM the last destination had no room for; handed out first.
    std::vector<BYTE> pending;
    std::size_t pendingRead = 0;
};

namespace {

// Not recorded in the call log: these run for every conversion or every
// play, and the log would grow for as long as the program runs.
bool Fails(const char* call) { return ShouldFail(call); }

}  // namespace

// Only the tags listed here can open a stream; plain WAVE_FORMAT_PCM falls to default and gets
// null.
std::unique_ptr<AudioDecoder> MakeAudioDecoder(const WAVEFORMATEX& f) {
    switch (f.wFormatTag) {
    case WAVE_FORMAT_ADPCM: return MakeMsAdpcmDecoder(f);
    case WAVE_FORMAT_IMA_ADPCM: return MakeImaAdpcmDecoder(f);
    case WAVE_FORMAT_ALAW:
    case WAVE_FORMAT_MULAW: return MakeG711Decoder(f);
    case WAVE_FORMAT_MPEG:
    case WAVE_FORMAT_MPEGLAYER3: return MakeMpegAudioDecoder(f);
    case WAVE_FORMAT_EXTENSIBLE: return MakePcmDecoder(f);
    default: return nullptr;
    }
}

MMRESULT acmFormatSuggest(HACMDRIVER, const WAVEFORMATEX* src, WAVEFORMATEX* dst, DWORD dstSize, DWORD flags) {
    if (Fails("acmFormatSuggest")) return MMSYSERR_ERROR;
    if (src == nullptr || dst == nullptr || dstSize < sizeof(WAVEFORMATEX)) return MMSYSERR_INVALPARAM;
    // With the tag flag, the caller's dst must already ask for PCM, and it is read here before
    // being overwritten.
    if ((flags & ACM_FORMATSUGGESTF_WFORMATTAG) != 0 && dst->wFormatTag != WAVE_FORMAT_PCM) return ACMERR_NOTPOSSIBLE;
    const auto decoder = MakeAudioDecoder(*src);
    if (decoder == nullptr) return ACMERR_NOTPOSSIBLE;
    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    pcm.nChannels = src->nChannels;
    pcm.nSamplesPerSec = src->nSamplesPerSec;
    pcm.wBitsPerSample = decoder->OutputBits();
    // For example, 2 channels at 16 bits give nBlockAlign 4, and at 44100 Hz that is 176400 bytes
    // a second.
    pcm.nBlockAlign = static_cast<WORD>(pcm.nChannels * pcm.wBitsPerSample / 8);
    pcm.nAvgBytesPerSec = pcm.nSamplesPerSec * pcm.nBlockAlign;
    *dst = pcm;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamOpen(HACMSTREAM* stream, HACMDRIVER, const WAVEFORMATEX* src, const WAVEFORMATEX* dst, void*,
                       DWORD_PTR, DWORD_PTR, DWORD) {
    if (stream == nullptr) return MMSYSERR_INVALPARAM;
    *stream = nullptr;
    if (Fails("acmStreamOpen")) return MMSYSERR_ERROR;
    if (src == nullptr || dst == nullptr) return MMSYSERR_INVALPARAM;
    WAVEFORMATEX suggested{};
    suggested.wFormatTag = WAVE_FORMAT_PCM;
    // The memcmp leaves out the last WORD, cbSize, so a destination with a different extension
    // size still matches; every other field, including nAvgBytesPerSec, must equal the suggestion.
    if (acmFormatSuggest(nullptr, src, &suggested, sizeof suggested, ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ||
        std::memcmp(&suggested, dst, sizeof(WAVEFORMATEX) - sizeof(WORD)) != 0)
        return ACMERR_NOTPOSSIBLE;
    // The decoder is built a second time because the one acmFormatSuggest made was local to it.
    auto decoder = MakeAudioDecoder(*src);
    if (decoder == nullptr) return ACMERR_NOTPOSSIBLE;
    *stream = new AcmStream{std::move(decoder), {}, 0};
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamClose(HACMSTREAM stream, DWORD) {
    if (stream == nullptr) return MMSYSERR_INVALHANDLE;
    // Deleting the stream frees its decoder and pending PCM along with it.
    delete stream;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamSize(HACMSTREAM stream, DWORD input, DWORD* output, DWORD flags) {
    if (Fails("acmStreamSize")) return MMSYSERR_ERROR;
    if (stream == nullptr) return MMSYSERR_INVALHANDLE;
    if (output == nullptr) return MMSYSERR_INVALPARAM;
    const DWORD size = (flags & ACM_STREAMSIZEF_DESTINATION) != 0 ? stream->decoder->CodedBytesFor(input)
                                                                  : stream->decoder->PcmBytesFor(input);
    // Only the SOURCE direction treats zero as failure, since coded bytes that give no PCM cannot
    // convert; DESTINATION may round down to 0 for less than one block's PCM.
    if (size == 0 && input > 0 && (flags & ACM_STREAMSIZEF_DESTINATION) == 0) return ACMERR_NOTPOSSIBLE;
    *output = size;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamPrepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD) {
    if (Fails("acmStreamPrepareHeader")) return MMSYSERR_ERROR;
    if (stream == nullptr) return MMSYSERR_INVALHANDLE;
    if (header == nullptr || header->cbStruct < sizeof(ACMSTREAMHEADER)) return MMSYSERR_INVALPARAM;
    // Sets only the flag that acmStreamConvert requires; the buffer fields are not checked.
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamUnprepareHeader(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD) {
    if (Fails("acmStreamUnprepareHeader")) return MMSYSERR_ERROR;
    if (stream == nullptr) return MMSYSERR_INVALHANDLE;
    if (header == nullptr) return MMSYSERR_INVALPARAM;
    if ((header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
    header->fdwStatus &= ~ACMSTREAMHEADER_STATUSF_PREPARED;
    return MMSYSERR_NOERROR;
}

MMRESULT acmStreamConvert(HACMSTREAM stream, ACMSTREAMHEADER* header, DWORD flags) {
    if (Fails("acmStreamConvert")) return MMSYSERR_ERROR;
    if (stream == nullptr) return MMSYSERR_INVALHANDLE;
    if (header == nullptr) return MMSYSERR_INVALPARAM;
    if ((header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED) == 0) return ACMERR_UNPREPARED;
    const bool last = (flags & ACM_STREAMCONVERTF_END) != 0;
    DWORD used = 0;
    DWORD written = 0;
    auto& pending = stream->pending;
    // Each pass first drains pending into the destination, then stops if the destination is full
    // or the source is used up, and otherwise decodes one more call's worth.
    for (;;) {
        const std::size_t ready = pending.size() - stream->pendingRead;
        const DWORD take = static_cast<DWORD>(std::min<std::size_t>(ready, header->cbDstLength - written));
        if (take > 0) std::memcpy(header->pbDst + written, pending.data() + stream->pendingRead, take);
        written += take;
        stream->pendingRead += take;
        // Resetting once pending is drained keeps it from growing across calls and lets the direct
        // path below run.
        if (stream->pendingRead == pending.size()) {
            pending.clear();
            stream->pendingRead = 0;
        }
        // A conversion with an empty source still hands out pending PCM, because the drain runs
        // before this test.
        if (written == header->cbDstLength || used == header->cbSrcLength) break;
        // With nothing pending and room for a whole call's PCM, straight
        // into the destination.
        const DWORD most = stream->decoder->MaxPcmPerCall();
        // For example, a 2048-byte stereo MS ADPCM block gives 2036 frames, so most is 8144. That
        // block goes straight to pbDst only when 8144 bytes of room remain; otherwise it goes to
        // pending and the surplus waits.
        if (pending.empty() && most != 0 && header->cbDstLength - written >= most) {
            DWORD produced = 0;
            const DWORD consumed = stream->decoder->DecodeInto(header->pbSrc + used, header->cbSrcLength - used, last,
                                                               header->pbDst + written, produced);
            // Zero consumed means a short block without the END flag; it is left out of
            // cbSrcLengthUsed, so the caller sees it was not taken.
            if (consumed == 0) break;
            used += consumed;
            written += produced;
            continue;
        }
        const DWORD consumed =
            stream->decoder->Decode(header->pbSrc + used, header->cbSrcLength - used, last, pending);
        // The same stop applies on the pending path: the short block stays unused.
        if (consumed == 0) break;
        used += consumed;
    }
    header->cbSrcLengthUsed = used;
    header->cbDstLengthUsed = written;
    // DONE is set even when nothing was consumed or written.
    header->fdwStatus |= ACMSTREAMHEADER_STATUSF_DONE;
    return MMSYSERR_NOERROR;
}

}  // namespace platform
