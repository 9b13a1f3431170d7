/*
 * Paints the sprite, text, font and title sheets onto kKeyGreen canvases, plus a grey contact
 * sheet that stacks all four for viewing. Each file-local Draw helper paints one cell from its
 * top-left corner and leaves untouched pixels key green. PaintTips places those cells on fixed
 * grids, while PaintText, PaintTitle and PaintFont fit text through the picture_helpers functions.
 * Animated sprites take a frame index and derive every size, colour weight and offset from it, so
 * the frame counts passed in by PaintTips bound those values.
 */
#include <cmath>
#include <string>
#include <vector>

#include "game_pictures.h"
#include "picture_helpers.h"

namespace teskar4_assets {
namespace {

constexpr double kPi = 3.14159265358979323846;

void DrawLandingMarker(CAssetCanvas& c, int x, int y, int number) {
    Color col = BlockColor(number);
    // A hollow frame with its corners stressed: the board shows through.
    c.FrameRect(x + 1, y + 1, 30, 30, 1, kOutlineDark);
    // The colour ring is 2 px wide between two dark 1 px frames; the 6 x 6 corner squares sit at
    // offsets 2 and 24.
    c.FrameRect(x + 2, y + 2, 28, 28, 2, col);
    c.FrameRect(x + 4, y + 4, 24, 24, 1, kOutlineDark);
    for (int cx : {0, 1})
        for (int cy : {0, 1}) c.FillRect(x + 2 + cx * 22, y + 2 + cy * 22, 6, 6, Mix(col, 0xFFFFFF, 90));
    // The 10 x 14 box keeps the digit well inside the inner dark frame.
    Mask digit = FitText(std::to_string(number), 10, 14, {kFaceSans, true});
    c.DrawMask(digit, x + (32 - digit.width) / 2, y + (32 - digit.height) / 2, Mix(col, 0xFFFFFF, 110), col, 1,
               kOutlineDark);
}

void DrawVanishFrame(CAssetCanvas& c, int x, int y, int number, int frame) {
    // The block shrinks and whitens while sparks fly off its corners.
    const int size = 32 - 4 * frame;
    // Across frames 0 to 6, size steps from 32 down to 8, and the inset (32 - size) / 2 keeps it
    // centred: frame 6 gives an inset of 12.
    const int inset = (32 - size) / 2;
    // The whitening weight runs from 40 at frame 0 to 256 at frame 6.
    Color col = Mix(BlockColor(number), 0xFFFFFF, 40 + frame * 36);
    c.FillRoundRect(x + inset, y + inset, size, size, std::max(2, size / 6), Scale(col, 60));
    if (size > 4) c.FillRoundRect(x + inset + 1, y + inset + 1, size - 2, size - 2, std::max(1, size / 6 - 1), col);
    // The digit shows only while the block is large enough: at frame 2 the fit box is 12 x 14.
    if (frame < 3) {
        Mask digit = FitText(std::to_string(number), size - 12, size - 10, {kFaceSans, true});
        c.DrawMask(digit, x + (32 - digit.width) / 2, y + (32 - digit.height) / 2, 0xFFFFFF, 0xFFFFFF, 1,
                   kOutlineDark);
    }
    // Sparks stay inside the cell: a neighbour's sprite starts at its edge.
    const double offset = 9 + 0.8 * frame, r = 3.0 - frame * 0.3;
    for (int i = 0; i < 4; ++i) {
        // i % 2 picks right or left and i / 2 picks bottom or top, which gives one spark per
        // corner.
        const double sx = x + 16 + (i % 2 ? offset : -offset), sy = y + 16 + (i / 2 ? offset : -offset);
        // The two triangles share their base, forming a diamond.
        c.FillTriangle(sx - r, sy, sx, sy - r, sx + r, sy, 0xFFFFF0);
        c.FillTriangle(sx - r, sy, sx, sy + r, sx + r, sy, 0xFFFFF0);
    }
}

void DrawBurst(CAssetCanvas& c, int x, int y, int frame) {
    const Color colors[7] = {0xFFFFF0, 0xFFF080, 0xFFD040, 0xFFA030, 0xF07828, 0xD04820, 0xA03018};
    // The white core shrinks from radius 9 to 6 to 3, then disappears from frame 3 on.
    if (frame < 3) c.FillCircle(x + 16, y + 16, 9 - 3 * frame, 0xFFFFFF);
    // Frame 6 gives radius 12.6 and dot size 1.5; with its rim, a dot then reaches 16 + 12.6 + 2.5
    // = 31.1. frame also indexes colors, so frames are 0 to 6.
    const double radius = 3 + 1.6 * frame, size = 4.5 - frame * 0.5;  // within the cell
    for (int i = 0; i < 8; ++i) {
        double a = i * kPi / 4 + frame * 0.15;
        double px = x + 16 + std::cos(a) * radius, py = y + 16 + std::sin(a) * radius;
        // A darker circle one pixel larger is drawn first, so it shows as a rim.
        c.FillCircle(px, py, size + 1, Scale(colors[frame], 45));
        c.FillCircle(px, py, size, colors[frame]);
    }
}

void DrawPlayerPiece(CAssetCanvas& c, int x, int y, bool left) {
    // Drawn mirrored: the claw of each piece reaches towards the held block in between.
    auto X = [&](int px) { return left ? x + px : x + 31 - px; };
    const Color body = 0x4A6EC0, light = 0x8AAEF0, dark = 0x1A2850;
    for (int py = 4; py < 30; ++py)
        for (int px = 4; px < 24; ++px) {
            bool edge = py == 4 || py == 29 || px == 4 || px == 23;
            c.Set(X(px), y + py, edge ? dark : Mix(light, body, (py - 4) * 256 / 25));
        }
    for (int clawY : {8, 22}) {
        for (int py = clawY; py < clawY + 4; ++py)
            for (int px = 23; px < 32; ++px) c.Set(X(px), y + py, (py == clawY || py == clawY + 3 || px == 31) ? dark : 0xC8D0E0);
    }
    c.FillCircle(X(13) + 0.5, y + 13, 4, 0xFFFFFF);
    // The pupil sits towards the claw side of the eye: left at x + 15 against an eye at x + 13,
    // right at x + 15 against x + 18.
    c.FillCircle(X(left ? 15 : 16) + 0.5, y + 13, 2, dark);
    // The mouth spans columns 8 to 19 on the left piece, and 12 to 23 on the mirrored one.
    c.FillRect(left ? X(8) : X(19), y + 22, 12, 3, dark);
}

void DrawSuckArrow(CAssetCanvas& c, int x, int y, int frame) {
    // A downward arrow that slides down as the frames run, pulling the block to the player.
    const int off = frame * 2 - 6;
    // The shaft and head are drawn as one mask, so the outline traces their union.
    Mask arrow = MaskOf(32, 32, [&](CAssetCanvas& s) {
        s.FillRect(13, std::max(1, 6 + off), 6, 10, 0xFFFFFF);
        s.FillTriangle(7, 15 + off, 25, 15 + off, 16, 25 + off, 0xFFFFFF);
    });
    // First every off neighbour of an on pixel is painted dark, then the second pass paints the
    // arrow over it; reversing the passes would darken the arrow's own edge pixels.
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px)
            if (arrow.At(px, py))
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        if (!arrow.At(px + dx, py + dy)) c.Set(x + px + dx, y + py + dy, kOutlineDark);
    for (int py = 0; py < 32; ++py)
        for (int px = 0; px < 32; ++px)
            if (arrow.At(px, py)) c.Set(x + px, y + py, Mix(0xFFFFFF, 0x60E0FF, py * 8));
}

void DrawKeyHighlight(CAssetCanvas& c, int x, int y, int frame) {
    // A rim that pulses over the frames; the key label shows inside it.
    int pulse = frame <= 3 ? frame : 6 - frame;
    Color rim = Mix(0xFFC020, 0xFFFFFF, pulse * 70);
    c.FrameRect(x, y, 24, 40, 1, kOutlineDark);
    c.FrameRect(x + 1, y + 1, 22, 38, 2, rim);
}

void DrawPointer(CAssetCanvas& c, int x, int y, int frame) {
    // Frames 0 to 3 give offsets 0, 1, 2, 1.
    int off = frame == 3 ? 1 : frame;  // out and back
    Mask tri = MaskOf(24, 40, [&](CAssetCanvas& s) { s.FillTriangle(5 + off, 11, 5 + off, 29, 20 + off, 20, 0xFFFFFF); });
    // The trimmed mask is placed at the triangle's top-left corner (5 + off, 11) in the scratch
    // canvas.
    c.DrawMask(Trim(tri), x + 5 + off, y + 11, 0xFFE040, 0xF09020, 1, kOutlineDark);
}

void DrawGauge(CAssetCanvas& c, int x, int y) {
    // Read from the bottom up: it fills yellow first and burns red near the top.
    for (int py = 0; py < 128; ++py) {
        // The weight py * 2 runs from 0 on the top row to 254 on the bottom row; every eighth row
        // is darkened into a tick, giving 16 bands.
        Color fill = Mix(0xFF3018, 0xFFE040, py * 2);
        if (py % 8 == 7) fill = Scale(fill, 70);
        for (int px = 0; px < 32; ++px) {
            Color col = fill;
            // Columns 0 to 1 and 30 to 31 form the dark border, and columns 2 to 5 carry a paler
            // highlight strip.
            if (px < 2 || px > 29) col = 0x401010;
            else if (px < 6) col = Mix(fill, 0xFFFFFF, 100);
            c.Set(x + px, y + py, col);
        }
    }
}

}  // namespace

