/*
 * Keeps a bag of the six entries 0 to 5, ordered by use. Shuffle puts the unused entries first,
 * Take hands out bag entries in order and counts each one, and Release takes a count back. Once
 * every count is at least 1, Shuffle lowers all of them by one, so only the differences between
 * counts matter.
 */
#include "game/number_generator.h"

#include <utility>

#include "game/game_random.h"

namespace tobikumoGameSDK3rd {

void CNumberGenerator::Reset() {
    for (std::int32_t& count : UseCounts) count = 0;
}

void CNumberGenerator::Shuffle() {
    bool allUsed = true;
    for (std::int32_t count : UseCounts) allUsed = allUsed && count > 0;
    // Example: counts {2,1,1,3,1,1} become {1,0,0,2,0,0}, so entries 1, 2, 4 and 5 are put first.
    if (allUsed)
        for (std::int32_t& count : UseCounts) --count;
    int j = 0;
    for (int n = 0; n < 6; ++n)
        if (UseCounts[n] == 0) Bag[j++] = static_cast<std::int16_t>(n);
    int k = j;
    for (int n = 0; n < 6; ++n)
        if (UseCounts[n] != 0) Bag[k++] = static_cast<std::int16_t>(n);
    // Each group is shuffled only within itself: the first j slots among the unused entries, the
    // rest among the slots from j to 5.
    for (k = 0; k < j; ++k) std::swap(Bag[k], Bag[GameRandom(static_cast<std::uint32_t>(j))]);
    if (j < 6)
        for (k = j; k < 6; ++k) std::swap(Bag[k], Bag[j + GameRandom(static_cast<std::uint32_t>(6 - j))]);
    BagIndex = 0;
}

int CNumberGenerator::Next() {
    const int entry = Bag[BagIndex];
    // Wraps to 0 after 6 entries, so without a new Shuffle the same order repeats.
    BagIndex = static_cast<std::int16_t>((BagIndex + 1) % 6);
    return entry;
}

int CNumberGenerator::Take() {
    const int entry = Next();
    ++UseCounts[entry];
    // Counts the 0-based entry and returns the number 1 to 6.
    return entry + 1;
}

void CNumberGenerator::Release(int number) {
    if (number < 1 || number > 6) return;
    if (UseCounts[number - 1] > 0) --UseCounts[number - 1];
}

}  // namespace tobikumoGameSDK3rd
