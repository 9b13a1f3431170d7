/*
 * Draws the pieces the pictures share, with masks as the common currency. MaskOf captures a
 * drawing callback as a mask, BlockDigit and RenderCellGlyphs build masks from text, and
 * CAssetCanvas::DrawMask paints them with a top and bottom colour and an outline. BlockDigit keeps
 * each number's digit in a cache, so repeated DrawBlock calls render the text only once.
 */
#include "picture_helpers.h"

#include <algorithm>
#include <map>

namespace teskar4_assets {

Color BlockColor(int number) {
    // Seven hues far apart, none near the key green.
    static const Color kColors[7] = {0xE03C3C, 0xF08C1E, 0xE0C828, 0x3CAA50, 0x28A0DC, 0x4650DC, 0xAA46C8};
    // Numbers outside 1 to 7 take the nearest end of the table: 0 gets the first colour and 9 gets
    // the seventh.
    return kColors[std::clamp(number, 1, 7) - 1];
}

Mask MaskOf(int w, int h, const std::function<void(CAssetCanvas&)>& draw) {
    // A pixel becomes on when the callback turns it to any colour other than kKeyGreen; a pixel it
    // paints in kKeyGreen itself stays off.
    CAssetCanvas scratch(w, h, kKeyGreen);
    draw(scratch);
    Mask m;
    m.width = w;
    m.height = h;
    m.on.resize(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) m.on[static_cast<size_t>(y) * w + x] = scratch.Get(x, y) != kKeyGreen;
    return m;
}

namespace {

const Mask& BlockDigit(int number) {
    // Each number is rendered once and then kept. std::map does not move its elements on insert,
    // so the references it returns stay valid.
    static std::map<int, Mask> cache;
    auto it = cache.find(number);
    if (it == cache.end())
        it = cache.emplace(number, FitText(std::to_string(number), 18, 22, {kFaceSans, true})).first;
    return it->second;
}

}  // namespace

void DrawBlock(CAssetCanvas& canvas, int x, int y, int number, bool lit) {
    Color base = BlockColor(number);
    if (lit) base = Mix(base, 0xFFFFFF, 150);
    canvas.FillRoundRect(x, y, 32, 32, 6, lit ? 0xFFFFFF : Scale(base, 35));
    canvas.FillRoundRect(x + 1, y + 1, 30, 30, 5, Scale(base, 70));
    // The weight row * 256 / 25 runs from 0 at row 0 to 256 at row 25, so the gradient spans the
    // 26-row face exactly.
    for (int row = 0; row < 26; ++row) {
        // Top light, bottom shade: a bevel that reads as a raised tile.
        Color c = Mix(Mix(base, 0xFFFFFF, 70), Scale(base, 85), row * 256 / 25);
        for (int col = 0; col < 26; ++col) {
            // dx and dy measure from the pixel centre to the square from 4 to 22; keeping them
            // within radius 4 rounds the corners. For col 0, row 0 the sum is 24.5, so the pixel
            // is skipped; for col 1, row 1 it is 12.5, so the pixel is drawn.
            double dx = std::max({0.0, 4 - col - 0.5, col + 0.5 - 22}), dy = std::max({0.0, 4 - row - 0.5, row + 0.5 - 22});
            if (dx * dx + dy * dy <= 16) canvas.Set(x + 3 + col, y + 3 + row, c);
        }
    }
    const Mask& digit = BlockDigit(number);
    canvas.DrawMask(digit, x + (32 - digit.width) / 2, y + (32 - digit.height) / 2, 0xFFFFFF,
                    lit ? 0xFFF0C0 : 0xE8E8F0, 2, lit ? Scale(BlockColor(number), 45) : kOutlineDark);
}

void DrawTextCentred(CAssetCanvas& canvas, const std::string& text, int left, int top, int w, int h,
                     TextStyle style, Color topColor, Color bottomColor, int outline, Color outlineColor) {
    // The fit box leaves room for the outline on both sides: w 208 with outline 3 fits the text
    // into 202.
    Mask m = FitText(text, w - 2 * outline, h - 2 * outline, style);
    canvas.DrawMask(m, left + (w - m.width) / 2, top + (h - m.height) / 2, topColor, bottomColor, outline,
                    outlineColor);
}

std::vector<Mask> RenderCellGlyphs(const std::string& chars, int cellW, int cellH, int outline, TextStyle style) {
    // A clear pixel on every side, so glyphs drawn side by side never touch.
    const int maxW = cellW - 2 * outline - 2, maxH = cellH - 2 * outline - 2;
    // Tries em sizes from 2 * cellH downwards and keeps the first one at which the union of every
    // glyph's ink box fits maxW x maxH. For 16 x 32 cells with outline 2, that limit is 10 x 26.
    for (int em = 2 * cellH; em >= 4; --em) {
        std::vector<Mask> lines;
        // right stays -1 when no character has ink, as with a string of spaces; every em is then
        // skipped.
        int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
        for (char c : chars) {
            lines.push_back(RenderLine(std::string(1, c), em, style));
            const Mask& m = lines.back();
            for (int y = 0; y < m.height; ++y)
                for (int x = 0; x < m.width; ++x)
                    if (m.At(x, y)) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
        }
        if (right < 0 || right - left + 1 > maxW || bottom - top + 1 > maxH) continue;
        // Each glyph keeps its place within the set's common ink box, and
        // the box is centred in the cell.
        const int boxW = right - left + 1, boxH = bottom - top + 1;
        // With maxW 10, boxW 8 and outline 2, the box starts at 1 + 2 + 1 = 4.
        const int offX = 1 + outline + (maxW - boxW) / 2, offY = 1 + outline + (maxH - boxH) / 2;
        std::vector<Mask> glyphs;
        for (const Mask& line : lines) {
            Mask g;
            g.width = cellW;
            g.height = cellH;
            g.on.assign(static_cast<size_t>(cellW) * cellH, 0);
            for (int y = 0; y < boxH; ++y)
                for (int x = 0; x < boxW; ++x)
                    if (line.At(left + x, top + y)) g.on[static_cast<size_t>(offY + y) * cellW + offX + x] = 1;
            glyphs.push_back(std::move(g));
        }
        return glyphs;
    }
    // Reached when no em down to 4 fits, or when nothing has ink: the result is one blank cellW x
    // cellH mask per character.
    return std::vector<Mask>(chars.size(), Mask{cellW, cellH, std::vector<std::uint8_t>(static_cast<size_t>(cellW) * cellH, 0)});
}

}  // namespace teskar4_assets
