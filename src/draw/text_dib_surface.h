#pragma once

#include <cstdint>

#include "draw/dib_surface.h"
#include "draw/text_font.h"

namespace tobikumoGameSDK3rd {

// A DIB surface that renders a CTextFont into itself: plainly, or
// anti-aliased by drawing the text 2 or 4 times larger without anti-aliasing
// and reducing it to an 8-bit coverage alpha; horizontally, or turned a
// quarter clockwise for vertical writing. Results: 0, 1 the surface was not
// made, 2 a working bitmap was not made, 3 the text was not drawn. The font is changed only for the
// length of one rendering.
class CTextDIBSurface : public CDIBSurface {
public:
    CTextDIBSurface() = default;
    ~CTextDIBSurface() override = default;

    CTextFont* GetFont() { return &Font; }
    void SetFont(const CTextFont& font) { Font = font; }
    void SetOffset(std::int32_t x, std::int32_t y) {
        XOffset = x;
        YOffset = y;
    }
    void SetVertical(bool vertical) { Vertical = vertical; }

    std::int32_t RenderText();
    std::int32_t RenderText2x() { return RenderSupersampled(2); }
    std::int32_t RenderText4x() { return RenderSupersampled(4); }

    std::int32_t RenderVertical();
    std::int32_t RenderHorizontal2x() { return RenderHorizontalN(2); }
    std::int32_t RenderHorizontal4x() { return RenderHorizontalN(4); }
    std::int32_t RenderVertical2x() { return RenderVerticalN(2); }
    std::int32_t RenderVertical4x() { return RenderVerticalN(4); }

private:
    std::int32_t RenderSupersampled(int factor);
    std::int32_t RenderHorizontalN(int factor);
    std::int32_t RenderVerticalN(int factor);
    // Steps shared by both supersampled forms: draws the enlarged white text,
    // reduces it into `target` (ARGB8888, w x h) and lays it over its shadow.
    std::int32_t RenderCoverage(int factor, CDIBSurface& target, std::int32_t width, std::int32_t height);

    CTextFont Font;
    std::int32_t XOffset = 0;
    std::int32_t YOffset = 0;
    bool Vertical = false;
};

}  // namespace tobikumoGameSDK3rd
