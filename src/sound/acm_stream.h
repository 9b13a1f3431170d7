#pragma once

#include <cstdint>
#include <vector>

#include "file/memory_file.h"
#include "foundation/ktl/counted_ptr.h"
#include "platform/codec/acm.h"
#include "platform/sound/riff_reader.h"
#include "sound/sound_stream.h"

// The stream of compressed audio: a RIFF WAVE file whose format is not PCM,
// or a bare MPEG-1 audio file with or without ID3 tags. The whole file stays
// in memory and each Read converts from it straight into the caller's buffer.
namespace tobikumoGameSDK3rd {

class CACMStream : public CSoundStreamBase {
public:
    CACMStream();
    ~CACMStream() override;
    CACMStream(const CACMStream&) = delete;
    CACMStream& operator=(const CACMStream&) = delete;

    // 0 open; 1 not read; 2 neither compressed WAVE nor MPEG audio; 3 no PCM
    // format suggested; 4 no conversion stream; 5 no size for one block.
    int Open(const char* fileName) override;
    void Close() override;
    // In ms; 0 when closed.
    int GetLength() override { return length_; }
    // 0 moved; 1 closed or a negative ms; 2 at or beyond the length;
    // 3 the conversion could not start again there.
    int SetCurrentPos(int ms) override;
    int GetCurrentPos() override;
    // -1 closed; 0 only at the real end of the sound; else the PCM bytes.
    int Read(void* buffer, int bytes) override;
    WAVEFORMATEX* GetFormat() override { return destinationFormatPointer_; }

    // 0, or the failing step: 1 no reader, 2 not RIFF WAVE, 3 no fmt chunk,
    // 4 PCM, no data chunk or no byte rate.
    int InitializeNormal();
    // 0, or 1 for any header the stream cannot use.
    int InitializeMP3();

    std::uint32_t GetSourceDataOffset() const { return sourceOffset_; }
    std::uint32_t GetSourceDataSize() const { return sourceSize_; }
    std::uint32_t GetSourcePosition() const { return sourcePosition_; }
    std::uint32_t GetSourceBlockSize() const { return blockSize_; }
    const platform::WAVEFORMATEX* GetSourceFormat() const { return sourceFormat_; }
    const platform::MPEGLAYER3WAVEFORMAT& GetMpegFormat() const { return mpegFormat_; }

private:
    // One conversion from the source position; 0, or 3 to 5 for the step
    // that failed.
    int ReadConvert(BYTE* buffer, int bytes, int& produced);

    KTL::counted_ptr<CMemoryFile> file_;
    platform::RiffReader riff_;
    const platform::WAVEFORMATEX* sourceFormat_ = nullptr;
    WAVEFORMATEX* destinationFormatPointer_;
    WAVEFORMATEX destinationFormat_{};
    platform::MPEGLAYER3WAVEFORMAT mpegFormat_{};
    // The fmt chunk's own copy, its extension bounded by the bytes that
    // exist, so a codec never reads past the chunk.
    std::vector<BYTE> waveFormat_;
    platform::HACMSTREAM acm_ = nullptr;
    platform::ACMSTREAMHEADER header_{};
    std::uint32_t sourceSize_ = 0;
    std::uint32_t sourceOffset_ = 0;
    std::uint32_t sourcePosition_ = 0;
    std::int32_t length_ = 0;
    std::int32_t pcmPosition_ = 0;
    std::uint32_t blockSize_ = 0;
};

}  // namespace tobikumoGameSDK3rd
