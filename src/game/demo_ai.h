#pragma once

#include <cstdint>

#include "game/board.h"
#include "game/input_word.h"
#include "game/play_field_parts.h"

namespace tobikumoGameSDK3rd {

// The computer player of the title screen. Each call looks at copies of the
// live board, stock and player and answers one input word. It plans by
// trying moves on board copies with the board's own rules, one candidate per
// call, and hands the chosen plan out of a ring of words, one per call.
class CDemoAI final : public CBoard {
public:
    // A ring entry that stands for one call answering 0.
    static constexpr std::int32_t kGapWord = 0x10000;
    static constexpr int kRingSize = 256;

    enum State : std::int32_t {
        kDecide = 16,
        kStartThrowTrials = 32,
        kThrowTrial = 33,
        kFinishThrowTrials = 34,
        kStartSuckTrials = 48,
        kSuckTrials = 49,
        kFinishSuckTrials = 50,
        kFallback = 64,
        kPopInput = 128,
    };

    int GetInput(const CBoard& board, const CStock& stock, const CPlayer& player, int budget);
    void ResetPlanner();

    // Score of sucking depth blocks from suckColumn and throwing the last one
    // into throwColumn; with level > 0 each follow-up single suck-and-throw
    // that scores adds to it.
    static int Evaluate(CBoard board, int suckColumn, int throwColumn, int level, int depth);
    int FindLeastFilledColumn() const;
    // The column whose lowest block other than a 7 sits lowest, below row 0;
    // 3 when there is none.
    int FindDeepestNonSevenColumn() const;
    bool ShouldHurry() const;

    CStock StockCopy;
    CPlayer PlayerCopy;
    std::int32_t Ring[kRingSize]{};
    std::int32_t ReadIndex = 0;
    std::int32_t WriteIndex = 0;
    std::int32_t PlannerState = 0;
    std::int32_t BestScore = 0;
    std::int32_t BestSuckColumn = -1;
    std::int32_t BestColumn = -1;
    std::int32_t TrialSuckColumn = 0;
    std::int32_t TrialColumn = 0;
    std::int32_t SuckDepth = 1;
    std::int32_t TrialsPerCall = 1;

private:
    void Decide();
    void StartThrowTrials();
    void ThrowTrial();
    void FinishThrowTrials();
    void StartSuckTrials();
    void SuckTrials();
    void FinishSuckTrials();
    void Fallback();
    int PopInput();
    void PushWord(std::int32_t word);
    std::int32_t PopWord();
    void Queue(std::int32_t word);
    // Queues the steps from one column to another, never wrapping; returns
    // where they leave the player.
    int QueueMoves(int from, int to);
};

}  // namespace tobikumoGameSDK3rd
