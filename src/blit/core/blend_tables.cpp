/*
 * Fills the global lookup tables that the blitters read instead of multiplying per channel.
 * BuildBlendTables computes the weight-product and fade tables from fixed formulas alone.
 * FillPaletteIndexTable rebuilds the RGB555-to-palette map from whatever entries it is given.
 */
#include "blit/core/blend_tables.h"

#include <cstdlib>

namespace tobikumoGameSDK3rd {

std::uint8_t MulTable[256][256];
std::uint8_t MulInvTable[256][256];
std::uint16_t FadeTableRGB565[16][65536];
std::uint16_t FadeTableRGB555[16][65536];
std::uint8_t PaletteIndexTableRGB555[32768];

void BuildBlendTables() {
    for (int i = 0; i < 256; ++i) {
        for (int j = 0; j < 256; ++j) {
            // Indexed [weight][value], for example j = 128, i = 200 gives 25600 / 255 = 100.
            MulTable[j][i] = static_cast<std::uint8_t>(i * j / 255);
            // The complementary weight, 200 * 127 / 255 = 99; with the entry above that sums to
            // 199, one below 200, because each product rounds down on its own.
            MulInvTable[j][i] = static_cast<std::uint8_t>(i * (255 - j) / 255);
        }
    }
    for (int n = 0; n < 16; ++n) {
        for (int r = 0; r < 32; ++r) {
            for (int g = 0; g < 64; ++g) {
                for (int b = 0; b < 32; ++b) {
                    // Level 15 keeps every channel and level 0 gives black; red 31 at level 8
                    // becomes 248 / 15 = 16.
                    FadeTableRGB565[n][(r << 11) | (g << 5) | b] =
                        static_cast<std::uint16_t>(((r * n / 15) << 11) | ((g * n / 15) << 5) | (b * n / 15));
                }
            }
        }
        for (int r = 0; r < 32; ++r) {
            for (int g = 0; g < 32; ++g) {
                for (int b = 0; b < 32; ++b) {
                    const int j = (r << 10) | (g << 5) | b;
                    const auto v =
                        static_cast<std::uint16_t>(((r * n / 15) << 10) | ((g * n / 15) << 5) | (b * n / 15));
                    FadeTableRGB555[n][j] = v;
                    // The same value under both settings of bit 15, so that bit is ignored on
                    // lookup.
                    FadeTableRGB555[n][j | 0x8000] = v;
                }
            }
        }
    }
}

void FillPaletteIndexTable(const PaletteColour* entries, int count) {
    if (entries == nullptr || count <= 0) return;
    // Capped so that every chosen index fits the byte table.
    if (count > 256) count = 256;
    for (int j = 0; j < 32768; ++j) {
        // Each 5-bit channel is widened to the 0 to 248 scale of the palette, so 31 becomes 248.
        const int R = ((j >> 10) & 31) << 3;
        const int G = ((j >> 5) & 31) << 3;
        const int B = (j & 31) << 3;
        int best = 0;
        // Starts above any real distance, so entry 0 is always taken first; the strict test below
        // keeps the first of equally near entries.
        int bestDistance = 0x7FFFFFFF;
        for (int k = 0; k < count; ++k) {
            const int d = std::abs(R - entries[k].red) + std::abs(G - entries[k].green) + std::abs(B - entries[k].blue);
            if (d < bestDistance) {
                bestDistance = d;
                best = k;
            }
        }
        PaletteIndexTableRGB555[j] = static_cast<std::uint8_t>(best);
    }
}

}  // namespace tobikumoGameSDK3rd
