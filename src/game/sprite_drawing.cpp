/*
 * Draws sprites and bitmap text onto the target plane of the canvas installed with SetGameCanvas,
 * and keeps the screen current with few copies. Between BeginFrame and EndFrame, DrawSprite only
 * records each copy. EndFrame indexes the copies by 32 x 32 cell and compares each cell with the
 * frame shown before; for changed cells it copies the background back and puts the overlapping
 * sprites again, clipped to those cells. Outside a frame, copies go straight to the target and
 * Shown stops being trusted, and RestoreBackground repairs the cells that DirtyGrid marked.
 * SetBackground and FillScreenGrey make the next restore cover the whole screen.
 */
#include "game/sprite_drawing.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "surface/blit_records.h"
#include "draw/plane_base.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {
namespace {

// Every public function below reads this pointer, and while it is null each of them returns
// without drawing.
CGameCanvas* installedCanvas = nullptr;

constexpr platform::DWORD kColorKeyGreen = 0x00FF00;

// A plane that can be drawn from or onto: it exists and holds pixels.
bool HasPixels(CPlaneBase* plane) {
    if (!plane) return false;
    CSurfaceInfo* info = plane->GetSurfaceInfo();
    return info && info->IsValid();
}

// Rounds towards negative infinity, so a sprite partly off the left or top edge maps to cell -1
// and is then clamped. FloorDiv(-1, 32) is -1, where -1 / 32 would give 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void CopyBackgroundRect(CGameCanvas& canvas, CPlaneBase* background, const RECT* source) {
    // A null source copies the whole background to (0, 0). Otherwise the rectangle lands at its
    // own position, because background and target share coordinates.
    POINT at{source ? source->left : 0, source ? source->top : 0};
    BltPlacement placement;
    placement.DstPoint = &at;
    placement.SrcRect = source;
    canvas.Target->Blt(BltKind::Copy, background->GetSurfaceInfo(), &placement, nullptr);
}

void PutSprite(CGameCanvas& canvas, const SpriteBlit& blit, const RECT* clip) {
    blit.Source->SetColorKey(kColorKeyGreen);
    POINT at = blit.At;
    SIZE size{blit.SourceRect.right - blit.SourceRect.left, blit.SourceRect.bottom - blit.SourceRect.top};
    BltPlacement placement;
    placement.DstPoint = &at;
    placement.DstSize = &size;
    placement.SrcRect = &blit.SourceRect;
    placement.ClipRect = clip;
    canvas.Target->Blt(BltKind::CopyKeyed, blit.Source->GetSurfaceInfo(), &placement, nullptr);
}

constexpr int kCells = CGameCanvas::kCells;
using FrameBlits = CGameCanvas::FrameBlits;

struct CellSpan {
    int FirstColumn, LastColumn, FirstRow, LastRow;  // empty when first > last
};

// The grid cells that the rectangle from (left, top) up to but not including
// (right, bottom) overlaps.
CellSpan CellsOf(int left, int top, int right, int bottom) {
    // An empty rectangle gives first > last, so no loop over its cells runs.
    if (left >= right || top >= bottom) return {0, -1, 0, -1};
    // For example, left 40 and right 72 give columns 1 to 2. A sprite wholly off the grid, such as
    // one with left 600, gives first column 18 and last column 15, which is empty.
    return {std::max(FloorDiv(left, CGameCanvas::kCellSize), 0),
            std::min(FloorDiv(right - 1, CGameCanvas::kCellSize), CGameCanvas::kColumns - 1),
            std::max(FloorDiv(top, CGameCanvas::kCellSize), 0),
            std::min(FloorDiv(bottom - 1, CGameCanvas::kCellSize), CGameCanvas::kRows - 1)};
}

CellSpan CellsOf(const SpriteBlit& b) {
    return CellsOf(b.At.x, b.At.y, b.At.x + (b.SourceRect.right - b.SourceRect.left),
                   b.At.y + (b.SourceRect.bottom - b.SourceRect.top));
}

