#include "foundation/random_generator.h"

namespace tobikumoGameSDK3rd {

namespace {
constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpperMask = 0x80000000u;
constexpr std::uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr std::uint32_t kOddBit[2] = {0, kMatrix};

std::uint32_t Twist(std::uint32_t word, std::uint32_t next, std::uint32_t partner) {
    const std::uint32_t y = (word & kUpperMask) | (next & kLowerMask);
    return partner ^ (y >> 1) ^ kOddBit[y & 1];
}
}  // namespace

CRandomGenerator::CRandomGenerator(std::uint32_t seed) { SetSeed(seed); }

void CRandomGenerator::SetSeed(std::uint32_t seed) {
    // Two steps of the linear congruential generator per word: its high
    // halves make the word's high and low half.
    std::uint32_t s = seed;
    for (std::uint32_t& word : mt_) {
        word = s & 0xFFFF0000u;
        s = 69069u * s + 1u;
        word |= s >> 16;
        s = 69069u * s + 1u;
    }
    index_ = kStateSize;
}

void CRandomGenerator::Regenerate() {
    for (int k = 0; k < kStateSize - 1; ++k) {
        mt_[k] = Twist(mt_[k], mt_[k + 1], mt_[(k + kShift) % kStateSize]);
    }
    mt_[kStateSize - 1] = Twist(mt_[kStateSize - 1], mt_[0], mt_[kShift - 1]);
    index_ = 0;
}

std::uint32_t CRandomGenerator::GetNext() {
    if (index_ >= kStateSize) {
        if (index_ == kUnseeded) {
            SetSeed(kDefaultSeed);
        }
        Regenerate();
    }
    std::uint32_t y = mt_[index_++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

void CRandomGenerator::Serialize(CSerializeStream& stream) {
    const bool storing = stream.IsStoring();
    for (std::uint32_t& word : mt_) {
        stream.TransferUInt32(&word);
    }
    stream.TransferInt(&index_);
    // A loaded index below 0 would read before the state; it is taken as a
    // spent state instead (regenerated on the next draw).
    if (!storing && index_ < 0) {
        index_ = kStateSize;
    }
}

}  // namespace tobikumoGameSDK3rd
