#pragma once

#include <cstdint>
#include <vector>

namespace tobikumoGameSDK3rd {

// The bit stream of the game's packed files: an escape byte (the commonest
// input byte) costs one bit, every other byte travels in runs of 8-bit
// literals whose lengths are Elias-gamma codes, and a literal 0 ends the
// stream. Bits go most significant first. Each call keeps its own bit state,
// so encoding and decoding may run on several threads at once.

// The state of one encoding or decoding.
class CPackBitStream {
public:
    // Reading from a stream of `size` bytes.
    CPackBitStream(const std::uint8_t* input, std::uint32_t size);
    // Writing into `output`, which grows as needed.
    explicit CPackBitStream(std::vector<std::uint8_t>* output);

    void PackResetBits();
    // The next input byte, or -1 at the end of the input.
    int PackReadByte();
    void PackWriteByte(std::uint8_t value);
    // The next bit, or -1 when the input has no more bits.
    int PackReadBit();
    // n bits (at most 24), most significant first; -1 when the input ends.
    std::int32_t PackReadBits(int n);
    void PackWriteBit(int bit);
    void PackWriteBits(int n, std::uint32_t value);
    void PackWriteGamma(std::uint32_t n);
    // A count of at least 1; -1 when the input ends or the code is longer
    // than 32 bits.
    std::int64_t PackReadGamma();
    // Appends a literal to the pending run, first flushing a run that holds
    // `capacity` - 1 literals or more.
    void PackAddLiteral(std::uint8_t literal, std::uint32_t capacity);
    void PackFlushLiterals();

private:
    const std::uint8_t* input_ = nullptr;
    std::uint32_t inputSize_ = 0;
    std::uint32_t inputPosition_ = 0;
    std::vector<std::uint8_t>* output_ = nullptr;
    std::uint8_t current_ = 0;
    int bits_ = 0;  // reading: bits left in current_; writing: free bits
    std::vector<std::uint8_t> run_;
};

// Encodes size bytes into `stream` (replacing its contents) and reports the
// escape byte: the most frequent value, the lowest on ties, 0 when empty.
void PackEncode(const std::uint8_t* input, std::uint32_t size, std::vector<std::uint8_t>& stream,
                std::uint8_t* escape);

enum class PackDecodeResult {
    Ok,          // the end marker was reached
    Truncated,   // the stream ended before its end marker
    Overrun,     // the stream would write more than the output holds
};

// Decodes until the end marker, writing at most `capacity` bytes; *produced
// says how many were written.
PackDecodeResult PackDecode(const std::uint8_t* stream, std::uint32_t streamLength, std::uint8_t* output,
                            std::uint32_t capacity, std::uint8_t escape, std::uint32_t* produced);

}  // namespace tobikumoGameSDK3rd
