// Input: one byte of attributes (size, vertical, italic, where to draw),
// then Shift-JIS text. Measuring and drawing any bytes (lone lead bytes,
// trail bytes, line feeds) must succeed and stay inside the canvas.
#include <cstddef>
#include <cstdint>
#include <string>

#include "draw/dib_surface.h"
#include "draw/text_font.h"  // for the face names
#include "platform/backend.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/text/font_face.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    static const bool headless = [] {
        platform::SelectBackend(platform::BackendKind::Headless);
        return true;
    }();
    (void)headless;
    if (size < 1 || size > 97) return 0;
    const std::uint8_t attributes = data[0];
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    // Fonts are made once per attribute set: making one is far slower than
    // the measuring and drawing under test.
    static platform::HFONT fonts[32] = {};
    const int key = attributes & 31;
    if (fonts[key] == nullptr) {
        CTextFont font;
        font.SetSize(8 + (attributes & 7) * 2);
        font.SetVertical((attributes & 8) != 0);
        fonts[key] = platform::CreateFontA(font.GetSize(), 0, 0, 0, 400, (attributes & 16) != 0, 0, 0,
                                           platform::SHIFTJIS_CHARSET, 0, 0, 0, 0, font.GetFaceName().c_str());
        if (fonts[key] == nullptr) __builtin_trap();
    }
    static CDIBSurface* canvas = [] {
        auto* surface = new CDIBSurface;
        if (surface->CreateSurface(40, 24, 32, false) != 0) __builtin_trap();
        return surface;
    }();
    platform::HDC dc = canvas->GetDC();
    platform::HGDIOBJ previous = platform::SelectObject(dc, fonts[key]);
    if (previous == nullptr) __builtin_trap();
    platform::SIZE extent{};
    if (!platform::GetTextExtentPoint32A(dc, text.data(), static_cast<int>(text.size()), &extent) || extent.cx < 0)
        __builtin_trap();
    // Drawn partly off the canvas: the clipping must hold on every side.
    const int x = (attributes & 32) ? -extent.cx / 2 : 40 - extent.cx / 2;
    const int y = (attributes & 64) ? -extent.cy / 2 : 24 - extent.cy / 2;
    if (!platform::TextOutA(dc, x, y, text.data(), static_cast<int>(text.size()))) __builtin_trap();
    platform::SelectObject(dc, previous);
    return 0;
}
