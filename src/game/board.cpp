/*
 * Keeps the puzzle's rules on flat column-major arrays, and every removing step works in two
 * stages: a Mark call fills Marks from Cells, then its Erase or Drop caller walks Marks, tallies
 * the removed blocks into the Erased or Dropped fields, spawns effects and zeroes the cells. Marks
 * is scratch that each Mark call clears first, so it only shows the latest marking. Reset ends in
 * PushRow, which fills Preview, and each later PushRow moves that preview into row 0. The
 * demonstration player runs these rules on whole-board copies with effects off.
 */
#include "game/board.h"

#include <bit>
#include <cstring>

#include "game/effect_pool.h"
#include "game/game_random.h"
#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {
namespace {

bool ValidColumn(int column) { return column >= 0 && column < CBoard::kColumns; }

}  // namespace

int CBoard::Reset() {
    std::memset(Cells, 0, sizeof Cells);
    std::memset(Marks, 0, sizeof Marks);
    std::memset(Preview, 0, sizeof Preview);
    ScrollOffset = 0;
    ErasedCount = ErasedSum = ErasedSevens = 0;
    DroppedCount = DroppedSum = DroppedSevens = 0;
    // After 21 previews in a row without a 7, SevenCountdown reaches 0 and PushRow then offers a 7
    // first.
    SevenCountdown = 21;
    Generator.Reset();
    // With Preview just zeroed, this push shifts only empty rows and brings in an empty row 0; its
    // real work is filling Preview.
    PushRow();
    return 1;
}

int CBoard::Draw() {
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (Cell(c, r) > 0) DrawSprite(CellX(c), CellY(r), kSpriteBlock + Cell(c, r));
    for (int c = 0; c < kColumns; ++c)
        if (Preview[c] != 0) DrawSprite(CellX(c), ScrollOffset - 32, kSpritePreviewBlock + Preview[c] - 1);
    return 1;
}

int CBoard::LowestRow(int column) const {
    // Scans upward from row 10, so the answer is the bottommost block even when gaps lie above it.
    for (int r = kRows - 1; r >= 0; --r)
        if (Cell(column, r) > 0) return r;
    return -1;
}

bool CBoard::Throw(int column, int number) {
    // A block already in the player's row refuses the throw; a column whose lowest block is in row
    // 9 still takes it, into row 10, which IsGameOver then reports.
    if (!ValidColumn(column) || Cell(column, kPlayerRow) > 0) return false;
    Cells[Index(column, LowestRow(column) + 1)] = number;
    return true;
}

int CBoard::GetColumnHeight(int column) const { return ValidColumn(column) ? LowestRow(column) + 1 : 0; }

int CBoard::GetLowest(int column) const {
    if (!ValidColumn(column)) return 0;
    const int row = LowestRow(column);
    return row < 0 ? 0 : Cell(column, row);
}

bool CBoard::RemoveLowest(int column) {
    if (!ValidColumn(column)) return false;
    const int row = LowestRow(column);
    if (row < 0) return false;
    Cells[Index(column, row)] = 0;
    return true;
}

bool CBoard::MarkSevens() {
    std::memset(Marks, 0, sizeof Marks);
    bool any = false;
    // Each line is found from its left or top end; dc, dr is the direction.
    auto scan = [&](int c, int r, int dc, int dr) {
        const int v = Cell(c, r);
        int end = 0;  // cells in the line beyond the first
        // Three or more 7s in a line count, and two are skipped. A run of four is found again from
        // its second cell, which marks the same cells.
        if (v == 7) {
            int k = 1;
            while (c + dc * k < kColumns && r + dr * k < kRows && Cell(c + dc * k, r + dr * k) == 7) ++k;
            if (k < 3) return;
            end = k - 1;
        } else {
            // Otherwise sums the following cells until exactly 7: 1, 2, 4 marks three cells, while
            // a gap, the edge or passing 7 (3 then 7 gives 10) ends with no line. Every start cell
            // is tried, so 3, 4, 3 marks all three cells.
            int s = v;
            for (int k = 1;; ++k) {
                if (c + dc * k >= kColumns || r + dr * k >= kRows) return;
                const int next = Cell(c + dc * k, r + dr * k);
                if (next == 0) return;
                s += next;
                if (s > 7) return;
                if (s == 7) {
                    end = k;
                    break;
                }
            }
        }
        for (int k = 0; k <= end; ++k) Marks[Index(c + dc * k, r + dr * k)] = kMarkErase;
        any = true;
    };
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (Cell(c, r) < 1 || Cell(c, r) > 7) continue;
            scan(c, r, 1, 0);
            scan(c, r, 0, 1);
        }
    return any;
}

