/*
 * Decodes Microsoft ADPCM and IMA ADPCM into interleaved signed 16-bit PCM, one block per call.
 * BlockDecoder holds the shared block arithmetic: sizes come from SamplesIn, a short block is
 * decoded only when the caller marks it last, and DecodeBlock writes a whole block's frames. Each
 * subclass supplies its header size per channel, its SamplesIn count and its own prediction for
 * each sample. Before any decoder exists, the factories at the end reject formats that are not
 * mono or stereo, a zero rate, and blocks no bigger than their headers.
 */
#include <algorithm>
#include <cstring>

#include "platform/codec/audio_decoder.h"

// The two ADPCM formats of RIFF WAVE files. Each block starts afresh from
// its own header, so a block decodes without the ones before it.
namespace platform {
namespace {

inline std::int16_t Clamp16(int v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); }
// Reads a little-endian signed 16-bit value; for example, bytes 0xFE 0xFF give -2.
inline int Signed16(const BYTE* p) { return static_cast<std::int16_t>(p[0] | (p[1] << 8)); }
// Writes v little-endian at byte offset `at`, low byte first.
inline void Append16(BYTE* out, std::size_t at, std::int16_t v) {
    out[at] = static_cast<BYTE>(v);
    out[at + 1] = static_cast<BYTE>(static_cast<std::uint16_t>(v) >> 8);
}

// Extension bytes after the 18-byte format; the caller keeps cbSize within
// what exists.
inline const BYTE* Extension(const WAVEFORMATEX& f) { return reinterpret_cast<const BYTE*>(&f) + sizeof(WAVEFORMATEX); }

class BlockDecoder : public AudioDecoder {
public:
    BlockDecoder(DWORD blockAlign, DWORD channels, DWORD headerBytes)
        : blockAlign_(blockAlign), channels_(channels), headerBytes_(headerBytes) {}

    // For example, with IMA mono and a 256-byte block, SamplesIn(256) is 505 frames. 600 coded
    // bytes are then 2 blocks (2020 bytes) plus SamplesIn(88) = 169 frames (338 bytes), 2358 in
    // all.
    DWORD PcmBytesFor(DWORD coded) const override {
        return (coded / blockAlign_) * SamplesIn(blockAlign_) * channels_ * 2 +
               SamplesIn(coded % blockAlign_) * channels_ * 2;
    }
    DWORD CodedBytesFor(DWORD pcm) const override {
        // Counts whole blocks only; with 1010 PCM bytes per block, 2500 gives 2 blocks, or 512
        // coded bytes.
        return pcm / (SamplesIn(blockAlign_) * channels_ * 2) * blockAlign_;
    }
    // Grows `out` by the most one block can give, decodes into it, then trims it to what was
    // written. `at` is kept as an index rather than a pointer because resize may move the data.
    DWORD Decode(const BYTE* src, DWORD size, bool last, std::vector<BYTE>& out) override {
        const std::size_t at = out.size();
        out.resize(at + MaxPcmPerCall());
        DWORD written = 0;
        const DWORD used = DecodeInto(src, size, last, out.data() + at, written);
        out.resize(at + written);
        return used;
    }
    DWORD MaxPcmPerCall() const override { return SamplesIn(blockAlign_) * channels_ * 2; }
    DWORD DecodeInto(const BYTE* src, DWORD size, bool last, BYTE* dst, DWORD& written) override {
        written = 0;
        DWORD bytes = std::min(size, blockAlign_);
        // bytes is below blockAlign only when the source runs short, so a truncated block consumes
        // nothing unless it is marked last.
        if (bytes < blockAlign_ && !last) return 0;
        const DWORD samples = SamplesIn(bytes);
        if (samples == 0) return bytes;  // a stub too short for its header: nothing to hear
        DecodeBlock(src, samples, dst, 0);
        written = samples * channels_ * 2;
        return bytes;
    }

protected:
    // Sample frames that `bytes` of one block encode (0 below the header).
    virtual DWORD SamplesIn(DWORD bytes) const = 0;
    virtual void DecodeBlock(const BYTE* block, DWORD samples, BYTE* out, std::size_t at) = 0;

