/*
 * Turns compressed audio held wholly in memory into PCM through an ACM conversion stream. Open
 * reads the file and tries InitializeNormal for a RIFF WAVE fmt and data chunk, then InitializeMP3
 * for a bare MPEG-1 frame header only when the file is not RIFF WAVE; either one sets the source
 * format, the data's offset and size, the block size and the length in ms. Open then asks for a
 * PCM destination format and opens the stream. Read runs ReadConvert repeatedly from
 * sourcePosition_, and SetCurrentPos reopens the stream and maps a PCM byte position back to a
 * source position.
 */
#include "sound/acm_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

namespace {

// Kbit/s by the header's four-bit bitrate index, one row per layer; the 0 entries are refused by
// InitializeMP3.
constexpr int kMpeg1Kbps[3][16] = {
    {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},  // layer I
    {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},     // layer II
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},      // layer III
};
constexpr DWORD kMpeg1Rates[4] = {44100, 48000, 32000, 0};

}  // namespace

// The format pointer aims at this object's own member, which is why copying is deleted; file_ is
// attached before Close because Close closes it.
CACMStream::CACMStream() : destinationFormatPointer_(&destinationFormat_) {
    file_.attach(new CMemoryFile);
    Close();
}

CACMStream::~CACMStream() { Close(); }

void CACMStream::Close() {
    riff_.Close();
    file_->Close();
    sourceFormat_ = nullptr;
    std::memset(&mpegFormat_, 0, sizeof mpegFormat_);
    std::memset(&destinationFormat_, 0, sizeof destinationFormat_);
    waveFormat_.clear();
    sourceSize_ = sourceOffset_ = sourcePosition_ = blockSize_ = 0;
    length_ = pcmPosition_ = 0;
    if (acm_ != nullptr) acmStreamClose(acm_, 0);
    acm_ = nullptr;
    std::memset(&header_, 0, sizeof header_);
}

int CACMStream::Open(const char* fileName) {
    Close();
    const std::string name = fileName != nullptr ? fileName : "";
    const int read = file_->Read(name);
    if (read != 0) {
        GetDebugLog().Print(sjis::kAcmOpenReadFailed, read, name.c_str());
        return 1;
    }
    int r = InitializeNormal();
    // Only 2, a file that is not RIFF WAVE, falls through to the MPEG header; any other
    // InitializeNormal failure ends Open with 2.
    if (r == 2) r = InitializeMP3();
    if (r != 0) {
        GetDebugLog().Print(sjis::kAcmOpenFailed, r, name.c_str());
        Close();
        return 2;
    }
    destinationFormat_.wFormatTag = WAVE_FORMAT_PCM;
    if (acmFormatSuggest(nullptr, sourceFormat_, &destinationFormat_, sizeof destinationFormat_,
                         ACM_FORMATSUGGESTF_WFORMATTAG) != 0) {
        GetDebugLog().Print(sjis::kAcmSuggestFailed);
        Close();
        return 3;
    }
    if (acmStreamOpen(&acm_, nullptr, sourceFormat_, &destinationFormat_, nullptr, 0, 0, 0) != 0) {
        GetDebugLog().Print(sjis::kAcmStreamOpenFailed);
        Close();
        return 4;
    }
    DWORD output = 0;
    // Checks that one source block converts to some PCM size; the size itself is not kept.
    if (acmStreamSize(acm_, blockSize_, &output, ACM_STREAMSIZEF_SOURCE) != 0) {
        GetDebugLog().Print(sjis::kAcmStreamSizeFailed);
        Close();
        return 5;
    }
    return 0;
}