int CBoard::EraseSevens(bool withEffects) {
    // Tallies are zeroed before the marking, so a call that finds nothing leaves them at 0.
    ErasedCount = ErasedSum = ErasedSevens = 0;
    // Erases only the lines present now; lines formed by later changes need another call.
    if (!MarkSevens()) return 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const int i = Index(c, r);
            if (Marks[i] != kMarkErase) continue;
            ++ErasedCount;
            ErasedSum += Cells[i];
            if (Cells[i] == 7) ++ErasedSevens;
            if (withEffects) SpawnEffect(CellX(c), CellY(r), Cells[i], kEffectSparkle, 0);
            Cells[i] = 0;
        }
    return 1;
}

namespace {

// The grid as bits, one per cell at its index (column-major): the
// demonstration player asks for the connected blocks dozens of times a
// frame, and a flood fill over whole bit sets takes a handful of steps.
using CellBits = unsigned __int128;

constexpr CellBits RowBits(int row) {
    CellBits bits = 0;
    // One bit per column, kRows apart, because cells are column-major.
    for (int c = 0; c < CBoard::kColumns; ++c) bits |= CellBits{1} << CBoard::Index(c, row);
    return bits;
}

int LowestBit(CellBits bits) {
    const auto low = static_cast<std::uint64_t>(bits);
    // Needs nonzero bits; when the low half is empty the count continues from 64.
    return low != 0 ? std::countr_zero(low) : 64 + std::countr_zero(static_cast<std::uint64_t>(bits >> 64));
}

constexpr CellBits kTopRow = RowBits(0);
constexpr CellBits kBottomRow = RowBits(CBoard::kRows - 1);

}  // namespace

bool CBoard::MarkConnected() {
    // Blocks of row 0 hold; every block reached from them through side-by-side
    // neighbours holds too. Held blocks end as 0, loose ones as 16.
    std::uint64_t low = 0, high = 0;  // cells 0 to 63, 64 to 76
    // Bit i is set when Cells[i] holds a block; 77 cells need both halves of the 128-bit set.
    for (int i = 0; i < 64; ++i) low |= std::uint64_t{Cells[i] > 0} << i;
    for (int i = 64; i < kCells; ++i) high |= std::uint64_t{Cells[i] > 0} << (i - 64);
    const CellBits blocks = CellBits{high} << 64 | low;
    CellBits held = blocks & kTopRow;
    // Each pass grows held one step in all four directions until a pass adds nothing: <<1 is a row
    // down, >>1 a row up, and <<kRows and >>kRows are the next and previous column. Held only
    // grows and stays inside blocks, so the loop ends; bits pushed past cell 76 are removed by the
    // mask with blocks.
    for (;;) {
        // A step up from a column's top would wrap to the previous column's
        // bottom. A step down from a bottom lands on a top cell, which holds
        // anyway when it is a block.
        const CellBits grown =
            (held | held << 1 | (held >> 1 & ~kBottomRow) | held << kRows | held >> kRows) & blocks;
        if (grown == held) break;
        held = grown;
    }
    const CellBits loose = blocks & ~held;
    std::memset(Marks, 0, sizeof Marks);
    // rest &= rest - 1 clears the lowest set bit, so each loose cell is marked once, and LowestBit
    // only ever sees a nonzero rest.
    for (CellBits rest = loose; rest != 0; rest &= rest - 1) Marks[LowestBit(rest)] = kMarkLoose;
    return loose != 0;
}

int CBoard::DropUnconnected(bool withEffects) {
    DroppedCount = DroppedSum = DroppedSevens = 0;
    if (!MarkConnected()) return 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            const int i = Index(c, r);
            if (Marks[i] != kMarkLoose) continue;
            const int v = Cells[i];
            ++DroppedCount;
            DroppedSum += v;
            if (v == 7) ++DroppedSevens;
            if (withEffects) {
                if (v == 7)
                    SpawnEffect(CellX(c), CellY(r), 7, kEffectBurst, 0);
                else
                    SpawnEffect(CellX(c), CellY(r), v, kEffectFalling, (6 - v) * 25);
            }
            Cells[i] = 0;
        }
    return 1;
}

