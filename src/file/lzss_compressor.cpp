/*
 * Packs and unpacks the LZSS stream, with a 4096-byte ring that both sides start zero-filled at
 * position 4078. The three decoders share DecodeInto; they differ only in allocation and in how
 * many source bytes may be read. The encoder keeps one binary search tree per first byte over the
 * ring's positions. InsertNode finds the longest earlier match for the lookahead at r while adding
 * r, and DeleteNode drops the position that the ring is about to overwrite. InitTree and the zero
 * fill must come before the first InsertNode.
 */
#include "file/lzss_compressor.h"

#include <cstring>
#include <limits>
#include <new>

namespace tobikumoGameSDK3rd {
namespace {

constexpr int kRingMask = CLZSSCompressor::kRingSize - 1;
constexpr int kStart = CLZSSCompressor::kRingSize - CLZSSCompressor::kMaxMatch;  // 4078
constexpr int kThreshold = 2;  // matches this short are cheaper as literals
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

}  // namespace

// The high byte 0xFF00 counts the flag bits left: each code shifts flags right once, and after
// eight shifts bit 8 is clear, so the next source byte is read as flags. A set bit is a literal, a
// clear one a two-byte pair.
int CLZSSCompressor::DecodeInto(const BYTE* source, std::uint64_t sourceSize, BYTE* output, DWORD unpackedSize) {
    std::memset(ring_, 0, sizeof ring_);
    int r = kStart;
    unsigned flags = 0;
    std::uint64_t in = 0;
    DWORD left = unpackedSize;
    for (;;) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (in >= sourceSize) return kStreamTooShort;
            flags = source[in++] | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= sourceSize) return kStreamTooShort;
            BYTE c = source[in++];
            *output++ = c;
            ring_[r] = c;
            r = (r + 1) & kRingMask;
            // Stopping here, not at the end of a code, gives exactly unpackedSize bytes even when
            // the last pair is longer than needed.
            if (--left == 0) return kDecoded;
        } else {
            // Written as a difference so it cannot overflow, since in never passes sourceSize;
            // with kUnbounded the test never fires.
            if (sourceSize - in < 2) return kStreamTooShort;
            // Twelve-bit position and four-bit length: bytes 0x34 0xA5 give position 0xA34 and
            // length 5 + 3 = 8.
            int position = source[in] | ((source[in + 1] & 0xF0) << 4);
            int length = (source[in + 1] & 0x0F) + kThreshold + 1;
            in += 2;
            for (int k = 0; k < length; ++k) {
                BYTE c = ring_[(position + k) & kRingMask];
                *output++ = c;
                ring_[r] = c;
                r = (r + 1) & kRingMask;
                if (--left == 0) return kDecoded;
            }
        }
    }
}

int CLZSSCompressor::DecodeBounded(const BYTE* source, DWORD sourceSize, BYTE** output, DWORD unpackedSize,
                                   bool allocate) {
    if (unpackedSize == 0) return kNothingToDecode;
    if (allocate) {
        BYTE* block = new (std::nothrow) BYTE[unpackedSize];
        if (!block) return kOutOfMemory;
        *output = block;
    }
    return DecodeInto(source, sourceSize, *output, unpackedSize);
}

int CLZSSCompressor::Decode(const BYTE* source, BYTE** output, DWORD unpackedSize, bool allocate) {
    if (unpackedSize == 0) return kNothingToDecode;
    if (allocate) {
        BYTE* block = new (std::nothrow) BYTE[unpackedSize];
        if (!block) return kOutOfMemory;
        *output = block;
    }
    return DecodeInto(source, kUnbounded, *output, unpackedSize);
}

// A new block goes to the pointer only when its size fits an int; otherwise it is freed and only
// the result code remains.
int CLZSSCompressor::DecodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD unpackedSize) {
    if (output.get() != nullptr) {
        BYTE* target = output.checked_get();
        return Decode(source, &target, unpackedSize, false);
    }
    BYTE* block = nullptr;
    int result = Decode(source, &block, unpackedSize, true);
    if (block != nullptr && unpackedSize > 0 && unpackedSize <= static_cast<DWORD>(std::numeric_limits<int>::max())) {
        output.attach(block, true, static_cast<int>(unpackedSize), true);
    } else {
        delete[] block;
    }
    return result;
}

// Entries kRingSize + 1 to kRingSize + 256 of right_ are the roots, one per first byte; a parent_
// of kNoNode marks a position that is in no tree.
void CLZSSCompressor::InitTree() {
    for (int i = kRingSize + 1; i <= kRingSize + 256; ++i) right_[i] = kNoNode;
    for (int i = 0; i < kRingSize; ++i) parent_[i] = kNoNode;
}

void CLZSSCompressor::InsertNode(int r) {
    int cmp = 1;
    const BYTE* key = &ring_[r];
    int p = kRingSize + 1 + key[0];
    right_[r] = left_[r] = kNoNode;
    matchLength_ = 0;
    for (;;) {
        if (cmp >= 0) {
            if (right_[p] != kNoNode) {
                p = right_[p];
            } else {
                right_[p] = r;
                parent_[r] = p;
                return;
            }
        } else {
            if (left_[p] != kNoNode) {
                p = left_[p];
            } else {
                left_[p] = r;
                parent_[r] = p;
                return;
            }
        }
        int i = 1;
        for (; i < kMaxMatch; ++i) {
            // ring_ carries kMaxMatch - 1 mirrored bytes past its end, so p + i stays inside it
            // for every position p.
            cmp = key[i] - ring_[p + i];
            if (cmp != 0) break;
        }
        if (i > matchLength_) {
            matchPosition_ = p;
            matchLength_ = i;
            if (i >= kMaxMatch) break;
        }
    }
    // A full match: r takes p's place in the tree.
    parent_[r] = parent_[p];
    // A full match of 18 bytes cannot be bettered, so the older equal position p leaves the tree
    // and the nearer r takes its links.
    left_[r] = left_[p];
    right_[r] = right_[p];
    parent_[left_[p]] = r;
    parent_[right_[p]] = r;
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = r;
    } else {
        left_[parent_[p]] = r;
    }
    parent_[p] = kNoNode;
}

