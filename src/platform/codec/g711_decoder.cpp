/*
 * Builds a decoder for 8-bit A-law or mu-law audio. At construction every possible input byte is
 * expanded once into a 256-entry table of signed 16-bit samples. Decode then looks up each byte
 * and writes its sample low byte first, so the output is always twice the bytes consumed.
 */
#include <algorithm>
#include <array>

#include "platform/codec/audio_decoder.h"

// A-law and mu-law: one byte per sample, expanded by table.
namespace platform {
namespace {

std::int16_t MuLawToLinear(BYTE u) {
    u = static_cast<BYTE>(~u);
    // Example: byte 0xFF inverts to 0, so t = 0x84 and the result is 0; byte 0x00 inverts to 0xFF,
    // t = 252 << 7 = 32256, and the set top bit gives 132 - 32256 = -32124.
    int t = (((u & 0x0F) << 3) + 0x84) << ((u & 0x70) >> 4);
    return static_cast<std::int16_t>((u & 0x80) ? 0x84 - t : t - 0x84);
}

std::int16_t ALawToLinear(BYTE a) {
    a ^= 0x55;
    int t = (a & 0x0F) << 4;
    const int segment = (a & 0x70) >> 4;
    if (segment == 0) t += 8;
    else t = (t + 0x108) << (segment - 1);
    return static_cast<std::int16_t>((a & 0x80) ? t : -t);
}

class G711Decoder : public AudioDecoder {
public:
    G711Decoder(bool muLaw, DWORD channels) : channels_(channels) {
        for (int i = 0; i < 256; ++i) table_[i] = muLaw ? MuLawToLinear(static_cast<BYTE>(i)) : ALawToLinear(static_cast<BYTE>(i));
    }
    // Whole sample frames only; a lone byte of a stereo frame is not heard.
    DWORD PcmBytesFor(DWORD coded) const override { return coded / channels_ * channels_ * 2; }
    DWORD CodedBytesFor(DWORD pcm) const override { return pcm / (channels_ * 2) * channels_; }
    DWORD Decode(const BYTE* src, DWORD size, bool last, std::vector<BYTE>& out) override {
        // Takes at most 8192 bytes per call, rounded down to whole frames: stereo input of 5 bytes
        // consumes 4 and appends 8 output bytes.
        DWORD bytes = std::min<DWORD>(size, 8192) / channels_ * channels_;
        if (bytes == 0) return last ? size : 0;
        const std::size_t at = out.size();
        out.resize(at + bytes * 2);
        BYTE* o = out.data() + at;
        for (DWORD i = 0; i < bytes; ++i) {
            const auto v = static_cast<std::uint16_t>(table_[src[i]]);
            o[2 * i] = static_cast<BYTE>(v);
            o[2 * i + 1] = static_cast<BYTE>(v >> 8);
        }
        return bytes;
    }

private:
    DWORD channels_;
    std::array<std::int16_t, 256> table_{};
};

}  // namespace

std::unique_ptr<AudioDecoder> MakeG711Decoder(const WAVEFORMATEX& f) {
    if ((f.nChannels != 1 && f.nChannels != 2) || f.nSamplesPerSec == 0 || f.wBitsPerSample != 8) return nullptr;
    // Tag 7 selects the mu-law table; any other tag that passes the checks gets the A-law table.
    return std::make_unique<G711Decoder>(f.wFormatTag == 7, f.nChannels);
}

}  // namespace platform
