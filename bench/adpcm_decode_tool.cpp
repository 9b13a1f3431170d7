// adpcm_decode IN.wav OUT.raw: decodes a compressed WAVE file through the
// codec service to raw 16-bit PCM, the way the compressed-audio stream does
// (the whole file in memory, conversions straight into the output buffer).
// The whole-process counterpart of `sox IN.wav -t raw OUT.raw`.
#include <cstdio>
#include <algorithm>
#include <vector>

#include "platform/codec/acm.h"
#include "platform/sound/riff_reader.h"

// Loads the whole input into memory, walks its RIFF chunks to the format and the data, then
// converts the data through one codec stream into OUT; a wrong argument count returns 2 and every
// other failure returns 1.
int main(int argc, char** argv) {
    using namespace platform;
    if (argc != 3) {
        std::fprintf(stderr, "usage: adpcm_decode IN.wav OUT.raw\n");
        return 2;
    }
    std::FILE* in = std::fopen(argv[1], "rb");
    if (in == nullptr) return 1;
    std::fseek(in, 0, SEEK_END);
    // The vector holds the entire file image, so the data chunk can later be converted in place
    // without a second read.
    std::vector<BYTE> image(static_cast<std::size_t>(std::ftell(in)));
    std::fseek(in, 0, SEEK_SET);
    const bool read = std::fread(image.data(), 1, image.size(), in) == image.size();
    std::fclose(in);
    if (!read) return 1;
    RiffReader riff;
    if (!riff.OpenMemory(image.data(), static_cast<DWORD>(image.size()))) return 1;
    MMCKINFO wave, chunk;
    wave.fccType = MakeFourCC('W', 'A', 'V', 'E');
    if (riff.Descend(&wave, nullptr, MMIO_FINDRIFF) != 0) return 1;
    chunk.ckid = MakeFourCC('f', 'm', 't', ' ');
    if (riff.Descend(&chunk, &wave, MMIO_FINDCHUNK) != 0) return 1;
    // The buffer is zero-filled and never shorter than WAVEFORMATEX, so a 16-byte fmt chunk still
    // reads as cbSize 0.
    std::vector<BYTE> format(std::max<std::size_t>(chunk.cksize, sizeof(WAVEFORMATEX)), 0);
    riff.Read(format.data(), static_cast<LONG>(chunk.cksize));
    auto* source = reinterpret_cast<WAVEFORMATEX*>(format.data());
    // cbSize may not claim extra bytes beyond those the chunk supplied.
    if (source->cbSize > format.size() - sizeof(WAVEFORMATEX)) source->cbSize = 0;
    riff.Ascend(&chunk);
    chunk.ckid = MakeFourCC('d', 'a', 't', 'a');
    if (riff.Descend(&chunk, &wave, MMIO_FINDCHUNK) != 0) return 1;
    // After descending into the data chunk, the reader's offset is where the samples start inside
    // the image.
    const BYTE* coded = image.data() + riff.Seek(0, SEEK_CUR);
    const DWORD codedSize = chunk.cksize;

    WAVEFORMATEX pcm{};
    pcm.wFormatTag = WAVE_FORMAT_PCM;
    HACMSTREAM stream = nullptr;
    // The suggestion fills in the PCM format from its tag alone; the stream then converts from the
    // source format to it.
    if (acmFormatSuggest(nullptr, source, &pcm, sizeof pcm, ACM_FORMATSUGGESTF_WFORMATTAG) != 0 ||
        acmStreamOpen(&stream, nullptr, source, &pcm, nullptr, 0, 0, 0) != 0)
        return 1;
    std::FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) return 1;
    std::vector<BYTE> buffer(1 << 18);
    DWORD used = 0;
    for (;;) {
        ACMSTREAMHEADER h{};
        h.cbStruct = sizeof h;
        h.pbSrc = const_cast<BYTE*>(coded) + used;
        h.cbSrcLength = codedSize - used;
        h.pbDst = buffer.data();
        h.cbDstLength = static_cast<DWORD>(buffer.size());
        acmStreamPrepareHeader(stream, &h, 0);
        // Each pass converts as many whole blocks as fit into the 256 KiB buffer and marks the
        // input as final.
        acmStreamConvert(stream, &h, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END);
        acmStreamUnprepareHeader(stream, &h, 0);
        used += h.cbSrcLengthUsed;
        // The loop ends on the first pass that neither consumes input nor produces output.
        if (h.cbDstLengthUsed == 0 && h.cbSrcLengthUsed == 0) break;
        std::fwrite(buffer.data(), 1, h.cbDstLengthUsed, out);
    }
    acmStreamClose(stream, 0);
    return std::fclose(out) == 0 ? 0 : 1;
}
