#pragma once

#include <cstdint>

#include "foundation/serialize.h"

// The SDK's pseudo-random generator: the 32-bit Mersenne twister MT19937 with
// the seeding of its 1998 reference implementation (not the later
// init_genrand that std::mt19937 uses), so a seed gives the reference
// sequence word for word.
namespace tobikumoGameSDK3rd {

class CRandomGenerator : public CSerializableBase {
public:
    static constexpr int kStateSize = 624;
    // Index meaning the generator was never seeded: the next draw seeds it
    // with kDefaultSeed first. Only a loaded state can carry it.
    static constexpr int kUnseeded = 625;
    static constexpr std::uint32_t kDefaultSeed = 4357;

    explicit CRandomGenerator(std::uint32_t seed);

    void SetSeed(std::uint32_t seed);
    std::uint32_t GetNext();

    // The 624 state words in order, then the index.
    void Serialize(CSerializeStream& stream) override;

private:
    void Regenerate();

    std::uint32_t mt_[kStateSize];
    std::int32_t index_;
};

}  // namespace tobikumoGameSDK3rd
