/*
 * Plays by copying the live board into its own CBoard base, with the stock and player, on every
 * call, then taking one step of a state machine held in PlannerState. Throw trials test the held
 * number in each column; when none erases, suck trials search suck column, throw column and depth
 * 1 to 3; when those score nothing, a fixed fallback move is made. The plan is queued as input
 * words, each followed by a gap word, and later calls pop them until the ring empties and planning
 * restarts at kDecide. Planning calls answer 0.
 */
#include "game/demo_ai.h"

namespace tobikumoGameSDK3rd {

void CDemoAI::ResetPlanner() {
    for (std::int32_t& word : Ring) word = 0;
    ReadIndex = WriteIndex = 0;
    // 0 is no state, so the next GetInput takes the default case to kDecide and answers 0.
    PlannerState = 0;
    TrialsPerCall = 1;
}

int CDemoAI::GetInput(const CBoard& board, const CStock& stock, const CPlayer& player, int budget) {
    static_cast<CBoard&>(*this) = board;
    StockCopy = stock;
    PlayerCopy = player;
    PlayerCopy.Held = stock.GetTop();
    TrialsPerCall = budget;
    // Checked before the state machine, so while it holds, neither planning nor the queued plan
    // advances.
    if (ShouldHurry()) return kInputDownHeld;
    switch (PlannerState) {
    case kDecide: Decide(); break;
    case kStartThrowTrials: StartThrowTrials(); break;
    case kThrowTrial: ThrowTrial(); break;
    case kFinishThrowTrials: FinishThrowTrials(); break;
    case kStartSuckTrials: StartSuckTrials(); break;
    case kSuckTrials: SuckTrials(); break;
    case kFinishSuckTrials: FinishSuckTrials(); break;
    case kFallback: Fallback(); break;
    case kPopInput: return PopInput();
    default: PlannerState = kDecide; break;
    }
    return 0;
}

bool CDemoAI::ShouldHurry() const {
    int row0 = 0, row2 = 0, row9 = 0, total = 0;
    for (int c = 0; c < kColumns; ++c)
        for (int r = 0; r < kRows; ++r) {
            if (Cell(c, r) <= 0) continue;
            ++total;
            if (r == 0) ++row0;
            if (r == 2) ++row2;
            if (r == 9) ++row9;
        }
    // Hurries only with row 9 empty and a thin board: fewer than 5 blocks in row 0, none in row 2,
    // or at most 20 in all.
    return row9 == 0 && (row0 < 5 || row2 == 0 || total <= 20);
}

void CDemoAI::Decide() { PlannerState = StockCopy.GetTop() != 0 ? kStartThrowTrials : kStartSuckTrials; }

void CDemoAI::StartThrowTrials() {
    BestColumn = -1;
    BestScore = 0;
    TrialColumn = 0;
    PlannerState = kThrowTrial;
}

void CDemoAI::ThrowTrial() {
    if (PlayerCopy.Held == 0) {
        PlannerState = kFallback;
        return;
    }
    CBoard trial(*this);
    trial.Throw(TrialColumn, PlayerCopy.Held);
    const int erased = trial.EraseSevens(false);
    trial.DropUnconnected(false);
    // Only whether anything was erased counts, so the first erasing column wins and the score
    // stays at most 1.
    if (BestScore < (erased != 0 ? 1 : 0)) {
        BestScore = 1;
        BestColumn = TrialColumn;
    }
    // One column per call whatever the budget; seven calls cover columns 0 to 6.
    if (++TrialColumn > 6) PlannerState = kFinishThrowTrials;
}

void CDemoAI::FinishThrowTrials() {
    if (BestScore > 0 && BestColumn >= 0) {
        QueueMoves(PlayerCopy.Column, BestColumn);
        Queue(kInputThrow);
        PlannerState = kPopInput;
    } else {
        PlannerState = kStartSuckTrials;
    }
}

void CDemoAI::StartSuckTrials() {
    BestScore = 0;
    BestSuckColumn = BestColumn = -1;
    TrialSuckColumn = TrialColumn = 0;
    SuckDepth = 1;
    PlannerState = kSuckTrials;
}

int CDemoAI::Evaluate(CBoard board, int suckColumn, int throwColumn, int level, int depth) {
    int n = 0;
    for (int i = 0; i < depth; ++i) {
        // Each pass takes the current lowest block, so n ends as the depth-th block from the
        // bottom, the one thrown.
        n = board.GetLowest(suckColumn);
        board.RemoveLowest(suckColumn);
    }
    board.DropUnconnected(false);
    board.Throw(throwColumn, n);
    const int erased = board.EraseSevens(false);
    const int dropped = board.DropUnconnected(false);
    if (!erased && !dropped) return 0;
    int score = 1;
    // At level 1 a scoring move adds all 49 single follow-ups scored at level 0, each 0 or 1:
    // three scoring follow-ups give 4. One call runs up to 50 evaluations.
    if (level > 0)
        for (int s = 0; s < kColumns; ++s)
            for (int t = 0; t < kColumns; ++t) score += Evaluate(board, s, t, level - 1, 1);
    return score;
}

void CDemoAI::SuckTrials() {
    for (int trial = 0; trial < TrialsPerCall; ++trial) {
        // No stock room for SuckDepth blocks ends the search in Fallback.
        if (!StockCopy.HasRoom(SuckDepth)) {
            PlannerState = kFallback;
            return;
        }
        const int score = Evaluate(*this, TrialSuckColumn, TrialColumn, 1, SuckDepth);
        if (score > BestScore) {
            BestScore = score;
            BestSuckColumn = TrialSuckColumn;
            BestColumn = TrialColumn;
        }
        // The throw column runs fastest: 49 pairs per depth, TrialsPerCall pairs per call. Strict
        // > above keeps the first of equal scores.
        if (++TrialColumn > 6) {
            TrialColumn = 0;
            if (++TrialSuckColumn > 6) {
                PlannerState = kFinishSuckTrials;
                return;
            }
        }
    }
}

void CDemoAI::FinishSuckTrials() {
    if (BestScore > 0 && BestSuckColumn >= 0 && BestColumn >= 0) {
        const int at = QueueMoves(PlayerCopy.Column, BestSuckColumn);
        // Walk to the suck column, suck SuckDepth times, walk on from there to the throw column,
        // throw.
        for (int i = 0; i < SuckDepth; ++i) Queue(kInputSuck);
        QueueMoves(at, BestColumn);
        Queue(kInputThrow);
        PlannerState = kPopInput;
    } else if (SuckDepth < 3) {
        // A new depth searches every pair again from the first.
        ++SuckDepth;
        BestScore = 0;
        BestSuckColumn = BestColumn = -1;
        TrialSuckColumn = TrialColumn = 0;
        PlannerState = kSuckTrials;
    } else {
        PlannerState = kFallback;
    }
}

void CDemoAI::Fallback() {
    if (StockCopy.HasRoom(1)) {
        QueueMoves(PlayerCopy.Column, FindDeepestNonSevenColumn());
        Queue(kInputSuck);
    } else {
        QueueMoves(PlayerCopy.Column, FindLeastFilledColumn());
        for (int i = 0; i < 3; ++i) Queue(kInputThrow);
    }
    PlannerState = kPopInput;
}

int CDemoAI::FindLeastFilledColumn() const {
    // Shortest column holding a block, leftmost on ties; empty columns are skipped, so an empty
    // board answers 3.
    int best = 3, bestRow = -1;
    for (int c = 0; c < kColumns; ++c) {
        const int row = GetColumnHeight(c) - 1;
        if (row == -1) continue;
        if (bestRow == -1 || row < bestRow) {
            bestRow = row;
            best = c;
        }
    }
    return best;
}

int CDemoAI::FindDeepestNonSevenColumn() const {
    int best = 3, bestRow = 0;
    for (int c = 0; c < kColumns; ++c) {
        // The lowest block that is not a 7: past 7s and past gaps, which a
        // block held from the side leaves above itself.
        int row = GetColumnHeight(c) - 1;
        while (row >= 0 && (Cell(c, row) == 7 || Cell(c, row) == 0)) --row;
        if (row > bestRow) {
            bestRow = row;
            best = c;
        }
    }
    return best;
}

int CDemoAI::PopInput() {
    const std::int32_t word = PopWord();
    // An empty ring answers 0 and sends the next call to kDecide; a gap word answers 0 and keeps
    // the queue going.
    if (word == 0) {
        PlannerState = kDecide;
        return 0;
    }
    return word == kGapWord ? 0 : word;
}

void CDemoAI::PushWord(std::int32_t word) {
    Ring[WriteIndex] = word;
    // The ring is empty exactly when ReadIndex equals WriteIndex.
    WriteIndex = (WriteIndex + 1) % kRingSize;
}

std::int32_t CDemoAI::PopWord() {
    if (ReadIndex == WriteIndex) return 0;
    const std::int32_t word = Ring[ReadIndex];
    ReadIndex = (ReadIndex + 1) % kRingSize;
    return word;
}

void CDemoAI::Queue(std::int32_t word) {
    PushWord(word);
    PushWord(kGapWord);
}

int CDemoAI::QueueMoves(int from, int to) {
    // At most one loop runs: from 1 to 4 queues three kInputRight words, each with its gap.
    for (int i = from; i < to; ++i) Queue(kInputRight);
    for (int i = from; i > to; --i) Queue(kInputLeft);
    return to;
}

}  // namespace tobikumoGameSDK3rd
