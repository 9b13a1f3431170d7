#pragma once

#include <functional>
#include <string>
#include <vector>

#include "asset_canvas.h"
#include "glyph_renderer.h"

// Pieces the pictures share: blocks, shapes turned into masks, text centred
// in a box, and fixed-cell glyph sets.
namespace teskar4_assets {

inline constexpr Color kOutlineDark = 0x101830;

Color BlockColor(int number);

// A 32 x 32 block of `number` at (x, y); lit blocks are paler with a white rim.
void DrawBlock(CAssetCanvas& canvas, int x, int y, int number, bool lit);

// The pixels a drawing function sets on a key-green scratch canvas.
Mask MaskOf(int w, int h, const std::function<void(CAssetCanvas&)>& draw);

// The text as large as fits the box less its outline, centred in it.
void DrawTextCentred(CAssetCanvas& canvas, const std::string& text, int left, int top, int w, int h,
                     TextStyle style, Color topColor, Color bottomColor, int outline, Color outlineColor);

// One glyph per character, all of one em size and on one baseline, each
// centred in a cell of cellW x cellH less the outline and one clear pixel on
// every side.
std::vector<Mask> RenderCellGlyphs(const std::string& chars, int cellW, int cellH, int outline, TextStyle style);

}  // namespace teskar4_assets
