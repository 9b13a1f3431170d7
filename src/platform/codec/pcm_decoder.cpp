#include <algorithm>
#include <cstring>

#include "platform/codec/audio_decoder.h"
#include "platform/sound/wave_format.h"

// Extensible PCM: the samples are already PCM and pass through unchanged, in
// their own bit depth; only whole sample frames are handed on.
namespace platform {
namespace {

constexpr DWORD kFramesPerCall = 2048;

class PcmDecoder : public AudioDecoder {
public:
    PcmDecoder(DWORD frameBytes, WORD bits) : frame_(frameBytes), bits_(bits) {}
    DWORD PcmBytesFor(DWORD coded) const override { return coded / frame_ * frame_; }
    DWORD CodedBytesFor(DWORD pcm) const override { return pcm / frame_ * frame_; }
    WORD OutputBits() const override { return bits_; }
    DWORD Decode(const BYTE* src, DWORD size, bool last, std::vector<BYTE>& out) override {
        const DWORD bytes = Whole(size);
        // A partial frame at the very end is not heard.
        if (bytes == 0) return last ? size : 0;
        out.insert(out.end(), src, src + bytes);
        return bytes;
    }
    DWORD MaxPcmPerCall() const override { return kFramesPerCall * frame_; }
    DWORD DecodeInto(const BYTE* src, DWORD size, bool last, BYTE* dst, DWORD& written) override {
        written = Whole(size);
        if (written == 0) return last ? size : 0;
        std::memcpy(dst, src, written);
        return written;
    }

private:
    DWORD Whole(DWORD size) const { return std::min(size / frame_, kFramesPerCall) * frame_; }
    DWORD frame_;
    WORD bits_;
};

}  // namespace

std::unique_ptr<AudioDecoder> MakePcmDecoder(const WAVEFORMATEX& f) {
    WAVEFORMATEX pcm{};
    if (!ExtensibleAsPcm(reinterpret_cast<const BYTE*>(&f), sizeof(WAVEFORMATEX) + f.cbSize, &pcm)) return nullptr;
    // The frame and the byte rate must agree with the samples, or the
    // stream's length and its PCM would disagree.
    const DWORD frame = static_cast<DWORD>(pcm.nChannels) * pcm.wBitsPerSample / 8;
    if (pcm.nSamplesPerSec == 0 || pcm.nBlockAlign != frame ||
        pcm.nAvgBytesPerSec != static_cast<std::uint64_t>(pcm.nSamplesPerSec) * frame)
        return nullptr;
    return std::make_unique<PcmDecoder>(frame, pcm.wBitsPerSample);
}

}  // namespace platform
