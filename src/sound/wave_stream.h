#pragma once

#include <cstdint>

#include "file/memory_file.h"
#include "foundation/ktl/counted_ptr.h"
#include "platform/sound/riff_reader.h"
#include "sound/sound_stream.h"

// The PCM stream of an uncompressed RIFF WAVE file (plain PCM, or extensible
// with the PCM subformat in the layouts plain PCM has), read through a C
// stream (file mode) or from the file's whole image (memory mode: a file
// found only in the directory's archive or along the search paths).
namespace tobikumoGameSDK3rd {

class CWaveStream : public CSoundStreamBase {
public:
    CWaveStream();
    ~CWaveStream() override;
    CWaveStream(const CWaveStream&) = delete;
    CWaveStream& operator=(const CWaveStream&) = delete;

    int Open(const char* fileName) override;
    void Close() override;
    int GetLength() override;
    // 0 moved (rounded down to whole sample frames), 1 no byte rate or a
    // negative ms, 2 ms at or beyond the length.
    int SetCurrentPos(int ms) override;
    int GetCurrentPos() override;
    int Read(void* buffer, int bytes) override;
    WAVEFORMATEX* GetFormat() override { return &format_; }

    // 0 opened, 1 the file could not be read, 2 not an uncompressed RIFF WAVE.
    // GetFormat describes extensible PCM as the plain PCM it plays as.
    int Load(const char* fileName);
    bool IsMemoryMode() const { return memoryMode_; }
    std::int32_t GetDataSize() const { return dataSize_; }

private:
    // 0 or the failing step (1 open, 2 no RIFF WAVE, 3 no fmt, 4 neither
    // PCM nor extensible PCM of 8 or 16 bits, mono or stereo, 5 no data
    // after fmt); each failure is logged.
    int Initialize();

    KTL::counted_ptr<CMemoryFile> file_;
    bool memoryMode_ = false;
    WAVEFORMATEX format_{};
    std::int32_t dataOffset_ = 0;
    std::int32_t dataSize_ = 0;
    std::int32_t position_ = 0;
    platform::RiffReader riff_;
};

}  // namespace tobikumoGameSDK3rd
