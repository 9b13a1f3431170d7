#include "sound/wave_stream.h"

#include <algorithm>
#include <cstring>

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "platform/sound/wave_format.h"

namespace tobikumoGameSDK3rd {

CWaveStream::CWaveStream() {
    file_.attach(new CMemoryFile);
    Close();
}

CWaveStream::~CWaveStream() { Close(); }

int CWaveStream::Open(const char* fileName) { return Load(fileName); }

int CWaveStream::Load(const char* fileName) {
    Close();
    memoryMode_ = false;
    const std::string name = fileName != nullptr ? fileName : "";
    if (file_->Open(name, "rb") != 0) {
        memoryMode_ = true;
        if (file_->Read(name) != 0) {
            GetDebugLog().Print(sjis::kWaveStreamLoadFailed, name.c_str());
            return 1;
        }
    }
    if (Initialize() != 0) {
        Close();
        return 2;
    }
    return 0;
}

int CWaveStream::Initialize() {
    const bool opened = memoryMode_ ? riff_.OpenMemory(file_->GetMemory(), file_->GetSize())
                                    : riff_.OpenFile(file_->GetName().c_str());
    if (!opened) {
        GetDebugLog().Print(sjis::kWaveStreamMmioOpenFailed);
        return 1;
    }
    platform::MMCKINFO riff;
    riff.fccType = platform::MakeFourCC('W', 'A', 'V', 'E');
    if (riff_.Descend(&riff, nullptr, platform::MMIO_FINDRIFF) != 0) {
        GetDebugLog().Print(sjis::kWaveStreamNotWave);
        return 2;
    }
    platform::MMCKINFO chunk;
    chunk.ckid = platform::MakeFourCC('f', 'm', 't', ' ');
    if (riff_.Descend(&chunk, &riff, platform::MMIO_FINDCHUNK) != 0) {
        GetDebugLog().Print(sjis::kWaveStreamNoFmt);
        return 3;
    }
    // A 16-byte fmt chunk lends the two bytes after it as cbSize, which
    // nothing uses; a chunk cut short leaves the rest zero.
    std::memset(&format_, 0, sizeof format_);
    riff_.Read(&format_, sizeof format_);
    if (format_.wFormatTag == platform::WAVE_FORMAT_EXTENSIBLE &&
        chunk.cksize >= sizeof(platform::WAVEFORMATEXTENSIBLE)) {
        // Extensible PCM is read like plain PCM, and described as such to
        // the buffers that play it.
        platform::BYTE whole[sizeof(platform::WAVEFORMATEXTENSIBLE)];
        std::memcpy(whole, &format_, sizeof format_);
        const auto rest = static_cast<platform::LONG>(sizeof whole - sizeof format_);
        if (riff_.Read(whole + sizeof format_, rest) == rest) platform::ExtensibleAsPcm(whole, sizeof whole, &format_);
    }
    if (format_.wFormatTag != platform::WAVE_FORMAT_PCM) {
        GetDebugLog().Print(sjis::kWaveStreamNotPcm);
        return 4;
    }
    riff_.Ascend(&chunk);
    chunk.ckid = platform::MakeFourCC('d', 'a', 't', 'a');
    if (riff_.Descend(&chunk, &riff, platform::MMIO_FINDCHUNK) != 0) {
        GetDebugLog().Print(sjis::kWaveStreamNoData);
        return 5;
    }
    // The reader has bounded the size by the bytes that exist.
    dataSize_ = static_cast<std::int32_t>(std::min<platform::DWORD>(chunk.cksize, 0x7FFFFFFF));
    dataOffset_ = riff_.Seek(0, SEEK_CUR);
    // Straight to the data, not through SetCurrentPos, which refuses every
    // position of a chunk shorter than 1 ms and would leave the file stream
    // at the RIFF header.
    position_ = 0;
    if (!memoryMode_) std::fseek(file_->GetStream(), dataOffset_, SEEK_SET);
    return 0;
}

void CWaveStream::Close() {
    riff_.Close();
    file_->Close();
    memoryMode_ = false;
    std::memset(&format_, 0, sizeof format_);
    dataOffset_ = 0;
    dataSize_ = 0;
    position_ = 0;
}

int CWaveStream::GetLength() {
    if (!riff_.IsOpen()) return -1;
    return BytesToMs(dataSize_);
}

int CWaveStream::GetCurrentPos() {
    if (!riff_.IsOpen()) return -1;
    return BytesToMs(position_);
}

int CWaveStream::SetCurrentPos(int ms) {
    int bytes = MsToBytes(ms);
    if (bytes == -1 || ms < 0) return 1;
    if (ms >= GetLength()) return 2;
    // Whole sample frames only, so a seek never plays a byte out of step.
    if (format_.nBlockAlign > 1) bytes -= bytes % format_.nBlockAlign;
    bytes = std::min(bytes, dataSize_);
    position_ = bytes;
    if (!memoryMode_ && file_->GetStream() != nullptr) {
        std::fseek(file_->GetStream(), dataOffset_ + position_, SEEK_SET);
    }
    return 0;
}

int CWaveStream::Read(void* buffer, int bytes) {
    if (!riff_.IsOpen() || bytes <= 0 || buffer == nullptr) return 0;
    int count = std::min(bytes, dataSize_ - position_);
    if (count <= 0) return 0;
    if (memoryMode_) {
        std::memcpy(buffer, file_->GetMemory() + dataOffset_ + position_, static_cast<std::size_t>(count));
    } else {
        std::FILE* stream = file_->GetStream();
        if (stream == nullptr) return 0;
        count = static_cast<int>(std::fread(buffer, 1, static_cast<std::size_t>(count), stream));
    }
    position_ += count;
    return count;
}

}  // namespace tobikumoGameSDK3rd