CAssetCanvas PaintTips() {
    // The left 224 pixels hold seven 32-wide cells per row. Vanish frames fill x 224 to 447, and
    // the gauge sits at x 448. Key highlights are 24 x 40 at y 192, and the pointers follow at y
    // 232.
    CAssetCanvas c(512, 288, kKeyGreen);
    for (int i = 0; i < 7; ++i) {
        DrawBlock(c, 32 * i, 0, i + 1, false);
        DrawLandingMarker(c, 32 * i, 32, i + 1);
        DrawSuckArrow(c, 32 * i, 96, i);
        DrawBurst(c, 32 * i, 160, i);
        DrawKeyHighlight(c, 24 * i, 192, i);
        DrawBlock(c, 224 + 32 * i, 256, i + 1, true);
        // One column per number and one row per frame: 7 frames x 32 = 224 pixels tall.
        for (int k = 0; k < 7; ++k) DrawVanishFrame(c, 224 + 32 * i, 32 * k, i + 1, k);
    }
    for (int f = 0; f < 4; ++f) DrawPointer(c, 24 * f, 232, f);
    DrawPlayerPiece(c, 0, 128, true);
    DrawPlayerPiece(c, 32, 128, false);
    DrawGauge(c, 448, 0);
    return c;
}

CAssetCanvas PaintText() {
    // READY frames take y 0 to 319, combo labels 320 to 447, and digits 448 to 479 on the left;
    // panels and labels sit from x 256.
    CAssetCanvas c(512, 480, kKeyGreen);
    const TextStyle bold{kFaceSans, true};
    // READY strip: five frames of 224 x 64.
    const char* ready[5] = {"READY", "3", "2", "1", "GO!"};
    const Color readyTop[5] = {0xFFF080, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFC0A0};
    const Color readyBottom[5] = {0xF09020, 0x80C0FF, 0x80C0FF, 0x80C0FF, 0xE03020};
    for (int i = 0; i < 5; ++i)
        DrawTextCentred(c, ready[i], 8, 64 * i + 4, 208, 56, bold, readyTop[i], readyBottom[i], 3, kOutlineDark);

    // PAUSE (256,0) 160 x 64 and GAME OVER (256,64) 128 x 128: panels over the board.
    c.FillRoundRect(256, 0, 160, 64, 10, 0xC8D8FF);
    // The inner panel is inset 2 pixels, leaving a 2-pixel border of the outer colour.
    c.FillRoundRect(258, 2, 156, 60, 8, 0x182850);
    DrawTextCentred(c, "PAUSE", 264, 8, 144, 48, bold, 0xFFFFFF, 0x90B0FF, 2, 0x000008);
    c.FillRoundRect(256, 64, 128, 128, 12, 0xFFC0B0);
    c.FillRoundRect(258, 66, 124, 124, 10, 0x501018);
    DrawTextCentred(c, "GAME", 264, 76, 112, 52, bold, 0xFFFFFF, 0xFF9080, 2, 0x100000);
    DrawTextCentred(c, "OVER", 264, 128, 112, 52, bold, 0xFFFFFF, 0xFF9080, 2, 0x100000);

    // Combo labels, 160 x 32 each; the combo's digits are drawn below them.
    const char* combo[4] = {"COMBO!", "GOOD COMBO!", "GREAT COMBO!", "MAX COMBO!!"};
    const Color comboTop[4] = {0xFFFFFF, 0xFFFFA0, 0xFFD080, 0xFFB0FF};
    const Color comboBottom[4] = {0x80D0FF, 0xF0C020, 0xF06020, 0xD040F0};
    std::vector<Mask> comboMasks = FitTextSet({combo[0], combo[1], combo[2], combo[3]}, 156, 28, bold);
    for (int i = 0; i < 4; ++i) {
        const Mask& m = comboMasks[static_cast<size_t>(i)];
        c.DrawMask(m, (160 - m.width) / 2, 320 + 32 * i + (32 - m.height) / 2, comboTop[i], comboBottom[i], 2,
                   kOutlineDark);
    }

    // Digits 0 to 9, 16 x 32, on one baseline.
    std::vector<Mask> digits = RenderCellGlyphs("0123456789", 16, 32, 2, {kFaceMono, true});
    for (int i = 0; i < 10; ++i) c.DrawMask(digits[i], 16 * i, 448, 0xFFFFFF, 0xFFD040, 2, kOutlineDark);

    // Start-level labels and the title prompt, 224 x 32, over the running demonstration.
    const char* levels[4] = {"< START LEVEL 1 >", "< START LEVEL 7 >", "< START LEVEL 15 >", "< START LEVEL 19 >"};
    // The 218 x 26 box leaves a 3-pixel margin inside each 224 x 32 slot.
    std::vector<Mask> labels = FitTextSet({levels[0], levels[1], levels[2], levels[3]}, 218, 26, bold);
    for (int i = 0; i < 4; ++i) {
        const Mask& m = labels[static_cast<size_t>(i)];
        c.DrawMask(m, 256 + (224 - m.width) / 2, 192 + 32 * i + (32 - m.height) / 2, 0xFFFFFF, 0xA0E0FF, 2,
                   kOutlineDark);
    }
    DrawTextCentred(c, "PRESS ENTER KEY", 264, 322, 208, 28, bold, 0xFFFFA0, 0xFFA020, 2, kOutlineDark);
    return c;
}

