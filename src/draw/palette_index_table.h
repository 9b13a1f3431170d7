#pragma once

namespace tobikumoGameSDK3rd {

// Fills PaletteIndexTableRGB555 from the current system palette, read
// through the screen DC; when no entry can be read the table keeps what it
// held (a display without a palette has none to read).
void BuildPaletteIndexTable();

}  // namespace tobikumoGameSDK3rd