// Positions in no tree are skipped. With two children, p is replaced by q, the largest node of its
// left subtree, after q's own left child has taken q's place.
void CLZSSCompressor::DeleteNode(int p) {
    if (parent_[p] == kNoNode) return;
    int q;
    if (right_[p] == kNoNode) {
        q = left_[p];
    } else if (left_[p] == kNoNode) {
        q = right_[p];
    } else {
        q = left_[p];
        if (right_[q] != kNoNode) {
            do {
                q = right_[q];
            } while (right_[q] != kNoNode);
            right_[parent_[q]] = left_[q];
            parent_[left_[q]] = parent_[q];
            left_[q] = left_[p];
            parent_[left_[p]] = q;
        }
        right_[q] = right_[p];
        parent_[right_[p]] = q;
    }
    parent_[q] = parent_[p];
    if (right_[parent_[p]] == p) {
        right_[parent_[p]] = q;
    } else {
        left_[parent_[p]] = q;
    }
    parent_[p] = kNoNode;
}

int CLZSSCompressor::Encode(const BYTE* source, BYTE** output, DWORD inputSize, DWORD* packedSize, bool write) {
    *packedSize = 0;
    if (inputSize <= 16) {
        if (write) *output = nullptr;
        return 1;
    }
    const DWORD limit = inputSize - 8;
    InitTree();
    std::memset(ring_, 0, sizeof ring_);
    BYTE group[17];
    group[0] = 0;
    int groupSize = 1;
    unsigned mask = 1;
    int s = 0;
    int r = kStart;
    DWORD in = 0;
    DWORD packed = 0;
    int len = 0;
    for (; len < kMaxMatch && in < inputSize; ++len) ring_[r + len] = source[in++];
    // The 18 zero positions before r are inserted so that early matches can point into the zero
    // fill that the decoder's ring also starts with.
    for (int i = 1; i <= kMaxMatch; ++i) InsertNode(r - i);
    InsertNode(r);

    BYTE* out = nullptr;
    if (write) {
        out = new (std::nothrow) BYTE[limit];
        *output = out;
        if (!out) return 1;
    }
    auto fail = [&] {
        *packedSize = packed;
        if (write) {
            delete[] out;
            *output = nullptr;
        }
        return 1;
    };

    do {
        // Near the end the lookahead holds fewer than 18 real bytes, and a match may run on into
        // stale ones.
        if (matchLength_ > len) matchLength_ = len;
        if (matchLength_ <= kThreshold) {
            matchLength_ = 1;
            group[0] = static_cast<BYTE>(group[0] | mask);
            group[groupSize++] = ring_[r];
        } else {
            group[groupSize++] = static_cast<BYTE>(matchPosition_);
            group[groupSize++] =
                static_cast<BYTE>(((matchPosition_ >> 4) & 0xF0) | (matchLength_ - (kThreshold + 1)));
        }
        mask <<= 1;
        if (mask == 0x100) {
            packed += static_cast<DWORD>(groupSize);
            // Refusing before the copy keeps every write below limit, the size of out.
            if (packed >= limit) return fail();
            if (write) std::memcpy(out + packed - groupSize, group, static_cast<size_t>(groupSize));
            group[0] = 0;
            groupSize = 1;
            mask = 1;
        }
        const int lastMatchLength = matchLength_;
        int i = 0;
        for (; i < lastMatchLength && in < inputSize; ++i) {
            BYTE c = source[in++];
            DeleteNode(s);
            ring_[s] = c;
            if (s < kMaxMatch - 1) ring_[s + kRingSize] = c;
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            InsertNode(r);
        }
        // With the input used up, the window still slides by the match length; len shrinks, and
        // the loop ends when it reaches 0.
        while (i++ < lastMatchLength) {
            DeleteNode(s);
            s = (s + 1) & kRingMask;
            r = (r + 1) & kRingMask;
            if (--len) InsertNode(r);
        }
    } while (len > 0);

    // The last group may hold fewer than eight codes; its unused flag bits stay 0, and the decoder
    // stops by size before reading them.
    if (groupSize > 1) {
        packed += static_cast<DWORD>(groupSize);
        if (packed < limit && write) std::memcpy(out + packed - groupSize, group, static_cast<size_t>(groupSize));
    }
    if (packed >= limit) return fail();
    *packedSize = packed;
    return 0;
}

int CLZSSCompressor::EncodeToArray(const BYTE* source, KTL::counted_ptr<BYTE>& output, DWORD inputSize,
                                   DWORD* packedSize) {
    if (output.get() != nullptr) {
        BYTE* unused = nullptr;
        return Encode(source, &unused, inputSize, packedSize, false);
    }
    BYTE* block = nullptr;
    int result = Encode(source, &block, inputSize, packedSize, true);
    // The block is kept only when something was packed; after a refusal Encode has already freed
    // it and left block null.
    if (block != nullptr && *packedSize > 0) {
        output.attach(block, true, static_cast<int>(*packedSize), true);
    } else {
        delete[] block;
    }
    return result;
}

}  // namespace tobikumoGameSDK3rd
