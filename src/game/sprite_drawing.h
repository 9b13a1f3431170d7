#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/sprite_table.h"
#include "surface/blit_records.h"

namespace tobikumoGameSDK3rd {

class CPlaneBase;

// One keyed sprite copy as DrawSprite issues it.
struct SpriteBlit {
    CPlaneBase* Source = nullptr;
    RECT SourceRect{};
    POINT At{};
    bool operator==(const SpriteBlit& o) const {
        return Source == o.Source && SourceRect.left == o.SourceRect.left && SourceRect.top == o.SourceRect.top &&
               SourceRect.right == o.SourceRect.right && SourceRect.bottom == o.SourceRect.bottom && At.x == o.At.x &&
               At.y == o.At.y;
    }
};

// The redraw state every drawing call of the game works on: the sprite table,
// the image planes, the draw target and the grid of 32 x 32 cells that
// sprites covered since the last restore. The game manager owns one and
// installs it with SetGameCanvas; the free functions below reach it there.
struct CGameCanvas {
    static constexpr int kColumns = 16;
    static constexpr int kRows = 11;
    static constexpr int kCellSize = 32;
    static constexpr int kScreenWidth = kColumns * kCellSize;  // 512
    static constexpr int kScreenHeight = kRows * kCellSize;    // 352
    static constexpr int kCells = kColumns * kRows;

    // The sprite copies of one frame, in drawing order, and for every cell
    // of the grid the copies that reach into it.
    struct FrameBlits {
        std::vector<SpriteBlit> Blits;
        std::vector<std::uint32_t> CellBlits;       // each cell's copies, cell after cell
        std::array<std::uint32_t, kCells + 1> CellStart{};  // cell i's start in CellBlits
    };

    SpriteEntry Sprites[kSpriteCount]{};
    // Column-major: the cell of column cx and row ry is cx * kRows + ry.
    std::uint8_t DirtyGrid[kCells]{};
    bool FullRedraw = false;
    std::int32_t BackgroundIndex = 0;
    // Not owned. A null plane, or one whose image is missing (no surface),
    // draws nothing.
    CPlaneBase* Images[kGameImageCount]{};
    CPlaneBase* Target = nullptr;

    // Between BeginFrame and EndFrame: the frame being collected, and what
    // the target shows from the last one collected.
    bool Collecting = false;
    bool FrameRestores = false;        // RestoreBackground ran in this frame
    bool FrameFromScratch = false;     // ... and asked for the whole background
    std::int32_t FrameBackground = 0;  // the background at that restore
    FrameBlits Collected;
    FrameBlits Shown;
    bool ShownValid = false;  // the target shows Shown over the background
    CPlaneBase* ShownTarget = nullptr;
};

// Installs the canvas (null: none, every call below does nothing) and
// returns the one installed before.
CGameCanvas* SetGameCanvas(CGameCanvas* canvas);
CGameCanvas* GetGameCanvas();

// A drawn frame of the game: RestoreBackground, the parts' drawing calls,
// then EndFrame. In between, sprite copies are collected rather than made;
// EndFrame puts them on the target, leaving alone every cell whose
// background and copies are those of the last collected frame. The picture
// is the one that drawing each call at once gives: the board of a frame
// where little moves costs the few cells that changed, not every sprite
// again. Outside a frame, every call draws at once.
void BeginFrame();
void EndFrame();

// Fills the installed canvas's sprite table.
void BuildSpriteTable();

// Draws a sprite with the pure-green colour key at (x, y) and marks the cells
// it covers. w, h = -1 take the sprite's own size; srcX, srcY shift the
// source rectangle inside the sprite.
void DrawSprite(int x, int y, int sprite, int srcX = 0, int srcY = 0, int w = -1, int h = -1);

// Flags of DrawBitmapText: the first that is set picks the font.
inline constexpr int kTextSmall = 0x80;  // 16 x 24
inline constexpr int kTextLarge = 0x40;  // 20 x 40, also with no flag
inline constexpr int kTextDigits = 0x20; // 16 x 32, digits only; spaces are skipped

// Draws the zero-terminated text glyph by glyph. A character outside 0x20 to
// 0x7E draws nothing and keeps its place.
void DrawBitmapText(int flags, int x, int y, const char* text);

// Exactly len characters and a zero: the decimal digits right-aligned behind
// spaces, the last digit always written. A value with more digits keeps its
// last len digits. len <= 0 writes only the zero.
void FormatNumber(char* out, std::uint32_t value, int len);

// Marks every cell that the rectangle from (min x, min y) up to but not
// including (max x, max y) overlaps; cells off the grid are ignored.
void MarkDirtyCells(int x1, int y1, int x2, int y2);

// Copies the background back over the cells marked since the last restore,
// or over the whole screen after SetBackground or FillScreenGrey.
void RestoreBackground();

// Chooses the background plane (0, 2 or 3) and asks for a full redraw.
void SetBackground(int index);

// Brightens the whole draw target by level (0 to 255) in each channel and
// asks for a full redraw next frame.
void FillScreenGrey(int level);

}  // namespace tobikumoGameSDK3rd
