/*
 * Renders a CTextFont's text into the plane. Update sizes the plane to the text, with the sides
 * swapped for vertical text, draws the text into a temporary CTextDIBSurface and copies it in. It
 * records the mode so that OnRestore can draw the text again.
 */
#include "draw/font_plane.h"

#include <memory>
#include <utility>

#include "draw/text_dib_surface.h"

namespace tobikumoGameSDK3rd {

CFontPlane::CFontPlane(CFastDraw* owner) : CFastPlane(owner) {}

CFontPlane::~CFontPlane() = default;

std::int32_t CFontPlane::UpdateText() { return Update(1); }
std::int32_t CFontPlane::UpdateTextAntialiased() { return Update(2); }
std::int32_t CFontPlane::UpdateTextAntialiased4x() { return Update(3); }

std::int32_t CFontPlane::Update(int mode) {
    std::int32_t w = 0, h = 0;
    Font.GetSize(&w, &h);
    if (Vertical) std::swap(w, h);
    // Only mode 1 makes an opaque plane; the anti-aliased modes ask for alpha.
    if (CreateSurface(w, h, mode != 1) != 0) return 1;
    auto dib = std::make_unique<CTextDIBSurface>();
    dib->SetFont(Font);
    dib->SetOffset(XOffset, YOffset);
    dib->SetVertical(Vertical);
    std::int32_t rendered = 0;
    if (mode == 1) {
        // Plain rendering takes this plane's fill colour.
        dib->GetSurfaceInfo()->SetFillColor(GetFillColor());
        rendered = dib->RenderText();
    } else if (mode == 2) {
        rendered = dib->RenderText2x();
    } else {
        rendered = dib->RenderText4x();
    }
    BltPlacement whole;
    Blt(BltKind::Copy, dib->GetSurfaceInfo(), &whole, nullptr);
    // The mode is recorded even when rendering failed, so a restore tries again.
    RenderMode = mode;
    return rendered == 0 ? 0 : 2;
}

std::int32_t CFontPlane::OnRestore() { return RenderMode == 0 ? 0 : Update(RenderMode); }

}  // namespace tobikumoGameSDK3rd
