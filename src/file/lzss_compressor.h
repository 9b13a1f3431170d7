#pragma once

#include <cstdint>

#include "foundation/ktl/counted_ptr.h"
#include "platform/win_types.h"

// The SDK's one packed stream format: LZSS with a 4096-byte ring that starts
// zero-filled, matches of 3 to 18 bytes and a flag byte per eight codes. The
// stream has no header; its container stores the unpacked size.
namespace tobikumoGameSDK3rd {

using platform::BYTE;
using platform::DWORD;

class CCompressorBase {
public:
    virtual int DecodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD unpackedSize) = 0;
    virtual int Decode(const BYTE* source, BYTE** output, DWORD unpackedSize, bool allocate) = 0;
    virtual int EncodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD inputSize,
                              DWORD* packedSize) = 0;
    virtual int Encode(const BYTE* source, BYTE** output, DWORD inputSize, DWORD* packedSize, bool write) = 0;
    virtual ~CCompressorBase() = default;
};

// Large (ring and search tree live inside): build it as a local for one call.
class CLZSSCompressor : public CCompressorBase {
public:
    static constexpr int kRingSize = 4096;
    static constexpr int kMaxMatch = 18;
    static constexpr int kNoNode = kRingSize;

    // Result codes of the decoders.
    static constexpr int kDecoded = 0;
    static constexpr int kNothingToDecode = 1;     // unpacked size 0
    static constexpr int kStreamTooShort = 2;      // the source ran out first
    static constexpr int kOutOfMemory = 3;

    // Unpacks until exactly unpackedSize bytes exist: 0, or 1 for a size of
    // 0 (nothing done, nothing allocated). With allocate a new[] array is
    // stored through output; otherwise *output is written. Reads as many
    // source bytes as the codes require: only for streams known to be whole.
    int Decode(const BYTE* source, BYTE** output, DWORD unpackedSize, bool allocate) override;
    // As Decode, reading no more than sourceSize bytes: 2 when the stream
    // ends before the unpacked size is reached (the output then holds what
    // was decoded). For streams from outside.
    int DecodeBounded(const BYTE* source, DWORD sourceSize, BYTE** output, DWORD unpackedSize, bool allocate);
    // Decodes into the array held (from its current element on) or into a
    // new one that the pointer then owns.
    int DecodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD unpackedSize) override;

    // 0 packed, 1 refused: inputs of 16 bytes or less, and data that would
    // not come out below inputSize - 8 bytes. *packedSize is always set (on
    // refusal, the count reached when the encoder gave up). With write a
    // new[] array of inputSize - 8 bytes holds the stream (null after a
    // refusal); without, the call only measures.
    int Encode(const BYTE* source, BYTE** output, DWORD inputSize, DWORD* packedSize, bool write) override;
    // Encodes into a new array that the pointer then owns; a pointer that
    // already holds an array is left as it is and the call only measures.
    int EncodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD inputSize,
                      DWORD* packedSize) override;

    // The encoder's search tree (Okumura's binary trees, one per first byte).
    void InitTree();
    void InsertNode(int r);
    void DeleteNode(int p);

    // Most bytes a stream of sourceSize bytes can unpack to: every code of
    // two bytes gives at most 18.
    static std::uint64_t MaxUnpackedSize(std::uint64_t sourceSize) { return sourceSize * 9; }

private:
    int DecodeInto(const BYTE* source, std::uint64_t sourceSize, BYTE* output, DWORD unpackedSize);

    BYTE ring_[kRingSize + kMaxMatch - 1];
    std::int32_t parent_[kRingSize + 1];
    std::int32_t left_[kRingSize + 1];
    std::int32_t right_[kRingSize + 257];
    int matchPosition_ = 0;
    int matchLength_ = 0;
};

}  // namespace tobikumoGameSDK3rd
