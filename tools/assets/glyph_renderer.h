#pragma once

#include <string>
#include <vector>

#include "asset_canvas.h"

// Text rasterised through the platform's font service (TextOutA into a DIB),
// on/off pixels only, so lettering keeps hard edges against the colour key.
namespace teskar4_assets {

// The Latin faces the pictures use; fontconfig finds them by family name.
inline constexpr const char* kFaceSans = "DejaVu Sans";
inline constexpr const char* kFaceMono = "DejaVu Sans Mono";
inline constexpr const char* kFaceSerif = "DejaVu Serif";

struct TextStyle {
    const char* face = kFaceSans;
    bool bold = true;
};

// The text at em size `em`, in a box that keeps the font's line: every text
// of one style and size shares the baseline row. Empty for a failure.
Mask RenderLine(const std::string& text, int em, TextStyle style);

// The mask cut down to its set pixels.
Mask Trim(const Mask& mask);

// The largest rendering of `text` (trimmed) whose size fits maxW x maxH.
Mask FitText(const std::string& text, int maxW, int maxH, TextStyle style);

// The texts at one em size, the largest at which every one fits: labels
// that stand in for each other keep one size.
std::vector<Mask> FitTextSet(const std::vector<std::string>& texts, int maxW, int maxH, TextStyle style);

}  // namespace teskar4_assets