// Fills the frame's cell lists from its copies.
void IndexCells(FrameBlits& frame) {
    // A counting sort in two passes. Each cell's count goes into CellStart[cell + 1], a running
    // sum turns the counts into start offsets, and the second pass fills CellBlits. Copies keep
    // their drawing order inside each cell, which SameCell relies on.
    frame.CellStart.fill(0);
    auto forEachCell = [&frame](auto&& visit) {
        for (std::size_t i = 0; i < frame.Blits.size(); ++i) {
            const CellSpan span = CellsOf(frame.Blits[i]);
            for (int cx = span.FirstColumn; cx <= span.LastColumn; ++cx)
                for (int ry = span.FirstRow; ry <= span.LastRow; ++ry) visit(cx * CGameCanvas::kRows + ry, i);
        }
    };
    forEachCell([&frame](int cell, std::size_t) { ++frame.CellStart[cell + 1]; });
    // Counts of 2, 0 and 1 for cells 0 to 2 give starts of 0, 2, 2 and 3.
    for (int cell = 0; cell < kCells; ++cell) frame.CellStart[cell + 1] += frame.CellStart[cell];
    frame.CellBlits.resize(frame.CellStart[kCells]);
    std::array<std::uint32_t, kCells> next;
    // next is each cell's write cursor for the second pass, starting at the cell's start.
    std::copy(frame.CellStart.begin(), frame.CellStart.end() - 1, next.begin());
    forEachCell([&frame, &next](int cell, std::size_t i) { frame.CellBlits[next[cell]++] = static_cast<std::uint32_t>(i); });
}

// The cell shows the same copies, in the same order, in both frames.
bool SameCell(const FrameBlits& a, const FrameBlits& b, int cell) {
    // Both frames must already be indexed. Shown was indexed when it was flushed as Collected.
    const std::uint32_t n = a.CellStart[cell + 1] - a.CellStart[cell];
    if (n != b.CellStart[cell + 1] - b.CellStart[cell]) return false;
    for (std::uint32_t k = 0; k < n; ++k)
        if (!(a.Blits[a.CellBlits[a.CellStart[cell] + k]] == b.Blits[b.CellBlits[b.CellStart[cell] + k]]))
            return false;
    return true;
}

// Calls visit(rect) for rectangles of cells that together cover exactly the
// marked cells, and clears the marks. Neighbouring marked cells come as one
// rectangle: a few copies of long rows instead of a call per 32 x 32 cell.
template <typename Visit>
void ForEachMarkedRect(std::uint8_t* marked, Visit&& visit) {
    constexpr int kColumns = CGameCanvas::kColumns, kRows = CGameCanvas::kRows, s = CGameCanvas::kCellSize;
    auto isMarked = [marked](int cx, int ry) { return marked[cx * kRows + ry] != 0; };
    // Scans row by row. From each marked cell, the rectangle grows right over marked cells and
    // then down while the next row is marked across its whole width. Marks at (2,0), (3,0), (2,1),
    // (3,1) and (4,1) give RECT{64, 0, 128, 64} and then RECT{128, 32, 160, 64}.
    for (int ry = 0; ry < kRows; ++ry)
        for (int cx = 0; cx < kColumns; ++cx) {
            if (!isMarked(cx, ry)) continue;
            int right = cx + 1;
            while (right < kColumns && isMarked(right, ry)) ++right;
            int bottom = ry + 1;
            for (; bottom < kRows; ++bottom) {
                int c = cx;
                while (c < right && isMarked(c, bottom)) ++c;
                if (c < right) break;
            }
            for (int c = cx; c < right; ++c)
                for (int r = ry; r < bottom; ++r) marked[c * kRows + r] = 0;
            visit(RECT{cx * s, ry * s, right * s, bottom * s});
            // The loop's increment then resumes at the first column past the rectangle.
            cx = right - 1;
        }
}

