#include <string>

#include "game_pictures.h"
#include "picture_helpers.h"

namespace teskar4_assets {
namespace {

const TextStyle kLabelStyle{kFaceSans, true};

// A sunken panel: dark inside, a light rim below and right, a dark one above and left.
void DrawWell(CAssetCanvas& c, int x, int y, int w, int h, Color inside) {
    c.FillRect(x - 2, y - 2, w + 4, h + 4, 0x5A6488);
    c.FillRect(x - 2, y - 2, w + 2, h + 2, 0x0C0E18);
    c.FillRect(x, y, w, h, inside);
}

void DrawLabel(CAssetCanvas& c, const std::string& text, int x, int y, int maxW, int h, Color top, Color bottom) {
    Mask m = FitText(text, maxW, h, kLabelStyle);
    c.DrawMask(m, x, y + (h - m.height), top, bottom, 1, kOutlineDark);
}

// A backdrop of soft diagonal bands, in the colours of the game.
void DrawBackdrop(CAssetCanvas& c, Color a, Color b) {
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x) {
            int band = ((x + 2 * y) / 24) % 2;
            c.Set(x, y, Mix(a, b, band ? 60 : 0));
        }
}

}  // namespace

CAssetCanvas PaintPlayBack() {
    CAssetCanvas c(512, 352, 0x202848);
    DrawBackdrop(c, 0x1C2444, 0x2A3560);

    // Walls either side of the well.
    c.FillGradient(0, 0, 32, 320, 0x6A7090, 0x3A4060);
    c.FillGradient(256, 0, 32, 320, 0x6A7090, 0x3A4060);
    for (int y = 0; y < 320; y += 32) {
        c.FillRect(0, y, 32, 1, 0x8890B0);
        c.FillRect(256, y, 32, 1, 0x8890B0);
    }
    c.FillRect(31, 0, 1, 320, 0x10131E);
    c.FillRect(256, 0, 1, 320, 0x10131E);

    // The well: seven columns of 32, cells faintly marked.
    for (int y = 0; y < 320; ++y)
        for (int x = 32; x < 256; ++x) {
            Color col = Mix(0x0C1430, 0x18244C, y * 256 / 320);
            if ((x - 32) % 32 == 0 || y % 32 == 0) col = Mix(col, 0x506090, 60);
            c.Set(x, y, col);
        }

    // The player's row.
    c.FillGradient(0, 320, 288, 32, 0x303A60, 0x141A30);
    c.FillRect(0, 320, 288, 2, 0xA0A8D0);

    // Bomb gauge frame: the bar fills it from the bottom.
    c.FillRect(288, 0, 32, 32, 0x2A3050);
    DrawLabel(c, "BOMB", 289, 6, 30, 20, 0xFFD0A0, 0xFF7040);
    c.FillRect(288, 32, 32, 128, 0x100C10);
    for (int y = 32 + 16; y < 160; y += 16) c.FillRect(290, y, 4, 1, 0x504050);
    c.FrameRect(288, 32, 32, 128, 1, 0x605070);

    // The stock: three slots, the next block to throw at the bottom.
    c.FillRect(288, 160, 32, 64, 0x2A3050);
    DrawLabel(c, "NEXT", 289, 196, 30, 20, 0xE0E8FF, 0x90A8E0);
    c.FillRect(288, 224, 32, 96, 0x101424);
    for (int s = 0; s < 3; ++s) c.FrameRect(288, 224 + 32 * s, 32, 32, 1, 0x3A4468);
    c.FillRect(288, 320, 32, 32, 0x141A30);

    // HUD: each label above the place where its value is drawn.
    struct Field {
        const char* label;
        int x, y, digits;
    };
    const Field fields[] = {{"SCORE", 368, 56, 8},  {"LEVEL", 384, 152, 6}, {"ERASED", 384, 200, 6},
                            {"COMBO", 384, 248, 6}, {"BEST COMBO", 384, 296, 6}};
    c.FillGradient(336, 8, 168, 336, 0x2C3868, 0x1C2444);
    c.FrameRect(336, 8, 168, 336, 1, 0x6070A0);
    for (const Field& f : fields) {
        DrawLabel(c, f.label, f.x - 12, f.y - 21, 140, 16, 0xFFF0B0, 0xF0B040);
        DrawWell(c, f.x, f.y, 16 * f.digits, 24, 0x080A14);
    }
    DrawLabel(c, "Teskar 4", 352, 96, 136, 22, 0xFFFFFF, 0xA0B8F0);
    return c;
}

CAssetCanvas PaintNameBack() {
    CAssetCanvas c(512, 352, 0x182030);
    DrawBackdrop(c, 0x141C2C, 0x1E2A40);
    // The heading strip is plain: the ranking place is written there.
    c.FillRect(0, 0, 512, 40, 0x0E1420);
    c.FillRect(0, 40, 512, 2, 0x5A6A90);

    DrawLabel(c, "NAME", 100, 64, 64, 26, 0xFFFFFF, 0xA0C0FF);
    DrawWell(c, 176, 56, 160, 44, 0x060810);

    // Key labels, centred in their 24 x 40 cells.
    const std::string rows[5] = {"ABCDEFGHIJKLM", "NOPQRSTUVWXYZ", "abcdefghijklm", "nopqrstuvwxyz", "0123456789.!?"};
    const int columns[13] = {76, 100, 124, 148, 172, 220, 244, 268, 292, 316, 364, 388, 412};
    std::vector<Mask> glyphs;
    std::string all;
    for (const std::string& r : rows) all += r;
    glyphs = RenderCellGlyphs(all, 20, 32, 1, {kFaceMono, true});
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 13; ++k) {
            const int x = columns[k], y = 120 + 40 * r;
            c.FillRoundRect(x + 1, y + 1, 22, 38, 4, 0x3A4870);
            c.FillRoundRect(x + 2, y + 2, 20, 36, 3, 0x242E4C);
            c.DrawMask(glyphs[static_cast<size_t>(r * 13 + k)], x + 2, y + 4, 0xFFFFFF, 0xC0D0F0, 1, kOutlineDark);
        }
    c.FillRoundRect(459, 279, 40, 40, 5, 0x70A0E0);
    c.FillRoundRect(461, 281, 36, 36, 4, 0x28407A);
    DrawTextCentred(c, "OK", 461, 281, 36, 36, kLabelStyle, 0xFFFFFF, 0xFFE080, 1, kOutlineDark);

    DrawTextCentred(c, "X: SELECT   Z: BACK   ENTER: END", 32, 324, 448, 24, kLabelStyle, 0xD0D8F0, 0x90A0C8, 1,
                    kOutlineDark);
    return c;
}

CAssetCanvas PaintRankingBack() {
    CAssetCanvas c(512, 352, 0x141A30);
    c.FillGradient(0, 0, 512, 64, 0x3A2860, 0x141A30);
    DrawTextCentred(c, "RANKING", 96, 6, 320, 52, {kFaceSerif, true}, 0xFFF0A0, 0xF08020, 3, kOutlineDark);
    // The lines slide over this area, so it stays one plain colour.
    c.FillRect(0, 64, 512, 240, 0x141A30);
    c.FillRect(24, 63, 464, 1, 0x6A5AA0);
    c.FillRect(24, 304, 464, 1, 0x6A5AA0);
    c.FillGradient(0, 305, 512, 47, 0x141A30, 0x3A2860);
    for (int i = 0; i < 7; ++i) DrawBlock(c, 256 - 7 * 18 + 36 * i + 2, 314, i + 1, false);
    return c;
}

}  // namespace teskar4_assets
