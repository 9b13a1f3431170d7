/*
 * Reads up to 256 system palette entries through the screen DC and hands their colours to
 * FillPaletteIndexTable.
 */
#include "draw/palette_index_table.h"

#include "blit/core/blend_tables.h"
#include "platform/gdi/gdi_dc.h"

namespace tobikumoGameSDK3rd {

void BuildPaletteIndexTable() {
    platform::HDC screen = platform::GetDC(nullptr);
    if (!screen) return;
    platform::PALETTEENTRY entries[256];
    const platform::UINT count = platform::GetSystemPaletteEntries(screen, 0, 256, entries);
    // The DC is released at once because only the copied entries are needed.
    platform::ReleaseDC(nullptr, screen);
    if (count == 0) return;
    PaletteColour colours[256];
    // Only the first count entries are converted and passed on.
    for (platform::UINT i = 0; i < count; ++i) colours[i] = {entries[i].peRed, entries[i].peGreen, entries[i].peBlue};
    FillPaletteIndexTable(colours, static_cast<int>(count));
}

}  // namespace tobikumoGameSDK3rd
