#pragma once

#include "asset_canvas.h"

// The game's seven pictures, drawn by code. Sprite sheets are key green
// wherever no sprite pixel is; backgrounds are opaque.
namespace teskar4_assets {

// Sprite sheets.
CAssetCanvas PaintTips();   // 512 x 288: blocks, markers, effects, player, keyboard marks, gauge
CAssetCanvas PaintText();   // 512 x 480: READY strip, PAUSE, GAME OVER, combo labels, digits, labels
CAssetCanvas PaintTitle();  // 512 x 176: the logo
CAssetCanvas PaintFont();   // 512 x 256: the small and the large font

// Backgrounds.
CAssetCanvas PaintPlayBack();     // 512 x 352: well, player row, stock, gauge frame, HUD labels
CAssetCanvas PaintNameBack();     // 512 x 352: name field and key labels
CAssetCanvas PaintRankingBack();  // 512 x 352: heading and a plain area for the lines

// Every sprite sheet on grey, for looking at.
CAssetCanvas PaintContactSheet(const CAssetCanvas& tips, const CAssetCanvas& text, const CAssetCanvas& font,
                               const CAssetCanvas& title);

}  // namespace teskar4_assets
