#pragma once

#include "platform/sound/direct_sound.h"

// A sound stream delivers the PCM bytes of one sound file piece by piece,
// with their format, the length and a read position in milliseconds.
namespace tobikumoGameSDK3rd {

using platform::WAVEFORMATEX;

class CSoundStreamBase {
public:
    virtual ~CSoundStreamBase() = default;
    virtual int Open(const char* fileName) = 0;
    virtual void Close() = 0;
    virtual int GetLength() = 0;
    virtual int SetCurrentPos(int ms) = 0;
    virtual int GetCurrentPos() = 0;
    virtual int Read(void* buffer, int bytes) = 0;
    // Owned by the stream; null when it has none.
    virtual WAVEFORMATEX* GetFormat() = 0;

    // Both -1 without a format or byte rate. BytesToMs takes the count as
    // unsigned 32-bit; both truncate and neither aligns to the block size.
    int BytesToMs(int bytes);
    int MsToBytes(int ms);
};

class CNullSoundStream : public CSoundStreamBase {
public:
    int Open(const char*) override { return -1; }
    void Close() override {}
    int GetLength() override { return -1; }
    int SetCurrentPos(int) override { return -1; }
    int GetCurrentPos() override { return -1; }
    int Read(void*, int) override { return 0; }
    WAVEFORMATEX* GetFormat() override { return nullptr; }
};

}  // namespace tobikumoGameSDK3rd