    DWORD blockAlign_;
    DWORD channels_;
    DWORD headerBytes_;
};

constexpr int kMsAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                   768, 614, 512, 409, 307, 230, 230, 230};
constexpr int kMsStandardCoefficients[7][2] = {{256, 0}, {512, -256}, {0, 0}, {192, 64},
                                               {240, 0}, {460, -208}, {392, -232}};

class MsAdpcmDecoder : public BlockDecoder {
public:
    // Each channel has seven header bytes: a predictor index byte, then the delta and two starting
    // samples at 16 bits each.
    MsAdpcmDecoder(const WAVEFORMATEX& f) : BlockDecoder(f.nBlockAlign, f.nChannels, 7u * f.nChannels) {
        for (const auto& c : kMsStandardCoefficients) coefficients_.push_back({c[0], c[1]});
        // Extension: samples per block, coefficient count, the pairs. A file's
        // own table replaces the standard one only when it is all there.
        if (f.cbSize >= 4) {
            const BYTE* ext = Extension(f);
            const DWORD count = ext[2] | (ext[3] << 8);
            // For example, a count of 7 needs cbSize of at least 32.
            if (count >= 1 && f.cbSize >= 4 + 4 * count) {
                coefficients_.clear();
                for (DWORD i = 0; i < count; ++i)
                    coefficients_.push_back({Signed16(ext + 4 + 4 * i), Signed16(ext + 6 + 4 * i)});
            }
        }
    }

protected:
    DWORD SamplesIn(DWORD bytes) const override {
        if (bytes < headerBytes_) return 0;
        // Two frames come from the header, then each byte gives two nibbles shared among the
        // channels; a 256-byte mono block gives 2 + 249 × 2 = 500 frames.
        return 2 + (bytes - headerBytes_) * 2 / channels_;
    }
    void DecodeBlock(const BYTE* b, DWORD samples, BYTE* out, std::size_t at) override {
        const DWORD ch = channels_;
        struct State { int c1, c2, delta, s1, s2; };
        // Two states are enough because the factory admits only mono and stereo.
        State st[2];
        for (DWORD c = 0; c < ch; ++c) {
            const DWORD predictor = b[c];
            // A predictor index past the table falls back to the first pair rather than indexing
            // beyond coefficients_.
            const auto& coef = coefficients_[predictor < coefficients_.size() ? predictor : 0];
            st[c] = {coef.first, coef.second, Signed16(b + ch + 2 * c), Signed16(b + 3 * ch + 2 * c),
                     Signed16(b + 5 * ch + 2 * c)};
        }
        std::size_t o = at;
        // The header's s2 is the older sample, so it is written before s1.
        for (DWORD c = 0; c < ch; ++c, o += 2) Append16(out, o, static_cast<std::int16_t>(st[c].s2));
        for (DWORD c = 0; c < ch; ++c, o += 2) Append16(out, o, static_cast<std::int16_t>(st[c].s1));
        const BYTE* p = b + headerBytes_;
        const DWORD nibbles = (samples - 2) * ch;
        // A file's own coefficients and a step that keeps growing on bad data
        // would overflow 32 bits: the prediction is taken in 64, and the step
        // held where no real encoder takes it (the result is clamped anyway).
        auto step = [&o, out](State& s, int code) {
            const auto predicted = static_cast<std::int64_t>(s.s1) * s.c1 + static_cast<std::int64_t>(s.s2) * s.c2;
            // code - ((code & 8) << 1) reads the nibble as signed 4-bit; for example, 9 gives 9 -
            // 16 = -7.
            const std::int64_t value = (predicted >> 8) + static_cast<std::int64_t>(code - ((code & 8) << 1)) * s.delta;
            const int sample = static_cast<int>(std::clamp<std::int64_t>(value, -32768, 32767));
            // For example, code 7 with delta 100 gives 768 × 100 >> 8 = 300, and small deltas
            // never fall below 16.
            s.delta = std::clamp((kMsAdaptation[code] * s.delta) >> 8, 16, 0x1FFFFF);
            s.s2 = s.s1;
            s.s1 = sample;
            Append16(out, o, static_cast<std::int16_t>(sample));
            o += 2;
        };
        // High nibble first; in stereo the high nibble is the left channel's.
        State& second = st[ch - 1];
        for (DWORD n = 0; n + 1 < nibbles; n += 2) {
            step(st[0], p[n >> 1] >> 4);
            step(second, p[n >> 1] & 0x0F);
        }
        if (nibbles & 1) step(st[0], p[nibbles >> 1] >> 4);
    }

private:
    std::vector<std::pair<int, int>> coefficients_;
};

