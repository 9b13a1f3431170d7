#include <mpg123.h>

#include <algorithm>
#include <mutex>

#include "platform/codec/acm.h"
#include "platform/codec/audio_decoder.h"

// MPEG audio through libmpg123's feed interface: coded bytes go in as they
// come, and the library finds the frames itself. The output is forced to
// signed 16-bit at the source's rate and channels, quiet, without gapless
// trimming, so it is the plain decode of every frame.
namespace platform {
namespace {

class MpegAudioDecoder : public AudioDecoder {
public:
    MpegAudioDecoder(const WAVEFORMATEX& f, DWORD frameBytes)  // layer I frames are counted as 1152 samples too: sizes are estimates
        : channels_(f.nChannels), frameBytes_(frameBytes),
          samplesPerFrame_(1152) {
        static std::once_flag once;
        std::call_once(once, [] { mpg123_init(); });
        handle_ = mpg123_new(nullptr, nullptr);
        if (handle_ == nullptr) return;
        mpg123_param(handle_, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
        mpg123_param(handle_, MPG123_REMOVE_FLAGS, MPG123_GAPLESS, 0);
        mpg123_format_none(handle_);
        mpg123_format(handle_, static_cast<long>(f.nSamplesPerSec), channels_ == 1 ? MPG123_MONO : MPG123_STEREO,
                      MPG123_ENC_SIGNED_16);
        if (mpg123_open_feed(handle_) != MPG123_OK) {
            mpg123_delete(handle_);
            handle_ = nullptr;
        }
    }
    ~MpegAudioDecoder() override {
        if (handle_ != nullptr) mpg123_delete(handle_);
    }
    bool Ready() const { return handle_ != nullptr; }

    // Estimates by whole frames of the first header's size.
    DWORD PcmBytesFor(DWORD coded) const override {
        return static_cast<DWORD>(static_cast<std::uint64_t>(coded) / frameBytes_ * samplesPerFrame_ * channels_ * 2);
    }
    DWORD CodedBytesFor(DWORD pcm) const override {
        return static_cast<DWORD>(static_cast<std::uint64_t>(pcm) / (samplesPerFrame_ * channels_ * 2) * frameBytes_);
    }
    DWORD Decode(const BYTE* src, DWORD size, bool, std::vector<BYTE>& out) override {
        const DWORD bytes = std::min<DWORD>(size, 4096);
        if (bytes > 0 && mpg123_feed(handle_, src, bytes) != MPG123_OK) return bytes;
        for (;;) {
            const std::size_t at = out.size();
            out.resize(at + 16384);
            std::size_t done = 0;
            const int r = mpg123_read(handle_, out.data() + at, 16384, &done);
            out.resize(at + done);
            if (r == MPG123_NEW_FORMAT || (r == MPG123_OK && done > 0)) continue;
            // NEED_MORE, DONE or an error in the bytes: what was decoded stands,
            // and the next feed resynchronises.
            break;
        }
        return bytes;
    }

private:
    DWORD channels_;
    DWORD frameBytes_;
    DWORD samplesPerFrame_;
    mpg123_handle* handle_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioDecoder> MakeMpegAudioDecoder(const WAVEFORMATEX& f) {
    if ((f.nChannels != 1 && f.nChannels != 2) || f.nSamplesPerSec == 0) return nullptr;
    DWORD frameBytes = f.nBlockAlign;
    if (f.wFormatTag == WAVE_FORMAT_MPEGLAYER3 && f.cbSize >= 12)
        frameBytes = reinterpret_cast<const MPEGLAYER3WAVEFORMAT*>(&f)->nBlockSize;
    if (frameBytes == 0) return nullptr;
    auto decoder = std::make_unique<MpegAudioDecoder>(f, frameBytes);
    if (!decoder->Ready()) return nullptr;
    return decoder;
}

}  // namespace platform