int CACMStream::InitializeNormal() {
    if (!riff_.OpenMemory(file_->GetMemory(), file_->GetSize())) {
        GetDebugLog().Print(sjis::kAcmMmioOpenFailed);
        return 1;
    }
    MMCKINFO riff;
    riff.fccType = MakeFourCC('W', 'A', 'V', 'E');
    if (riff_.Descend(&riff, nullptr, MMIO_FINDRIFF) != 0) {
        GetDebugLog().Print(sjis::kAcmNotWave);
        return 2;
    }
    MMCKINFO chunk;
    chunk.ckid = MakeFourCC('f', 'm', 't', ' ');
    if (riff_.Descend(&chunk, &riff, MMIO_FINDCHUNK) != 0) {
        GetDebugLog().Print(sjis::kAcmNoFmt);
        return 3;
    }
    // The chunk's bytes as far as they exist; the extension the format
    // declares is cut to them, and a cbSize of 0 stays 0.
    waveFormat_.assign(std::max<std::size_t>(chunk.cksize, sizeof(WAVEFORMATEX)), 0);
    // The buffer is at least a WAVEFORMATEX long and zero-filled, so a fmt chunk shorter than the
    // struct still reads as a whole struct, with zeros after the chunk's bytes.
    const LONG got = riff_.Read(waveFormat_.data(), static_cast<LONG>(chunk.cksize));
    auto* format = reinterpret_cast<WAVEFORMATEX*>(waveFormat_.data());
    // 18 is the size of the base fields; e.g. 22 bytes read with a declared cbSize of 32 leave
    // cbSize 4.
    const std::size_t extension = got > 18 ? static_cast<std::size_t>(got) - 18 : 0;
    if (format->cbSize > extension) format->cbSize = static_cast<WORD>(extension);
    sourceFormat_ = format;
    if (format->wFormatTag == WAVE_FORMAT_PCM) {
        GetDebugLog().Print(sjis::kAcmPcmNotNeeded);
        return 4;
    }
    riff_.Ascend(&chunk);
    chunk.ckid = MakeFourCC('d', 'a', 't', 'a');
    if (riff_.Descend(&chunk, &riff, MMIO_FINDCHUNK) != 0) {
        GetDebugLog().Print(sjis::kAcmNoData);
        return 4;
    }
    if (format->nAvgBytesPerSec == 0) {
        GetDebugLog().Print(sjis::kAcmNoByteRate);
        return 4;
    }
    // The reader has bounded the chunk by the bytes that exist.
    sourceSize_ = chunk.cksize;
    // After Descend the reader stands at the data chunk's first byte, so its offset in the memory
    // image is where the source data starts.
    sourceOffset_ = static_cast<std::uint32_t>(riff_.Seek(0, SEEK_CUR));
    blockSize_ = format->nBlockAlign;
    // E.g. 160000 data bytes at 16000 bytes/s give 10000 ms; the product is 64-bit and the result
    // is capped at the int32 maximum.
    length_ = static_cast<std::int32_t>(
        std::min<std::uint64_t>(static_cast<std::uint64_t>(sourceSize_) * 1000 / format->nAvgBytesPerSec, 0x7FFFFFFF));
    return 0;
}

int CACMStream::InitializeMP3() {
    const DWORD fileSize = file_->GetSize();
    const BYTE* image = file_->GetMemory();
    if (fileSize <= 128) {
        GetDebugLog().Print(sjis::kMp3FileSizeBad, static_cast<int>(fileSize));
        return 1;
    }
    DWORD tagSize = 0;
    DWORD available = fileSize;
    // An ID3v2 size is four bytes of seven bits each: bytes 00 00 02 01 give 2<<7 + 1 = 257, plus
    // the 10-byte header, plus a 10-byte footer when the version is 4 or more and the footer flag
    // is set.
    if (std::memcmp(image, "ID3", 3) == 0) {
        tagSize = (static_cast<DWORD>(image[6]) << 21) + (static_cast<DWORD>(image[7]) << 14) +
                  (static_cast<DWORD>(image[8]) << 7) + image[9];
        tagSize += (image[3] >= 4 && (image[5] & 0x10) != 0) ? 20 : 10;
        // The tag plus 128 bytes must stay below the file size, which also keeps the four header
        // bytes read below inside the image.
        if (static_cast<std::uint64_t>(tagSize) + 128 >= fileSize) {
            GetDebugLog().Print(sjis::kMp3Id3SizeBad, static_cast<int>(fileSize), static_cast<int>(tagSize));
            return 1;
        }
        available = fileSize - tagSize;
    }
    const BYTE* h = image + tagSize;
    if (h[0] != 0xFF) {
        GetDebugLog().Print(sjis::kMp3Phase1Failed, h[0]);
        return 1;
    }
    // Eleven sync bits must be followed by version bits 11, so only MPEG-1 headers pass.
    if ((h[1] & 0xF8) != 0xF8) {
        GetDebugLog().Print(sjis::kMp3Phase2Failed, h[1]);
        return 1;
    }
    // Layer bits 11, 10 and 01 give layers I, II and III; 00 gives 4 and is refused.
    const int layer = 4 - ((h[1] >> 1) & 3);
    if (layer == 4) {
        GetDebugLog().Print(sjis::kMp3BadLayer);
        return 1;
    }
    const DWORD kbps = static_cast<DWORD>(kMpeg1Kbps[layer - 1][h[2] >> 4]);
    const DWORD rate = kMpeg1Rates[(h[2] >> 2) & 3];
    if (kbps == 0 || rate == 0) {
        GetDebugLog().Print(sjis::kMp3BadRate);
        return 1;
    }
    std::memset(&mpegFormat_, 0, sizeof mpegFormat_);
    mpegFormat_.wfx.wFormatTag = WAVE_FORMAT_MPEGLAYER3;
    mpegFormat_.wfx.nChannels = (h[3] >> 6) == 3 ? 1 : 2;
    mpegFormat_.wfx.nSamplesPerSec = rate;
    // 125 bytes per kbit/s: 128 kbit/s is 16000 bytes/s.
    mpegFormat_.wfx.nAvgBytesPerSec = kbps * 125;
    mpegFormat_.wfx.nBlockAlign = 1;
    mpegFormat_.wfx.cbSize = 12;
    mpegFormat_.wID = MPEGLAYER3_ID_MPEG;
    mpegFormat_.fdwFlags = MPEGLAYER3_FLAG_PADDING_OFF;
    // The frame length without padding: 128 kbit/s at 44100 Hz gives 144000 * 128 / 44100 = 417
    // bytes.
    mpegFormat_.nBlockSize = static_cast<WORD>(144000 * kbps / rate);
    mpegFormat_.nFramesPerBlock = 1;
    mpegFormat_.nCodecDelay = 1393;
    if (std::memcmp(image + fileSize - 128, "TAG", 3) == 0) available -= 128;
    // What is left must hold one frame: a shorter rest would make the data
    // size wrap below zero.
    if (available < std::max<DWORD>(mpegFormat_.nBlockSize, 4)) {
        GetDebugLog().Print(sjis::kMp3NoFrame);
        return 1;
    }
    // The coded data starts after the first frame's header; the decoder
    // finds the next frame itself.
    sourceOffset_ = tagSize + 4;
    sourceSize_ = available - 4;
    sourceFormat_ = &mpegFormat_.wfx;
    blockSize_ = mpegFormat_.nBlockSize;
    // Bytes times 8 over kbit/s is ms: 1000000 bytes at 128 kbit/s give 62500 ms.
    length_ = static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(sourceSize_) * 8 / kbps));
    return 0;
}

