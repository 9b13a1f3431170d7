#include "game/sprite_drawing.h"

#include <algorithm>
#include <cstring>

#include "surface/blit_records.h"
#include "draw/plane_base.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {
namespace {

CGameCanvas* installedCanvas = nullptr;

constexpr platform::DWORD kColorKeyGreen = 0x00FF00;

// A plane that can be drawn from or onto: it exists and holds pixels.
bool HasPixels(CPlaneBase* plane) {
    if (!plane) return false;
    CSurfaceInfo* info = plane->GetSurfaceInfo();
    return info && info->IsValid();
}

int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void CopyBackgroundRect(CGameCanvas& canvas, CPlaneBase* background, const RECT* source) {
    POINT at{source ? source->left : 0, source ? source->top : 0};
    BltPlacement placement;
    placement.DstPoint = &at;
    placement.SrcRect = source;
    canvas.Target->Blt(BltKind::Copy, background->GetSurfaceInfo(), &placement, nullptr);
}

}  // namespace

CGameCanvas* SetGameCanvas(CGameCanvas* canvas) {
    CGameCanvas* previous = installedCanvas;
    installedCanvas = canvas;
    return previous;
}

CGameCanvas* GetGameCanvas() { return installedCanvas; }

void BuildSpriteTable() {
    if (installedCanvas) BuildSpriteTable(installedCanvas->Sprites);
}

void DrawSprite(int x, int y, int sprite, int srcX, int srcY, int w, int h) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas || sprite < 0 || sprite >= kSpriteCount) return;
    const SpriteEntry& entry = canvas->Sprites[sprite];
    CPlaneBase* source = canvas->Images[ImageOfSelector(entry.Image)];
    // A missing image draws nothing: the game runs on without it.
    if (!HasPixels(source) || !HasPixels(canvas->Target)) return;
    if (w == -1) w = entry.W;
    if (h == -1) h = entry.H;
    source->SetColorKey(kColorKeyGreen);
    RECT sourceRect{entry.X + srcX, entry.Y + srcY, entry.X + srcX + w, entry.Y + srcY + h};
    POINT at{x, y};
    SIZE size{w, h};
    BltPlacement placement;
    placement.DstPoint = &at;
    placement.DstSize = &size;
    placement.SrcRect = &sourceRect;
    canvas->Target->Blt(BltKind::CopyKeyed, source->GetSurfaceInfo(), &placement, nullptr);
    MarkDirtyCells(x, y, x + w, y + h);
}

void DrawBitmapText(int flags, int x, int y, const char* text) {
    if (!text) return;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        if (code < 0x20 || code > 0x7E) continue;
        if (flags & kTextSmall) {
            DrawSprite(x + 16 * i, y, kSpriteSmallFont + code - 32);
        } else if (flags & kTextLarge) {
            DrawSprite(x + 20 * i, y, kSpriteLargeFont + code - 32);
        } else if (flags & kTextDigits) {
            if (code != ' ') DrawSprite(x + 16 * i, y, kSpriteDigitFont + code - 32);
        } else {
            DrawSprite(x + 20 * i, y, kSpriteLargeFont + code - 32);
        }
    }
}

void FormatNumber(char* out, std::uint32_t value, int len) {
    if (len <= 0) {
        *out = '\0';
        return;
    }
    out[len] = '\0';
    int i = len - 1;
    do {
        out[i--] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0 && i >= 0);
    while (i >= 0) out[i--] = ' ';
}

void MarkDirtyCells(int x1, int y1, int x2, int y2) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return;
    const int firstColumn = std::max(FloorDiv(left, CGameCanvas::kCellSize), 0);
    const int lastColumn = std::min(FloorDiv(right - 1, CGameCanvas::kCellSize), CGameCanvas::kColumns - 1);
    const int firstRow = std::max(FloorDiv(top, CGameCanvas::kCellSize), 0);
    const int lastRow = std::min(FloorDiv(bottom - 1, CGameCanvas::kCellSize), CGameCanvas::kRows - 1);
    for (int cx = firstColumn; cx <= lastColumn; ++cx)
        for (int ry = firstRow; ry <= lastRow; ++ry) canvas->DirtyGrid[cx * CGameCanvas::kRows + ry] = 1;
}

void RestoreBackground() {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    const int index = canvas->BackgroundIndex;
    CPlaneBase* background = index >= 0 && index < kGameImageCount ? canvas->Images[index] : nullptr;
    const bool drawable = HasPixels(background) && HasPixels(canvas->Target);
    if (canvas->FullRedraw) {
        if (drawable) CopyBackgroundRect(*canvas, background, nullptr);
        canvas->FullRedraw = false;
    } else if (drawable) {
        // Neighbouring dirty cells go back as one rectangle: a few copies of
        // long rows instead of a call per 32 x 32 cell.
        constexpr int kColumns = CGameCanvas::kColumns, kRows = CGameCanvas::kRows, s = CGameCanvas::kCellSize;
        std::uint8_t* dirty = canvas->DirtyGrid;
        auto isDirty = [dirty](int cx, int ry) { return dirty[cx * kRows + ry] != 0; };
        for (int ry = 0; ry < kRows; ++ry)
            for (int cx = 0; cx < kColumns; ++cx) {
                if (!isDirty(cx, ry)) continue;
                int right = cx + 1;
                while (right < kColumns && isDirty(right, ry)) ++right;
                int bottom = ry + 1;
                for (; bottom < kRows; ++bottom) {
                    int c = cx;
                    while (c < right && isDirty(c, bottom)) ++c;
                    if (c < right) break;
                }
                for (int c = cx; c < right; ++c)
                    for (int r = ry; r < bottom; ++r) dirty[c * kRows + r] = 0;
                RECT cells{cx * s, ry * s, right * s, bottom * s};
                CopyBackgroundRect(*canvas, background, &cells);
                cx = right - 1;
            }
    }
    std::memset(canvas->DirtyGrid, 0, sizeof canvas->DirtyGrid);
}

void SetBackground(int index) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    canvas->BackgroundIndex = index;
    std::memset(canvas->DirtyGrid, 0, sizeof canvas->DirtyGrid);
    canvas->FullRedraw = true;
}

void FillScreenGrey(int level) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    const platform::DWORD grey = static_cast<platform::DWORD>(std::clamp(level, 0, 255));
    if (HasPixels(canvas->Target)) canvas->Target->AddColorEffect(grey << 16 | grey << 8 | grey, nullptr);
    canvas->FullRedraw = true;
}

}  // namespace tobikumoGameSDK3rd
