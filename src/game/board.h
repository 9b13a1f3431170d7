#pragma once

#include <cstdint>

#include "game/game_part.h"
#include "game/number_generator.h"

namespace tobikumoGameSDK3rd {

// The play field and the rules of the puzzle: 7 columns by 11 rows of blocks
// numbered 1 to 7 hanging from the top edge, the preview row the next push
// brings in, throws, sucks, erasing runs that add up to seven, dropping what
// lost its hold on the top row, the bomb and the game-over scatter.
class CBoard : public CGamePart {
public:
    static constexpr int kColumns = 7;
    static constexpr int kRows = 11;
    static constexpr int kCells = kColumns * kRows;
    static constexpr int kPlayerRow = 10;
    static constexpr int kMarkErase = 128;
    static constexpr int kMarkLoose = 16;
    static constexpr int kMarkReached = 17;

    CBoard() = default;
    CBoard(const CBoard&) = default;
    CBoard& operator=(const CBoard&) = default;

    int Reset() override;
    int Draw() override;

    // Puts the number below the column's lowest block (row 0 when empty);
    // false when the column reaches the player's row.
    bool Throw(int column, int number);
    // Lowest occupied row + 1; 0 for an empty column.
    int GetColumnHeight(int column) const;
    // The number of the lowest block; 0 for an empty column.
    int GetLowest(int column) const;
    // False for an empty column.
    bool RemoveLowest(int column);
    bool MarkSevens();
    // 1 when something was erased, 0 otherwise; the results say what.
    int EraseSevens(bool withEffects);
    bool MarkConnected();
    int DropUnconnected(bool withEffects);
    int PushRow();
    int Bomb();
    bool IsGameOver() const;
    void ScatterAll();
    // which 1: the cells, 2: the marks; anything else copies nothing. 1.
    int CopyGrid(int which, std::int32_t* out) const;

    static constexpr int Index(int column, int row) { return column * kRows + row; }
    std::int32_t Cell(int column, int row) const { return Cells[Index(column, row)]; }

    // Column-major: Index(column, row). 0 empty, 1 to 7 a block.
    std::int32_t Cells[kCells]{};
    std::int32_t Marks[kCells]{};
    std::int32_t Preview[kColumns]{};
    std::int32_t ScrollOffset = 0;
    std::int32_t SevenCountdown = 21;
    std::int32_t ErasedCount = 0;
    std::int32_t ErasedSum = 0;
    std::int32_t ErasedSevens = 0;
    std::int32_t DroppedCount = 0;
    std::int32_t DroppedSum = 0;
    std::int32_t DroppedSevens = 0;
    CNumberGenerator Generator;

private:
    int LowestRow(int column) const;
    bool RejectsPreview(int i, int candidate) const;
    int CellX(int column) const { return (column + 1) * 32; }
    int CellY(int row) const { return ScrollOffset + row * 32; }
};

}  // namespace tobikumoGameSDK3rd
