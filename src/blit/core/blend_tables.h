#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Lookup tables that turn the per-channel products of fades and blends into
// one read. Zero until BuildBlendTables first runs (the screen builds them);
// written on the screen's thread only, read by the blitters without a lock.
namespace tobikumoGameSDK3rd {

// [i][j] = floor(i * j / 255); indexed [weight][channel value].
extern std::uint8_t MulTable[256][256];
// [i][j] = floor(j * (255 - i) / 255).
extern std::uint8_t MulInvTable[256][256];
// [n][pixel]: each channel c of the RGB565 pixel becomes floor(c * n / 15).
extern std::uint16_t FadeTableRGB565[16][65536];
// The same for RGB555; bit 15 of the index is ignored and never set in an entry.
extern std::uint16_t FadeTableRGB555[16][65536];
// Index of the system-palette entry nearest to each RGB555 colour.
extern std::uint8_t PaletteIndexTableRGB555[32768];

// Fills MulTable, MulInvTable and both fade tables; the same values every time.
void BuildBlendTables();

// One system-palette entry as the palette search sees it.
struct PaletteColour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

// Fills PaletteIndexTableRGB555 from `count` entries: the nearest by the sum
// of absolute channel differences, the first of equally near ones winning.
// With no entries the table keeps what it held.
void FillPaletteIndexTable(const PaletteColour* entries, int count);

}  // namespace tobikumoGameSDK3rd
