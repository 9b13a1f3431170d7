#pragma once

#include <cstdint>

#include "draw/fast_plane.h"
#include "draw/text_font.h"

namespace tobikumoGameSDK3rd {

// A plane that shows a CTextFont's text: it sizes itself to the text,
// renders it through a CTextDIBSurface (plainly, or 2x or 4x anti-aliased
// into an alpha plane), and renders it again by itself after a restore.
class CFontPlane : public CFastPlane {
public:
    explicit CFontPlane(CFastDraw* owner = nullptr);
    ~CFontPlane() override;

    CTextFont* GetFont() { return &Font; }
    void SetOffset(std::int32_t x, std::int32_t y) {
        XOffset = x;
        YOffset = y;
    }
    void SetVertical(bool vertical) { Vertical = vertical; }

    // 0, 1 when the font or the surface cannot be made, 2 when the text was
    // not rendered (the plane then holds no text).
    std::int32_t UpdateText();
    std::int32_t UpdateTextAntialiased();
    std::int32_t UpdateTextAntialiased4x();
    std::int32_t OnRestore() override;
    std::int32_t GetRenderMode() const { return RenderMode; }

private:
    std::int32_t Update(int mode);

    CTextFont Font;
    std::int32_t XOffset = 0;
    std::int32_t YOffset = 0;
    bool Vertical = false;
    std::int32_t RenderMode = 0;  // 0 nothing yet, 1 plain, 2 anti-aliased 2x, 3 anti-aliased 4x
};

}  // namespace tobikumoGameSDK3rd
