#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

// Chooses the numbers 1 to 6 of new rows so that each comes up about equally
// often: the least used numbers are handed out first, in random order.
class CNumberGenerator {
public:
    // Use counts 0; the bag and its index stay.
    void Reset();
    // Refills the bag: numbers with count 0 first, then the others, each
    // group in random order.
    void Shuffle();
    // The next bag entry (0 to 5), cycling.
    int Next();
    // A number from 1 to 6, counted as used.
    int Take();
    // Gives a taken number back.
    void Release(int number);

    std::int32_t UseCounts[6]{};
    std::int16_t Bag[6]{0, 1, 2, 3, 4, 5};
    std::int16_t BagIndex = 0;
};

}  // namespace tobikumoGameSDK3rd