CPlaneBase* BackgroundPlane(CGameCanvas& canvas, int index) {
    // An index out of range, or a plane without pixels, gives null, which means no restore is
    // possible.
    CPlaneBase* background = index >= 0 && index < kGameImageCount ? canvas.Images[index] : nullptr;
    return HasPixels(background) ? background : nullptr;
}

// Puts the collected copies on the target and makes them the shown frame.
void FlushCollected(CGameCanvas& canvas) {
    FrameBlits& now = canvas.Collected;
    IndexCells(now);
    CPlaneBase* background = BackgroundPlane(canvas, canvas.FrameBackground);
    // Cell-by-cell comparison is possible only when this frame restored from a background that can
    // be drawn.
    const bool restores = canvas.FrameRestores && background != nullptr && HasPixels(canvas.Target);
    if (!restores) {
        // Nothing to restore from: every copy lands on what is there, as
        // drawing at once would put it.
        for (const SpriteBlit& b : now.Blits) PutSprite(canvas, b, nullptr);
    } else if (canvas.FrameFromScratch || !canvas.ShownValid || canvas.ShownTarget != canvas.Target) {
        CopyBackgroundRect(canvas, background, nullptr);
        for (const SpriteBlit& b : now.Blits) PutSprite(canvas, b, nullptr);
    } else {
        std::uint8_t changed[kCells];
        // A cell changes when its list of copies differs in count, in any copy, or in order. A new
        // background comes through FullRedraw and so takes the full path above.
        for (int cell = 0; cell < kCells; ++cell) changed[cell] = !SameCell(now, canvas.Shown, cell);
        ForEachMarkedRect(changed, [&](const RECT& cells) {
            CopyBackgroundRect(canvas, background, &cells);
            for (const SpriteBlit& b : now.Blits) {
                const platform::LONG w = b.SourceRect.right - b.SourceRect.left, h = b.SourceRect.bottom - b.SourceRect.top;
                // Only copies that overlap the rectangle are put again, in drawing order and
                // clipped to it, so layering inside the rectangle matches a full redraw.
                if (b.At.x < cells.right && b.At.x + w > cells.left && b.At.y < cells.bottom && b.At.y + h > cells.top)
                    PutSprite(canvas, b, &cells);
            }
        });
    }
    // After the swap, Collected holds the old Shown buffer, which is emptied for reuse. Its cell
    // index is rebuilt by the next IndexCells.
    std::swap(canvas.Shown, now);
    now.Blits.clear();
    // Without a restore, the target keeps leftover pixels from the previous frame, so the next
    // frame must not be compared against it.
    canvas.ShownValid = restores;
    canvas.ShownTarget = canvas.Target;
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
    // A sprite number out of range draws nothing.
    if (!canvas || sprite < 0 || sprite >= kSpriteCount) return;
    const SpriteEntry& entry = canvas->Sprites[sprite];
    CPlaneBase* source = canvas->Images[ImageOfSelector(entry.Image)];
    // A missing image draws nothing: the game runs on without it.
    if (!HasPixels(source) || !HasPixels(canvas->Target)) return;
    if (w == -1) w = entry.W;
    if (h == -1) h = entry.H;
    // For an entry at (64, 0) of size 32 x 32, srcY 10 with w and h of -1 gives RECT{64, 10, 96,
    // 42}.
    const SpriteBlit blit{source, RECT{entry.X + srcX, entry.Y + srcY, entry.X + srcX + w, entry.Y + srcY + h},
                          POINT{x, y}};
    if (canvas->Collecting)
        canvas->Collected.Blits.push_back(blit);
    else {
        PutSprite(*canvas, blit, nullptr);
        // An immediate copy changes the target without being recorded in Shown, so the next flush
        // must paint everything again.
        canvas->ShownValid = false;
    }
    // Cells are marked in both modes, but only RestoreBackground outside a frame reads the marks.
    MarkDirtyCells(x, y, x + w, y + h);
}