CAssetCanvas PaintTitle() {
    CAssetCanvas c(512, 176, kKeyGreen);
    Mask logo = FitText("Teskar 4", 470, 118, {kFaceSerif, true});
    const int x = (512 - logo.width) / 2, y = 8 + (118 - logo.height) / 2;
    // The logo is drawn twice at the same spot: first as a white halo with a 6-pixel outline, then
    // in colour with a 3-pixel dark outline on top.
    c.DrawMask(logo, x, y, 0xFFFFFF, 0xFFFFFF, 6, 0xFFFFFF);
    c.DrawMask(logo, x, y, 0xFFE070, 0xE03818, 3, kOutlineDark);
    // Blocks start at 132 + 36 * i, so the row spans 132 to 380 and is centred on 256, with
    // 4-pixel gaps.
    for (int i = 0; i < 7; ++i) DrawBlock(c, 256 - 7 * 18 + 36 * i + 2, 138, i + 1, false);
    return c;
}

CAssetCanvas PaintFont() {
    CAssetCanvas c(512, 256, kKeyGreen);
    std::string chars;
    // Printable ASCII, 95 characters.
    for (int code = 0x20; code <= 0x7E; ++code) chars.push_back(static_cast<char>(code));
    // 32 small cells per row take 3 rows, 72 pixels, which is where the large set starts. 24 large
    // cells per row take 4 rows, ending at y 232.
    std::vector<Mask> small = RenderCellGlyphs(chars, 16, 24, 1, {kFaceMono, true});
    std::vector<Mask> large = RenderCellGlyphs(chars, 20, 40, 1, {kFaceMono, true});
    for (int i = 0; i < static_cast<int>(chars.size()); ++i) {
        c.DrawMask(small[i], 16 * (i % 32), 24 * (i / 32), 0xFFFFFF, 0xD0E0FF, 1, kOutlineDark);
        c.DrawMask(large[i], 20 * (i % 24), 72 + 40 * (i / 24), 0xFFFFFF, 0xB0D0FF, 1, kOutlineDark);
    }
    return c;
}

CAssetCanvas PaintContactSheet(const CAssetCanvas& tips, const CAssetCanvas& text, const CAssetCanvas& font,
                               const CAssetCanvas& title) {
    const CAssetCanvas* sheets[4] = {&tips, &text, &font, &title};
    // For sheets of height 288, 480, 256 and 176 this gives 1240. The width 528 is the 512-wide
    // sheets plus 8 pixels on each side.
    int height = 8;
    for (const CAssetCanvas* s : sheets) height += s->Height() + 8;
    CAssetCanvas c(528, height, 0x808080);
    int y = 8;
    for (const CAssetCanvas* s : sheets) {
        // The frame sits one pixel outside the pasted sheet on every side.
        c.FrameRect(7, y - 1, s->Width() + 2, s->Height() + 2, 1, 0x606060);
        c.Paste(*s, 0, 0, s->Width(), s->Height(), 8, y, true);
        y += s->Height() + 8;
    }
    return c;
}

}  // namespace teskar4_assets