// The low three bits of each code move the step index by this amount, and the result is clamped to
// the table.
constexpr int kImaIndexAdjust[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
constexpr int kImaStep[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

class ImaAdpcmDecoder : public BlockDecoder {
public:
    ImaAdpcmDecoder(const WAVEFORMATEX& f) : BlockDecoder(f.nBlockAlign, f.nChannels, 4u * f.nChannels) {}

protected:
    // After the header, each channel in turn has 4 bytes: 8 samples.
    DWORD SamplesIn(DWORD bytes) const override {
        if (bytes < headerBytes_) return 0;
        // For example, a 2048-byte stereo block gives 1 + 2040 / 8 × 8 = 2041 frames.
        return 1 + (bytes - headerBytes_) / (4 * channels_) * 8;
    }
    void DecodeBlock(const BYTE* b, DWORD samples, BYTE* out, std::size_t at) override {
        const DWORD ch = channels_;
        const std::size_t frameBytes = ch * 2;
        for (DWORD c = 0; c < ch; ++c) {
            // Each channel's header holds its first sample, then a step index byte that is clamped
            // so a corrupt header cannot index past kImaStep.
            int value = Signed16(b + 4 * c);
            int index = std::clamp<int>(b[4 * c + 2], 0, 88);
            Append16(out, at + c * 2, static_cast<std::int16_t>(value));
            // Data words are 4 bytes interleaved by channel, so word w of channel c sits at (w ×
            // ch + c) × 4 bytes past the header.
            const DWORD words = (samples - 1) / 8;
            for (DWORD w = 0; w < words; ++w) {
                const BYTE* p = b + headerBytes_ + (w * ch + c) * 4;
                for (int k = 0; k < 8; ++k) {
                    // The low nibble is the earlier sample.
                    const int code = (k & 1) ? (p[k >> 1] >> 4) : (p[k >> 1] & 0x0F);
                    const int step = kImaStep[index];
                    // For example, step 16 and code 5 give 2 + 16 + 4 = 22 before the sign bit is
                    // applied.
                    int diff = step >> 3;
                    if (code & 4) diff += step;
                    if (code & 2) diff += step >> 1;
                    if (code & 1) diff += step >> 2;
                    value = Clamp16((code & 8) ? value - diff : value + diff);
                    index = std::clamp(index + kImaIndexAdjust[code & 7], 0, 88);
                    // Frame 0 is the header sample, so nibble k of word w lands in frame 1 + 8w +
                    // k.
                    Append16(out, at + (1 + w * 8 + k) * frameBytes + c * 2, static_cast<std::int16_t>(value));
                }
            }
        }
    }
};

// nBlockAlign must exceed the header so that every full block carries data; stereo MS ADPCM, for
// example, needs more than 14 bytes.
bool BlockFormatUsable(const WAVEFORMATEX& f, DWORD headerPerChannel) {
    return (f.nChannels == 1 || f.nChannels == 2) && f.nSamplesPerSec != 0 &&
           f.nBlockAlign > headerPerChannel * f.nChannels;
}

}  // namespace

std::unique_ptr<AudioDecoder> MakeMsAdpcmDecoder(const WAVEFORMATEX& f) {
    if (!BlockFormatUsable(f, 7)) return nullptr;
    return std::make_unique<MsAdpcmDecoder>(f);
}

std::unique_ptr<AudioDecoder> MakeImaAdpcmDecoder(const WAVEFORMATEX& f) {
    // IMA also requires 4 bits per sample, which its SamplesIn assumes.
    if (!BlockFormatUsable(f, 4) || f.wBitsPerSample != 4) return nullptr;
    return std::make_unique<ImaAdpcmDecoder>(f);
}

}  // namespace platform