void DrawBitmapText(int flags, int x, int y, const char* text) {
    if (!text) return;
    for (int i = 0; text[i] != '\0'; ++i) {
        const int code = static_cast<unsigned char>(text[i]);
        // The glyph for a character is its code minus 32, so a space is each font's first glyph.
        // Glyphs advance 16 pixels in the small and digit fonts and 20 in the large font.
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
    // out must hold len + 1 bytes. Value 42 with len 5 gives "   42". Value 123456 with len 3
    // fills positions 2, 1 and 0 with 6, 5 and 4 and stops at "456".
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
    // The corners are sorted first, so a rectangle given with swapped corners marks the same
    // cells.
    const CellSpan span = CellsOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    for (int cx = span.FirstColumn; cx <= span.LastColumn; ++cx)
        for (int ry = span.FirstRow; ry <= span.LastRow; ++ry) canvas->DirtyGrid[cx * CGameCanvas::kRows + ry] = 1;
}

void RestoreBackground() {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    if (canvas->Collecting) {
        // The restore waits for EndFrame, which knows the cells that change.
        canvas->FrameRestores = true;
        // FullRedraw is used up here, turning into this frame's request to start from scratch.
        canvas->FrameFromScratch = canvas->FullRedraw;
        canvas->FrameBackground = canvas->BackgroundIndex;
        canvas->FullRedraw = false;
        std::memset(canvas->DirtyGrid, 0, sizeof canvas->DirtyGrid);
        return;
    }
    canvas->ShownValid = false;
    CPlaneBase* background = BackgroundPlane(*canvas, canvas->BackgroundIndex);
    const bool drawable = background != nullptr && HasPixels(canvas->Target);
    if (canvas->FullRedraw) {
        if (drawable) CopyBackgroundRect(*canvas, background, nullptr);
        // FullRedraw is cleared even when nothing could be drawn.
        canvas->FullRedraw = false;
    } else if (drawable) {
        ForEachMarkedRect(canvas->DirtyGrid, [&](const RECT& cells) { CopyBackgroundRect(*canvas, background, &cells); });
    }
    std::memset(canvas->DirtyGrid, 0, sizeof canvas->DirtyGrid);
}

void BeginFrame() {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    canvas->Collecting = true;
    // A frame that never calls RestoreBackground puts its copies over what the target already
    // shows.
    canvas->FrameRestores = canvas->FrameFromScratch = false;
    canvas->Collected.Blits.clear();
}

void EndFrame() {
    CGameCanvas* canvas = installedCanvas;
    // An EndFrame without a BeginFrame, or after FillScreenGrey ended the collecting, does
    // nothing.
    if (!canvas || !canvas->Collecting) return;
    canvas->Collecting = false;
    FlushCollected(*canvas);
}

void SetBackground(int index) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    canvas->BackgroundIndex = index;
    // The whole screen is repainted on the next restore, so older marks are no longer needed.
    std::memset(canvas->DirtyGrid, 0, sizeof canvas->DirtyGrid);
    canvas->FullRedraw = true;
}

void FillScreenGrey(int level) {
    CGameCanvas* canvas = installedCanvas;
    if (!canvas) return;
    if (canvas->Collecting) {
        // The flash brightens what is drawn so far; the rest of the frame
        // draws at once over it, and the next frame starts from scratch.
        canvas->Collecting = false;
        // After this flush Collecting is false, so the frame's later calls draw at once, and its
        // EndFrame returns early.
        FlushCollected(*canvas);
    }
    canvas->ShownValid = false;
    // The level is clamped and written to all three channels, so 128 gives 0x808080.
    const platform::DWORD grey = static_cast<platform::DWORD>(std::clamp(level, 0, 255));
    if (HasPixels(canvas->Target)) canvas->Target->AddColorEffect(grey << 16 | grey << 8 | grey, nullptr);
    canvas->FullRedraw = true;
}

}  // namespace tobikumoGameSDK3rd
