#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/gdi_dc_state.h"
#include "platform/gdi/gdi_types.h"

// Logical fonts: CreateFontA maps the requested face onto an installed font
// (the Japanese faces onto the IPA fonts) and renders its glyphs with
// FreeType; TextOutA and GetTextExtentPoint32A draw and measure Shift-JIS
// text with the font selected into a DC.
namespace platform {

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outputPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int length);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int length, SIZE* size);

// --- for the platform's own services and tests ---

// The font file a face name (Shift-JIS, without the vertical "@") maps to.
std::string FontFileForFace(const std::string& faceName);

// The font every DC holds until another is selected.
GdiObject* StockFont();

// One rendered glyph: coverage 0..255 per pixel, placed relative to the
// top-left corner of its character cell.
struct GlyphImage {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int advance = 0;
    std::vector<BYTE> coverage;
};

}  // namespace platform

struct platform::HFONT__ : platform::GdiObject {
    HFONT__();
    ~HFONT__() override;
    struct Face;
    std::unique_ptr<Face> face;
    int cellHeight = 0;
    int ascent = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool vertical = false;  // "@" face: double-byte glyphs turned a quarter anticlockwise
    bool grey = false;      // anti-aliased coverage instead of on/off pixels
    int underlineTop = 0, underlineThickness = 1;
    int strikeTop = 0, strikeThickness = 1;

    // Renders one character; false when the font has no way to draw it.
    bool Render(unsigned codepoint, bool doubleByte, GlyphImage* out);
};
