/*
 * Renders a CTextFont into a 32-bit DIB surface, plain or supersampled, horizontal or turned for
 * vertical writing. The vertical forms draw upright on a w x h working surface, and TurnClockwise
 * then copies that into this h x w surface. The supersampled forms go through RenderCoverage. It
 * draws white text factor times larger, averages each factor x factor block into an alpha under
 * the font colour, and composites a separately rendered shadow beneath. FontRestorer undoes the
 * temporary font changes on each return.
 */
#include "draw/text_dib_surface.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace tobikumoGameSDK3rd {

namespace {

// All bits set: the colour the font treats as a switched-off pass, used here to silence the shadow
// pass.
constexpr platform::COLORREF kNone = static_cast<platform::COLORREF>(-1);

// Puts the font back as it was on every way out of a rendering.
struct FontRestorer {
    CTextFont& font;
    CTextFont saved;
    // Copies the whole font, so every attribute changed afterwards is put back when the destructor
    // assigns the copy.
    explicit FontRestorer(CTextFont& f) : font(f), saved(f) {}
    ~FontRestorer() { font = saved; }
};

// Row y starts y times the pitch in bytes from the first pixel, then x whole DWORDs along it;
// every surface here is made with 32 bits.
platform::DWORD* PixelAt(CDIBSurface& s, std::int32_t x, std::int32_t y) {
    CSurfaceInfo* info = s.GetSurfaceInfo();
    return reinterpret_cast<platform::DWORD*>(info->GetPixels() + static_cast<std::ptrdiff_t>(y) * info->GetPitch()) +
           x;
}

// The working surface's column j, row i becomes this surface's column
// (width - 1 - i), row j: its top row ends up as the right-most column.
void TurnClockwise(CDIBSurface& from, CDIBSurface& to) {
    std::int32_t fw = 0, fh = 0, tw = 0, th = 0;
    from.GetSize(&fw, &fh);
    to.GetSize(&tw, &th);
    // Both bounds guard against mismatched sizes; with a 10 x 4 working surface and a 4 x 10
    // target, working pixel (0, 0) lands at (3, 0), the top-right corner.
    for (std::int32_t i = 0; i < fh && i < tw; ++i)
        for (std::int32_t j = 0; j < fw && j < th; ++j) *PixelAt(to, tw - 1 - i, j) = *PixelAt(from, j, i);
}

// COLORREF is 0x00BBGGRR and the pixel wants 0x00RRGGBB, so red and blue swap: 0x0000FF becomes
// 0xFF0000, leaving the top byte for alpha.
platform::DWORD ToRgb(platform::COLORREF c) {
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

std::int32_t CTextDIBSurface::RenderText() {
    // A second toggle after the call undoes the first, so a font already marked vertical is drawn
    // with the flag off and left as it was.
    if (Vertical) {
        Font.SetVertical(!Font.IsVertical());
        const std::int32_t result = RenderVertical();
        Font.SetVertical(!Font.IsVertical());
        return result;
    }
    std::int32_t w = 0, h = 0;
    Font.GetSize(&w, &h);
    if (CreateSurface(w, h, 32, false) != 0) return 1;
    Clear(nullptr);
    return Font.Draw(GetDC(), XOffset, YOffset) == 0 ? 0 : 3;
}

std::int32_t CTextDIBSurface::RenderVertical() {
    std::int32_t w = 0, h = 0;
    Font.GetSize(&w, &h);
    // Width and height swap because the upright drawing is turned a quarter: a 100 x 20 text gives
    // a 20 x 100 surface.
    if (CreateSurface(h, w, 32, false) != 0) return 1;
    Clear(nullptr);
    FontRestorer restorer(Font);
    std::int32_t dx, dy;
    Font.GetShadowOffset(&dx, &dy);
    // Rotated the other way so it ends as (dx, dy) after the turn: a working step of (dy, -dx)
    // becomes dx across and dy down; (2, 2) is drawn as (2, -2).
    Font.SetShadowOffset(dy, -dx);
    auto working = std::make_unique<CDIBSurface>();
    if (working->CreateSurface(w, h, 32, false) != 0) return 2;
    // The working background matches the fill a plain rendering would show.
    working->GetSurfaceInfo()->SetFillColor(GetSurfaceInfo()->GetFillColor());
    working->Clear(nullptr);
    if (Font.Draw(working->GetDC(), XOffset, YOffset) != 0) return 3;
    TurnClockwise(*working, *this);
    return 0;
}

std::int32_t CTextDIBSurface::RenderSupersampled(int factor) {
    if (!Vertical) return RenderHorizontalN(factor);
    Font.SetVertical(!Font.IsVertical());
    const std::int32_t result = RenderVerticalN(factor);
    Font.SetVertical(!Font.IsVertical());
    return result;
}

std::int32_t CTextDIBSurface::RenderHorizontalN(int factor) {
    std::int32_t w = 0, h = 0;
    Font.GetSize(&w, &h);
    if (CreateSurface(w, h, 32, true) != 0) return 1;
    Clear(nullptr);
    return RenderCoverage(factor, *this, w, h);
}

std::int32_t CTextDIBSurface::RenderVerticalN(int factor) {
    std::int32_t w = 0, h = 0;
    Font.GetSize(&w, &h);
    if (CreateSurface(h, w, 32, true) != 0) return 1;
    Clear(nullptr);
    // Outer save: RenderCoverage saves again after the rotation, so its restore brings back the
    // rotated offset and this one the caller's.
    FontRestorer restorer(Font);
    std::int32_t dx, dy;
    Font.GetShadowOffset(&dx, &dy);
    Font.SetShadowOffset(dy, -dx);
    auto upright = std::make_unique<CDIBSurface>();
    if (upright->CreateSurface(w, h, 32, true) != 0) return 2;
    upright->GetSurfaceInfo()->SetFillColor(GetSurfaceInfo()->GetFillColor());
    upright->Clear(nullptr);
    const std::int32_t result = RenderCoverage(factor, *upright, w, h);
    if (result != 0) return result;
    TurnClockwise(*upright, *this);
    return 0;
}

std::int32_t CTextDIBSurface::RenderCoverage(int factor, CDIBSurface& target, std::int32_t w, std::int32_t h) {
    FontRestorer restorer(Font);
    const platform::COLORREF colour = Font.GetColor();
    const platform::COLORREF shadowColour = Font.GetShadowColor();
    // Only the text is drawn, white with anti-aliasing off (index 4), so each big pixel's blue
    // byte is 255 or the fill's.
    Font.SetShadowColor(kNone);
    Font.SetColor(0xFFFFFF);
    Font.SetQuality(4);
    const std::int32_t size = Font.GetSize(), lineHeight = Font.GetLineHeight();
    // SetSize also sets the line height, so that is scaled after it: size 16, line height 20 and
    // factor 4 give 64 and 80.
    Font.SetSize(size * factor);
    Font.SetLineHeight(lineHeight * factor);

    std::int32_t bigW = 0, bigH = 0;
    Font.GetSize(&bigW, &bigH);
    // An empty or unmeasurable text gives 0 x 0; a 1 x 1 surface lets the steps run, and outW =
    // min(w, 1 / factor) = 0 writes nothing.
    if (bigW == 0 || bigH == 0) bigW = bigH = 1;
    auto big = std::make_unique<CDIBSurface>();
    if (big->CreateSurface(bigW, bigH, 32, true) != 0) return 2;
    big->GetSurfaceInfo()->SetFillColor(GetSurfaceInfo()->GetFillColor());
    big->Clear(nullptr);
    if (Font.Draw(big->GetDC(), factor * XOffset, factor * YOffset) != 0) return 3;

    // Coverage from the blue byte alone: the enlarged text is white on the
    // cleared background.
    const std::int32_t outW = std::min(w, bigW / factor), outH = std::min(h, bigH / factor);
    const platform::DWORD rgb = ToRgb(colour);
    for (std::int32_t y = 0; y < outH; ++y) {
        for (std::int32_t x = 0; x < outW; ++x) {
            // With factor 2 and blue bytes 255, 255, 0, 0 the sum is 510 and alpha is 510 / 4 =
            // 127.
            platform::DWORD sum = 0;
            for (int j = 0; j < factor; ++j)
                for (int i = 0; i < factor; ++i) sum += *PixelAt(*big, factor * x + i, factor * y + j) & 0xFF;
            *PixelAt(target, x, y) = ((sum / static_cast<platform::DWORD>(factor * factor)) << 24) | rgb;
        }
    }
    // Restored before the shadow copies the font, otherwise its own coverage pass would scale by
    // factor twice.
    Font.SetSize(size);
    Font.SetLineHeight(lineHeight);

    if (shadowColour != kNone) {
        // A second coverage rendering in the shadow colour at the shadow offset, its own shadow
        // off so it does not recurse.
        auto shadow = std::make_unique<CTextDIBSurface>();
        shadow->SetFont(Font);
        shadow->GetFont()->SetColor(shadowColour);
        shadow->GetFont()->SetShadowColor(kNone);
        std::int32_t dx, dy;
        Font.GetShadowOffset(&dx, &dy);
        shadow->SetOffset(dx, dy);
        if (shadow->RenderHorizontalN(factor) == 0) {
            std::int32_t sw = 0, sh = 0;
            shadow->GetSize(&sw, &sh);
            for (std::int32_t y = 0; y < std::min(outH, sh); ++y) {
                for (std::int32_t x = 0; x < std::min(outW, sw); ++x) {
                    platform::DWORD& c = *PixelAt(target, x, y);
                    const platform::DWORD d = *PixelAt(*shadow, x, y);
                    // e is the text alpha, g the shadow alpha left uncovered: e = 128 over shadow
                    // alpha 255 gives g = 127 and total 255.
                    const platform::DWORD e = c >> 24;
                    const platform::DWORD g = (d >> 24) * (255 - e) / 255;
                    const platform::DWORD total = e + g;
                    // Skips pixels with no shadow showing, which also avoids dividing by zero.
                    if (total == 0 || g == 0) continue;
                    platform::DWORD mixed = total << 24;
                    for (int shift : {0, 8, 16}) {
                        const platform::DWORD channel =
                            (((c >> shift) & 0xFF) * e + ((d >> shift) & 0xFF) * g) / total;
                        mixed |= channel << shift;
                    }
                    c = mixed;
                }
            }
        }
    }
    return 0;
}

}  // namespace tobikumoGameSDK3rd
