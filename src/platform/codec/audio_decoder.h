#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/sound/direct_sound.h"

// One decoder per coded format, behind the conversion stream: it turns coded
// bytes into interleaved PCM of the source's rate and channels, signed 16-bit
// unless OutputBits says otherwise.
namespace platform {

class AudioDecoder {
public:
    virtual ~AudioDecoder() = default;
    // The PCM bytes that `coded` bytes give: whole blocks, plus what a short
    // last block's own bytes encode.
    virtual DWORD PcmBytesFor(DWORD coded) const = 0;
    // The coded bytes whose PCM fills `pcm` bytes, rounded down to blocks.
    virtual DWORD CodedBytesFor(DWORD pcm) const = 0;
    // The PCM's bits per sample (8-bit PCM is unsigned).
    virtual WORD OutputBits() const { return 16; }
    // Decodes from `src` (`size` bytes) and appends the PCM to `out`;
    // returns the coded bytes used, 0 when a whole block is not there. With
    // `last`, a short block is decoded as far as its bytes go.
    virtual DWORD Decode(const BYTE* src, DWORD size, bool last, std::vector<BYTE>& out) = 0;
    // The most PCM one DecodeInto call writes; 0 when the decoder has no
    // such bound (and no DecodeInto).
    virtual DWORD MaxPcmPerCall() const { return 0; }
    // As Decode, straight into `dst` (MaxPcmPerCall bytes of room);
    // `written` gets the PCM bytes.
    virtual DWORD DecodeInto(const BYTE*, DWORD, bool, BYTE*, DWORD& written) {
        written = 0;
        return 0;
    }
};

// Null when the format is not one this layer decodes, or its fields make no
// sense (no channels, no rate, a block too small for its header).
std::unique_ptr<AudioDecoder> MakeAudioDecoder(const WAVEFORMATEX& format);

// For the decoder factory: the ones in this folder.
std::unique_ptr<AudioDecoder> MakeMsAdpcmDecoder(const WAVEFORMATEX& format);
std::unique_ptr<AudioDecoder> MakeImaAdpcmDecoder(const WAVEFORMATEX& format);
std::unique_ptr<AudioDecoder> MakeG711Decoder(const WAVEFORMATEX& format);
std::unique_ptr<AudioDecoder> MakeMpegAudioDecoder(const WAVEFORMATEX& format);
// Extensible PCM; the extension must follow `format` (cbSize bytes of it).
std::unique_ptr<AudioDecoder> MakePcmDecoder(const WAVEFORMATEX& format);

}  // namespace platform
