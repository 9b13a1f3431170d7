/*
 * Checks the shared table from GetTrigTable. It tests fixed rows of its cosine and arctangent
 * arrays, the cosine array's mirror symmetry and an arctangent that strictly rises.
 */
#include "foundation/trig_table.h"

#include <gtest/gtest.h>

namespace {

using namespace tobikumoGameSDK3rd;

TEST(TrigTable, TellingRows) {
    const CTrigTable& t = GetTrigTable();
    // Row 128 reads 0, row 256 reads -65536 and row 511 repeats row 1, as the mirror check below
    // requires.
    const std::pair<int, int> cosine[] = {{0, 65536},  {1, 65531},    {64, 46340}, {127, 804},
                                          {128, 0},    {256, -65536}, {384, 0},    {511, 65531}};
    for (const auto& [i, v] : cosine) {
        EXPECT_EQ(t.cosine[i], v) << "cosine " << i;
    }
    const std::pair<int, int> arctangent[] = {{0, 0}, {1, 40}, {128, 4836}, {255, 8171}};
    for (const auto& [i, v] : arctangent) {
        EXPECT_EQ(t.arctangent[i], v) << "arctangent " << i;
    }
}

TEST(TrigTable, CosineIsSymmetricAndArctangentRises) {
    const CTrigTable& t = GetTrigTable();
    for (int i = 1; i < CTrigTable::kCosineSize; ++i) {
        // Row i must equal row kCosineSize - i.
        EXPECT_EQ(t.cosine[i], t.cosine[CTrigTable::kCosineSize - i]) << i;
    }
    for (int i = 1; i < CTrigTable::kArctangentSize; ++i) {
        EXPECT_GT(t.arctangent[i], t.arctangent[i - 1]) << i;
    }
}

}  // namespace
