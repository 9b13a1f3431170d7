/*
 * Implements the packed-file bit codec. CPackBitStream holds one bit-level read or write position
 * and a pending run of literals, and PackEncode and PackDecode drive it. The encoder takes the
 * commonest byte as escape and writes a 1 bit for each occurrence. Every other byte goes into runs
 * made of a 0 bit, a gamma length and 8-bit literals. A run holding the literal 0 ends the stream,
 * so zero input bytes travel as the escape value and are turned back on decoding.
 */
#include "game/pack_codec.h"

namespace tobikumoGameSDK3rd {

CPackBitStream::CPackBitStream(const std::uint8_t* input, std::uint32_t size) : input_(input), inputSize_(size) {
    PackResetBits();
}

CPackBitStream::CPackBitStream(std::vector<std::uint8_t>* output) : output_(output) { PackResetBits(); }

void CPackBitStream::PackResetBits() {
    inputPosition_ = 0;
    current_ = 0;
    // A writer starts with 8 free bits; a reader starts with none, so its first bit read fetches a
    // byte.
    bits_ = output_ ? 8 : 0;
    run_.clear();
}

int CPackBitStream::PackReadByte() {
    if (inputPosition_ >= inputSize_) return -1;
    return input_[inputPosition_++];
}

void CPackBitStream::PackWriteByte(std::uint8_t value) { output_->push_back(value); }

// Bits come most significant first: after loading 0xA0 it returns 1, and the next call gives (0xA0
// >> 6) & 1 = 0.
int CPackBitStream::PackReadBit() {
    if (bits_ > 0) {
        --bits_;
        return (current_ >> bits_) & 1;
    }
    const int next = PackReadByte();
    if (next < 0) return -1;
    current_ = static_cast<std::uint8_t>(next);
    bits_ = 7;
    return current_ >> 7;
}

std::int32_t CPackBitStream::PackReadBits(int n) {
    std::int32_t value = 0;
    for (int i = 0; i < n; ++i) {
        const int bit = PackReadBit();
        if (bit < 0) return -1;
        value = value << 1 | bit;
    }
    return value;
}

void CPackBitStream::PackWriteBit(int bit) {
    // The bit goes into position bits_ - 1; the byte is appended only once all 8 are filled.
    --bits_;
    if (bit) current_ = static_cast<std::uint8_t>(current_ | 1u << bits_);
    if (bits_ == 0) {
        PackWriteByte(current_);
        current_ = 0;
        bits_ = 8;
    }
}

void CPackBitStream::PackWriteBits(int n, std::uint32_t value) {
    for (int i = n - 1; i >= 0; --i) PackWriteBit((value >> i) & 1);
}

// Example: n = 5 (binary 101) has 3 digits, so the code is 00 followed by 101. The leading zeros
// tell the reader how many bits follow the first 1.
void CPackBitStream::PackWriteGamma(std::uint32_t n) {
    int digits = 0;
    for (std::uint32_t v = n; v; v >>= 1) ++digits;
    PackWriteBits(digits - 1, 0);
    PackWriteBits(digits, n);
}

// Counts zeros up to the first 1 bit, then reads that many more bits below the leading 1. More
// than 31 zeros is rejected.
std::int64_t CPackBitStream::PackReadGamma() {
    int zeros = 0;
    for (;;) {
        const int bit = PackReadBit();
        if (bit < 0) return -1;
        if (bit) break;
        if (++zeros > 31) return -1;
    }
    std::int64_t value = 1;
    for (int i = 0; i < zeros; ++i) {
        const int bit = PackReadBit();
        if (bit < 0) return -1;
        value = value << 1 | bit;
    }
    return value;
}

void CPackBitStream::PackAddLiteral(std::uint8_t literal, std::uint32_t capacity) {
    // A run holds at most capacity - 1 literals; when capacity is 0 or 1, every literal is flushed
    // as a run of its own.
    if (run_.size() + 1 >= capacity) PackFlushLiterals();
    run_.push_back(literal);
}

void CPackBitStream::PackFlushLiterals() {
    if (run_.empty()) return;
    PackWriteBit(0);
    PackWriteGamma(static_cast<std::uint32_t>(run_.size()));
    for (std::uint8_t literal : run_) PackWriteBits(8, literal);
    run_.clear();
}

void PackEncode(const std::uint8_t* input, std::uint32_t size, std::vector<std::uint8_t>& stream,
                std::uint8_t* escape) {
    stream.clear();
    CPackBitStream bits(&stream);
    // A run never holds more than a quarter of the input, and at most 256 Ki
    // literals for large inputs.
    const std::uint32_t capacity = size < 1048576 ? size / 4 : 262144;

    std::uint32_t counts[256] = {};
    for (std::uint32_t i = 0; i < size; ++i) ++counts[input[i]];
    // The strict comparison keeps the lowest value on ties; an empty input leaves 0.
    int chosen = 0;
    for (int v = 1; v < 256; ++v)
        if (counts[v] > counts[chosen]) chosen = v;
    const std::uint8_t key = static_cast<std::uint8_t>(chosen);

    auto writeEscape = [&] {
        bits.PackFlushLiterals();
        bits.PackWriteBit(1);
    };
    for (std::uint32_t i = 0; i < size; ++i) {
        const std::uint8_t c = input[i];
        // A zero byte cannot be a literal, because a literal 0 ends the stream.
        if (c == 0) {
            if (key == 0)
                writeEscape();
            else
                bits.PackAddLiteral(key, capacity);  // decodes to 0
        } else if (c == key) {
            writeEscape();
        } else {
            bits.PackAddLiteral(c, capacity);
        }
    }
    bits.PackFlushLiterals();
    // End marker: a run of one literal 0.
    bits.PackWriteBit(0);
    bits.PackWriteGamma(1);
    bits.PackWriteBits(8, 0);
    // A partly filled byte is only appended once full, so this extra zero byte pushes the marker's
    // last bits into the output.
    bits.PackWriteBits(8, 0);
    *escape = key;
}

PackDecodeResult PackDecode(const std::uint8_t* stream, std::uint32_t streamLength, std::uint8_t* output,
                            std::uint32_t capacity, std::uint8_t escape, std::uint32_t* produced) {
    CPackBitStream bits(stream, streamLength);
    std::uint32_t written = 0;
    // Every return goes through this, so *produced always matches what was written.
    auto finish = [&](PackDecodeResult result) {
        *produced = written;
        return result;
    };
    for (;;) {
        const int flag = bits.PackReadBit();
        if (flag < 0) return finish(PackDecodeResult::Truncated);
        if (flag == 1) {
            if (written >= capacity) return finish(PackDecodeResult::Overrun);
            // A 1 bit stands for one escape byte in the output.
            output[written++] = escape;
            continue;
        }
        const std::int64_t count = bits.PackReadGamma();
        if (count < 0) return finish(PackDecodeResult::Truncated);
        for (std::int64_t i = 0; i < count; ++i) {
            const std::int32_t literal = bits.PackReadBits(8);
            if (literal < 0) return finish(PackDecodeResult::Truncated);
            // A literal 0 ends decoding even in the middle of a run.
            if (literal == 0) return finish(PackDecodeResult::Ok);
            if (written >= capacity) return finish(PackDecodeResult::Overrun);
            // A literal equal to the escape value decodes to 0.
            output[written++] = literal == escape ? 0 : static_cast<std::uint8_t>(literal);
        }
    }
}

}  // namespace tobikumoGameSDK3rd
