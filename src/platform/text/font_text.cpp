/*
 * Draws and measures Shift-JIS text with the font selected into a DC. Both entry points decode the
 * bytes with DecodeShiftJis, render each character through the font's Render, and sum the advances
 * in MeasureRun. TextOutA then fills the background when the DC is opaque, lays the glyphs left to
 * right from x, and draws underline and strike-out across the whole run. A character the font
 * cannot render still takes up width but draws no pixels.
 */
#include <iconv.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/text/font_face.h"
#include "platform/text/shift_jis_text.h"

namespace platform {
namespace {

struct Character {
    unsigned codepoint;
    bool doubleByte;
};

// Splits Shift-JIS bytes into characters; a lead byte at the very end or an
// undecodable pair becomes "?", as a missing glyph would.
std::vector<Character> DecodeShiftJis(const char* text, int length) {
    std::vector<Character> out;
    iconv_t cd = iconv_open("UTF-32LE", "CP932");
    for (int i = 0; i < length;) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // A lead byte takes the next byte as its trail; a lead byte that is the last byte stays
        // one byte long, and the test on the next branch turns it into "?".
        int n = (IsCp932LeadByte(c) && i + 1 < length) ? 2 : 1;
        unsigned codepoint = '?';
        // Bytes below 0x80 pass through as their own code point without iconv; other single bytes
        // still go through the converter.
        if (n == 1 && c < 0x80) {
            codepoint = c;
        } else if (cd != reinterpret_cast<iconv_t>(-1) && !(n == 1 && IsCp932LeadByte(c))) {
            char* in = const_cast<char*>(text + i);
            size_t inLeft = static_cast<size_t>(n);
            unsigned char buf[4] = {};
            char* o = reinterpret_cast<char*>(buf);
            size_t outLeft = sizeof buf;
            // Resets the converter's shift state before each character, so a failed conversion
            // earlier leaves nothing behind for this one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // outLeft == 0 requires exactly four output bytes, one UTF-32 code point, which is
            // then assembled little-endian.
            if (iconv(cd, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1) && outLeft == 0)
                codepoint = buf[0] | (buf[1] << 8) | (buf[2] << 16) | (static_cast<unsigned>(buf[3]) << 24);
        }
        out.push_back({codepoint, n == 2});
        i += n;
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    return out;
}

HFONT SelectedFont(HDC dc) {
    if (!IsLiveDc(dc)) return nullptr;
    // A DC with no font selected draws with the stock font.
    GdiObject* font = dc->font ? dc->font : StockFont();
    if (!IsLiveGdiObject(font)) return nullptr;
    return static_cast<HFONT>(font);
}

// Width of the whole text: the sum of the advances.
int MeasureRun(HFONT font, const std::vector<Character>& chars, std::vector<GlyphImage>* glyphs) {
    int width = 0;
    for (const Character& ch : chars) {
        GlyphImage g;
        // An unrenderable character advances half the cell height, e.g. 8 pixels for a cell of 16;
        // its image stays empty, so TextOutA draws nothing for it.
        if (!font->Render(ch.codepoint, ch.doubleByte, &g)) g.advance = font->cellHeight / 2;
        width += g.advance;
        if (glyphs) glyphs->push_back(std::move(g));
    }
    return width;
}

}  // namespace

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length) {
    if (ShouldFail("TextOutA") || !IsLiveDc(dc) || length < 0 || (length > 0 && !text)) return FALSE;
    HFONT font = SelectedFont(dc);
    if (!font) return FALSE;
    PixelTarget* target = DcPixels(dc);
    if (!target) return TRUE;  // a DC without pixels draws nowhere, as the screen DC here
    std::vector<Character> chars = DecodeShiftJis(text, length);
    std::vector<GlyphImage> glyphs;
    int width = MeasureRun(font, chars, &glyphs);
    // The background spans the measured width and the full cell height, from (x, y) to (x + width,
    // y + cellHeight).
    if (dc->backMode == OPAQUE) FillPixels(*target, x, y, x + width, y + font->cellHeight, dc->backColor);
    int pen = x;
    for (const GlyphImage& g : glyphs) {
        for (int gy = 0; gy < g.height; ++gy) {
            const BYTE* row = g.coverage.data() + static_cast<size_t>(gy) * g.width;
            const int py = y + g.top + gy;
            for (int gx = 0; gx < g.width; ++gx) {
                if (row[gx] == 0) continue;
                // Anti-aliased coverage is blended pixel by pixel; mono coverage is only 0 or 255,
                // so it can be filled in runs.
                if (font->grey) {
                    BlendPixel(*target, pen + g.left + gx, py, dc->textColor, row[gx]);
                    continue;
                }
                // A run of ink is filled at once.
                int end = gx + 1;
                while (end < g.width && row[end] != 0) ++end;
                FillPixels(*target, pen + g.left + gx, py, pen + g.left + end, py + 1, dc->textColor);
                // Jumps to the run's last pixel; the loop's increment then moves to the first
                // pixel after it.
                gx = end - 1;
            }
        }
        pen += g.advance;
    }
    // The lines run from x to the final pen position, which equals x plus the measured width.
    if (font->underline)
        FillPixels(*target, x, y + font->underlineTop, pen, y + font->underlineTop + font->underlineThickness,
                 dc->textColor);
    if (font->strikeOut)
        FillPixels(*target, x, y + font->strikeTop, pen, y + font->strikeTop + font->strikeThickness, dc->textColor);
    return TRUE;
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size) {
    if (ShouldFail("GetTextExtentPoint32A")) return FALSE;
    if (!size || !IsLiveDc(dc) || length < 0 || (length > 0 && !text)) return FALSE;
    HFONT font = SelectedFont(dc);
    if (!font) return FALSE;
    size->cx = MeasureRun(font, DecodeShiftJis(text, length), nullptr);
    // The height is always the font's cell height, whatever the glyphs' own extents.
    size->cy = font->cellHeight;
    return TRUE;
}

}  // namespace platform