int CACMStream::GetCurrentPos() {
    if (acm_ == nullptr) return -1;
    return BytesToMs(pcmPosition_);
}

int CACMStream::SetCurrentPos(int ms) {
    const int bytes = MsToBytes(ms);
    if (bytes == -1 || ms < 0) return 1;
    if (ms >= GetLength()) return 2;
    if (acm_ != nullptr) {
        // The stream is reopened so the decoder starts with no state left from the old place.
        acmStreamClose(acm_, 0);
        acm_ = nullptr;
        std::memset(&header_, 0, sizeof header_);
        if (acmStreamOpen(&acm_, nullptr, sourceFormat_, &destinationFormat_, nullptr, 0, 0,
                          ACM_STREAMOPENF_NONREALTIME) != 0) {
            GetDebugLog().Print(sjis::kAcmSeekReopenFailed);
            acm_ = nullptr;
            return 3;
        }
    }
    DWORD source = 0;
    // Asks how many source bytes yield the target PCM byte count; the result is clamped to the
    // data so the next conversion never starts beyond it.
    if (acm_ != nullptr && acmStreamSize(acm_, static_cast<DWORD>(bytes), &source, ACM_STREAMSIZEF_DESTINATION) != 0) {
        // Decoding would go on from the old place while the position said
        // the new one.
        GetDebugLog().Print(sjis::kAcmSeekSizeFailed);
        return 3;
    }
    sourcePosition_ = std::min(source, sourceSize_);
    pcmPosition_ = bytes;
    return 0;
}

int CACMStream::Read(void* buffer, int bytes) {
    if (file_->GetMemory() == nullptr || acm_ == nullptr) return -1;
    if (bytes <= 0) return 0;
    auto* out = static_cast<BYTE*>(buffer);
    int total = 0;
    // One conversion may take coded bytes and give nothing yet (a decoder
    // still gathering a frame), or give less than a block's worth at the
    // end of the buffer: go on until the buffer is full or the data ends.
    for (;;) {
        int produced = 0;
        const std::uint32_t before = sourcePosition_;
        const int code = ReadConvert(out + total, bytes - total, produced);
        total += produced;
        if (code != 0 || total == bytes) break;
        // No PCM and no source consumed means the decoder can go no further, which is also what
        // stops the loop at the data's end.
        if (produced == 0 && sourcePosition_ == before) break;
    }
    pcmPosition_ += total;
    return total;
}

int CACMStream::ReadConvert(BYTE* buffer, int bytes, int& produced) {
    produced = 0;
    std::memset(&header_, 0, sizeof header_);
    header_.cbStruct = sizeof(ACMSTREAMHEADER);
    header_.pbSrc = file_->GetMemory() + sourceOffset_ + sourcePosition_;
    header_.cbSrcLength = sourceSize_ - sourcePosition_;
    header_.pbDst = buffer;
    header_.cbDstLength = static_cast<DWORD>(bytes);
    if (acmStreamPrepareHeader(acm_, &header_, 0) != 0) {
        GetDebugLog().Print(sjis::kAcmPrepareFailed);
        return 3;
    }
    // The whole rest of the data is always given, so it is the last input:
    // a short last block decodes as far as its own bytes go, and no padding
    // adds samples after the real end.
    if (acmStreamConvert(acm_, &header_, ACM_STREAMCONVERTF_BLOCKALIGN | ACM_STREAMCONVERTF_END) != 0) {
        GetDebugLog().Print(sjis::kAcmConvertFailed);
        acmStreamUnprepareHeader(acm_, &header_, 0);
        return 4;
    }
    if (acmStreamUnprepareHeader(acm_, &header_, 0) != 0) return 5;
    produced = static_cast<int>(header_.cbDstLengthUsed);
    // E.g. position 1000 with 417 source bytes used becomes 1417; the clamp keeps it at most
    // sourceSize_.
    sourcePosition_ = std::min(sourcePosition_ + header_.cbSrcLengthUsed, sourceSize_);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
