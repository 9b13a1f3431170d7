/*
 * Rasterises text into one-bit masks through the platform's GDI-style font calls, then fits it to
 * boxes. RenderLine draws a line of text into a padded 32-bit DIB. Trim cuts the result down to
 * its set pixels. FitText and FitTextSet try em sizes from small to large and keep the last one
 * that fits.
 */
#include "glyph_renderer.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/gdi/gdi_dc.h"
#include "platform/text/font_face.h"

namespace teskar4_assets {

Mask RenderLine(const std::string& text, int em, TextStyle style) {
    using namespace platform;
    Mask mask;
    // A negative height asks for a character height of em. Non-antialiased quality keeps every
    // pixel either black or white.
    HFONT font = CreateFontA(-em, 0, 0, 0, style.bold ? FW_BOLD : FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, NONANTIALIASED_QUALITY, DEFAULT_PITCH,
                             style.face);
    if (!font) return mask;
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    // Room around the pen box for glyphs that reach past it (italics, bold strokes).
    const int pad = em / 2 + 2;
    // For em 20 the pad is 12, so the box is the text extent plus 24 in each direction.
    const int width = static_cast<int>(size.cx) + 2 * pad, height = static_cast<int>(size.cy) + 2 * pad;

    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap && bits) {
        // The bitmap is cleared to black so that only pixels the text touches become set.
        std::memset(bits, 0, static_cast<size_t>(width) * height * 4);
        HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, 0xFFFFFF);
        TextOutA(dc, pad, pad, text.c_str(), static_cast<int>(text.size()));
        mask.width = width;
        mask.height = height;
        mask.on.resize(static_cast<size_t>(width) * height);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        // Any non-black RGB counts as set; the top byte of each 32-bit pixel is ignored.
        for (size_t i = 0; i < mask.on.size(); ++i) mask.on[i] = (pixels[i] & 0xFFFFFF) != 0;
        // If the DIB cannot be created, the mask stays empty, with zero size.
        SelectObject(dc, oldBitmap);
        DeleteObject(bitmap);
    }
    SelectObject(dc, oldFont);
    DeleteObject(font);
    DeleteDC(dc);
    return mask;
}

Mask Trim(const Mask& mask) {
    // The box starts inverted, so a mask with no set pixel leaves right at -1 and yields an empty
    // mask.
    int left = mask.width, top = mask.height, right = -1, bottom = -1;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Mask out;
    if (right < 0) return out;
    out.width = right - left + 1;
    out.height = bottom - top + 1;
    out.on.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) out.on[static_cast<size_t>(y) * out.width + x] = mask.At(left + x, top + y);
    return out;
}

Mask FitText(const std::string& text, int maxW, int maxH, TextStyle style) {
    Mask best;
    // Sizes go up from 6 to 4 * maxH, and the first size that overflows ends the search. If even
    // em 6 is too large, the result is an empty mask.
    for (int em = 6; em <= 4 * maxH; ++em) {
        Mask m = Trim(RenderLine(text, em, style));
        if (m.width > maxW || m.height > maxH) break;
        best = std::move(m);
    }
    return best;
}

std::vector<Mask> FitTextSet(const std::vector<std::string>& texts, int maxW, int maxH, TextStyle style) {
    std::vector<Mask> best(texts.size());
    // best starts as one empty mask per text, and those are returned if em 6 already overflows.
    for (int em = 6; em <= 4 * maxH; ++em) {
        std::vector<Mask> set;
        for (const std::string& text : texts) {
            set.push_back(Trim(RenderLine(text, em, style)));
            // One overflowing text ends the search for the whole set, and the set from the
            // previous size is kept.
            if (set.back().width > maxW || set.back().height > maxH) return best;
        }
        best = std::move(set);
    }
    return best;
}

}  // namespace teskar4_assets
