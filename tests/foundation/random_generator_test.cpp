#include "foundation/random_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace tobikumoGameSDK3rd;

// The 1998 reference code (sgenrand / genrand), transcribed on its own so the
// production class is checked against it rather than against itself.
class Reference1998 {
public:
    explicit Reference1998(unsigned long seed) {
        for (int i = 0; i < 624; i++) {
            mt[i] = seed & 0xffff0000UL;
            seed = (69069 * seed + 1) & 0xffffffffUL;
            mt[i] |= (seed & 0xffff0000UL) >> 16;
            seed = (69069 * seed + 1) & 0xffffffffUL;
        }
        mti = 624;
    }
    std::uint32_t genrand() {
        static const unsigned long mag01[2] = {0x0, 0x9908b0dfUL};
        unsigned long y;
        if (mti >= 624) {
            int kk;
            for (kk = 0; kk < 624 - 397; kk++) {
                y = (mt[kk] & 0x80000000UL) | (mt[kk + 1] & 0x7fffffffUL);
                mt[kk] = mt[kk + 397] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            for (; kk < 623; kk++) {
                y = (mt[kk] & 0x80000000UL) | (mt[kk + 1] & 0x7fffffffUL);
                mt[kk] = mt[kk + (397 - 624)] ^ (y >> 1) ^ mag01[y & 0x1];
            }
            y = (mt[623] & 0x80000000UL) | (mt[0] & 0x7fffffffUL);
            mt[623] = mt[396] ^ (y >> 1) ^ mag01[y & 0x1];
            mti = 0;
        }
        y = mt[mti++];
        y ^= (y >> 11);
        y ^= (y << 7) & 0x9d2c5680UL;
        y ^= (y << 15) & 0xefc60000UL;
        y ^= (y >> 18);
        return static_cast<std::uint32_t>(y & 0xffffffffUL);
    }

private:
    unsigned long mt[624];
    int mti;
};

// A stream over a word list: stores by appending, loads by reading back.
class MemoryStream : public CSerializeStream {
public:
    explicit MemoryStream(bool storing) : storing_(storing) {}
    bool IsStoring() override { return storing_; }
    void TransferUInt32(std::uint32_t* value) override { Transfer(value); }
    void TransferInt(std::int32_t* value) override { Transfer(value); }
    void TransferString(std::string*) override { ADD_FAILURE() << "the generator transfers no strings"; }
    void StartLoading() {
        storing_ = false;
        pos_ = 0;
    }
    std::vector<std::uint32_t> words;

private:
    template <class T>
    void Transfer(T* value) {
        if (storing_) {
            std::uint32_t w;
            std::memcpy(&w, value, sizeof w);
            words.push_back(w);
        } else {
            std::memcpy(value, &words.at(pos_++), sizeof *value);
        }
    }
    bool storing_;
    std::size_t pos_ = 0;
};

TEST(RandomGenerator, Seed4357GivesThe1998ReferenceSequence) {
    // First words of the reference for seed 4357, and the ones around the
    // first regeneration.
    CRandomGenerator rng(4357);
    const std::uint32_t first[] = {0xAAE64AC3u, 0x5E7C47DAu, 0xB98E8121u, 0xB010F327u,
                                   0x92DA86B4u, 0xCF8F28C4u, 0x4565C353u, 0xD6781B71u};
    for (std::uint32_t expected : first) {
        EXPECT_EQ(rng.GetNext(), expected);
    }
    for (int i = 8; i < 623; ++i) {
        rng.GetNext();
    }
    EXPECT_EQ(rng.GetNext(), 0x23219742u);  // word 623
    EXPECT_EQ(rng.GetNext(), 0x3E44719Du);  // word 624, after regenerating
}

TEST(RandomGenerator, MatchesTheReferenceForManySeedsAndDraws) {
    for (std::uint32_t seed : {0u, 1u, 4357u, 19650218u, 0xFFFFFFFFu}) {
        CRandomGenerator rng(seed);
        Reference1998 ref(seed);
        for (int i = 0; i < 2000; ++i) {
            ASSERT_EQ(rng.GetNext(), ref.genrand()) << "seed " << seed << " draw " << i;
        }
    }
}

TEST(RandomGenerator, SeedingIsNotTheStandardLibrarys) {
    CRandomGenerator rng(4357);
    std::mt19937 standard(4357);
    EXPECT_NE(rng.GetNext(), standard());
}

TEST(RandomGenerator, SetSeedRestartsTheSequence) {
    CRandomGenerator rng(99);
    const std::uint32_t a = rng.GetNext();
    rng.GetNext();
    rng.SetSeed(99);
    EXPECT_EQ(rng.GetNext(), a);
}

// A generator saved after `drawn` draws and loaded into another continues the
// same sequence; 624 draws leave the spent index 624 in the saved state.
TEST(RandomGenerator, LoadedStateContinuesTheSameSequence) {
    for (int drawn : {0, 1, 300, 623, 624, 625, 1500}) {
        CRandomGenerator original(12345);
        for (int i = 0; i < drawn; ++i) {
            original.GetNext();
        }
        MemoryStream stream(true);
        original.Serialize(stream);
        ASSERT_EQ(stream.words.size(), 625u);

        CRandomGenerator loaded(1);
        stream.StartLoading();
        loaded.Serialize(stream);
        for (int i = 0; i < 1000; ++i) {
            ASSERT_EQ(loaded.GetNext(), original.GetNext()) << "saved after " << drawn << ", draw " << i;
        }
    }
}

TEST(RandomGenerator, LoadedStateWithBadIndex) {
    // 625: never seeded, so the next draw seeds with 4357 first. A negative
    // index (a damaged stream) is taken as a spent state and regenerates.
    MemoryStream stream(true);
    CRandomGenerator source(777);
    source.Serialize(stream);

    stream.words.back() = 625;
    CRandomGenerator unseeded(1);
    stream.StartLoading();
    unseeded.Serialize(stream);
    Reference1998 ref(4357);
    for (int i = 0; i < 700; ++i) {
        ASSERT_EQ(unseeded.GetNext(), ref.genrand()) << i;
    }

    for (std::uint32_t badIndex : {0xFFFFFFFFu, 0x80000000u}) {
        stream.words.back() = badIndex;
        CRandomGenerator damaged(1);
        stream.StartLoading();
        damaged.Serialize(stream);
        CRandomGenerator expected(777);  // its fresh index is 624 too
        for (int i = 0; i < 700; ++i) {
            ASSERT_EQ(damaged.GetNext(), expected.GetNext()) << badIndex << " draw " << i;
        }
    }
}

}  // namespace