bool CBoard::RejectsPreview(int i, int c) const {
    // Tests judge candidate c for Preview[i] by where it lands after the push, with Preview in row
    // 0 and the current row 0 in row 1: a non-7 is refused when the same number would sit right
    // below it or right to its left.
    if (c != 7 && c == Cell(i, 0)) return true;
    if (i >= 1 && c != 7 && c == Preview[i - 1]) return true;
    // Cell(i-1, 0) and Cell(i-2, 1) move to rows 1 and 2, so these two tests refuse three equal
    // numbers on a diagonal, running down-left here and down-right in the next; i <= 4 keeps i + 2
    // inside the columns.
    if (i >= 2 && c == Cell(i - 1, 0) && c == Cell(i - 2, 1)) return true;
    if (i <= 4 && c == Cell(i + 1, 0) && c == Cell(i + 2, 1)) return true;
    // Refuses c when it and the previews already chosen to its left add up to exactly 7, e.g. c =
    // 3 after 2 and 2; Preview is filled left to right, so only those exist yet.
    int s = c;
    for (int x = i - 1; x >= 0; --x) {
        s += Preview[x];
        if (s > 7) break;
        if (s == 7) return true;
    }
    // The same down the column: c plus the current cells from row 0 on, stopping after the first
    // empty cell, e.g. c = 2 over 1 and 4 reaches 7.
    s = c;
    for (int y = 0; y < kRows; ++y) {
        s += Cell(i, y);
        if (s > 7) break;
        if (s == 7) return true;
        if (Cell(i, y) == 0) break;
    }
    if (c == 7 && ((Cell(i, 0) == 7 && Cell(i, 1) == 7) || (i >= 2 && Preview[i - 1] == 7 && Preview[i - 2] == 7)))
        return true;
    return false;
}

int CBoard::PushRow() {
    // Copying from the bottom up moves each cell before it is overwritten; row 10 is lost and row
    // 0 takes the preview.
    for (int c = 0; c < kColumns; ++c) {
        for (int r = kRows - 1; r >= 1; --r) Cells[Index(c, r)] = Cells[Index(c, r - 1)];
        Cells[Index(c, 0)] = Preview[c];
    }
    for (int i = 0; i < kColumns; ++i) Preview[i] = 0;
    for (int i = 0; i < kColumns; ++i) {
        Generator.Shuffle();
        int candidate = 0;
        bool accepted = false;
        // A rejected candidate other than a 7 goes back to Generator before the next is taken;
        // after six rejections the column gets a 7.
        for (int t = 0; t < 6 && !accepted; ++t) {
            if (t > 0 && candidate != 7) Generator.Release(candidate);
            // Only the first try can be the forced 7, once SevenCountdown has run out; later tries
            // draw from Generator.
            candidate = t == 0 && SevenCountdown <= 0 ? 7 : Generator.Take();
            accepted = !RejectsPreview(i, candidate);
        }
        Preview[i] = accepted ? candidate : 7;
        // Any 7 in the preview restarts the count at 21; other numbers count it down to 0 and no
        // further.
        if (Preview[i] == 7)
            SevenCountdown = 21;
        else if (SevenCountdown > 0)
            --SevenCountdown;
    }
    return 1;
}

int CBoard::Bomb() {
    int counts[8] = {};
    for (std::int32_t v : Cells)
        if (v >= 2 && v <= 6) ++counts[v];
    // Only 2 to 6 are counted, so counts[1] and counts[7] stay 0; >= keeps the highest number
    // among ties, so three 2s and three 5s pick 5. With no 2 to 6 on the board every count ties at
    // 0 and the target is 7.
    int target = 0, best = 0;
    for (int n = 1; n <= 7; ++n)
        if (counts[n] >= best) {
            target = n;
            best = counts[n];
        }
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r)
            if (Cell(c, r) == target) {
                SpawnEffect(CellX(c), CellY(r), target, kEffectBurst, 0);
                Cells[Index(c, r)] = 0;
            }
    return 1;
}

bool CBoard::IsGameOver() const {
    for (int c = 0; c < kColumns; ++c)
        if (Cell(c, kPlayerRow) > 0) return true;
    return false;
}

void CBoard::ScatterAll() {
    // k numbers the blocks from the bottom row up, then the preview, and each timer is
    // GameRandom's result minus 20 * k. Update adds 50 a frame and moves a falling effect only
    // once its timer is above 0, so for equal draws each later block waits 0.4 frame longer.
    int k = 1;
    for (int r = kRows - 1; r >= 0; --r)
        for (int c = 0; c < kColumns; ++c) {
            const int v = Cell(c, r);
            if (v <= 0) continue;
            SpawnEffect(CellX(c), CellY(r), v, kEffectFalling, static_cast<int>(GameRandom(80)) - 20 * k);
            Cells[Index(c, r)] = 0;
            ++k;
        }
    for (int c = 0; c < kColumns; ++c) {
        if (Preview[c] == 0) continue;
        SpawnEffect(CellX(c), ScrollOffset - 32, Preview[c], kEffectFalling, static_cast<int>(GameRandom(360)) - 20 * k);
        Preview[c] = 0;
        ++k;
    }
}

int CBoard::CopyGrid(int which, std::int32_t* out) const {
    // out must hold kCells values, the size of both Cells and Marks.
    if (which == 1) std::memcpy(out, Cells, sizeof Cells);
    if (which == 2) std::memcpy(out, Marks, sizeof Marks);
    return 1;
}

}  // namespace tobikumoGameSDK3rd
