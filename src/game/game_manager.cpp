/*
 * Runs the game as a state machine, one Update step at a time. Update clears the step flags, sets
 * which parts are active for the state, and advances the state's timer. It then passes the input
 * word to that state's handler. Handlers only raise flags and sound bits. Update then resolves
 * these in a fixed order: bomb, erase, combo, drop, row push and scroll, score and level. After
 * that it places the marker and arrow, updates the parts, and plays the queued music and sounds.
 * The constructor installs its canvas and effect pools globally, and the destructor undoes only
 * what still points at this manager.
 */
#include "game/game_manager.h"

#include <algorithm>

#include "game/bgm_player.h"
#include "game/game_key.h"
#include "game/input_word.h"
#include "input/virtual_key_map.h"
#include "sound/sound_factory.h"

namespace tobikumoGameSDK3rd {

namespace {

// The manager built last; a destructor clears it only if it still names that manager.
CGameManager* gInstance = nullptr;

// Reload values for RowTimer, one per level from 0 to 20. StartGame copies them into Speed.
constexpr std::int32_t kSpeeds[CGameManager::kSpeedTableSize] = {
    1400, 700, 600, 500, 400, 300, 200, 100, 50, 48, 46, 45, 44, 43, 42, 41, 40, 37, 35, 33, 24,
};

// Held bits of the input word, beside the pushed ones of input_word.h.
constexpr int kHeldRight = 0x0001;
constexpr int kHeldLeft = 0x0002;
constexpr int kHeldDown = 0x0004;
constexpr int kHeldUp = 0x0008;
constexpr int kHeldSuck = 0x0010;
constexpr int kHeldThrow = 0x0020;
constexpr int kHeldEnter = 0x0080;

// One row is 32 pixels and the scroll moves 4 pixels a step, so a row takes 8 steps.
constexpr int kRowPixels = 32;
constexpr int kScrollStep = 4;

}  // namespace

CGameManager::CGameManager() {
    // The previous canvas is kept so the destructor can put it back.
    PreviousCanvas = SetGameCanvas(&Canvas);
    SetEffectPools(&BlockEffects, &Popups);
    gInstance = this;
}

CGameManager::~CGameManager() {
    if (gInstance == this) gInstance = nullptr;
    if (GetGameCanvas() == &Canvas) SetGameCanvas(PreviousCanvas);
    SetEffectPools(nullptr, nullptr);
}

CGameManager* CGameManager::Instance() { return gInstance; }

int CGameManager::Draw() {
    RestoreBackground();
    return 1;
}

// Defaults are set before LoadFiles, so any values it reads replace them.
int CGameManager::Init() {
    BuildSpriteTable();
    Settings.SetDefaults();
    LoadFiles();
    StartTitle();
    return 1;
}

void CGameManager::ClearStepFlags() {
    EraseCheck = DropCheck = FastPush = ScoreUpdate = ComboCheck = Playing = RowTick = false;
}

void CGameManager::SetActiveFlags() {
    CGamePart* defaultsOn[] = {this,  &Board,          &Stock,  &Player, &LandingMarker, &SuckArrow,
                               &ComboCounter, &BlockEffects, &Popups, &Score,  &LevelCounter,  &Flash};
    CGamePart* defaultsOff[] = {&Title,        &StartLevel, &Ready,        &Pause, &GameOver, &NameText,
                                &NameKeyboard, &RankingTable, &Caret, &RankingDisplay};
    // Play and the game-over fall use these defaults unchanged. The switch below adjusts the other
    // states.
    for (CGamePart* p : defaultsOn) p->Active = true;
    for (CGamePart* p : defaultsOff) p->Active = false;
    switch (State) {
    case kStateTitle:
        Title.Active = StartLevel.Active = true;
        ComboCounter.Active = Popups.Active = Score.Active = LevelCounter.Active = Flash.Active = false;
        break;
    case kStatePause:
        Pause.Active = true;
        Board.Active = Stock.Active = Player.Active = LandingMarker.Active = SuckArrow.Active = false;
        BlockEffects.Active = Popups.Active = Flash.Active = false;
        break;
    case kStateReady:
        Ready.Active = true;
        break;
    case kStateGameOverWait:
        GameOver.Active = true;
        break;
    case kStateNameEntry:
    case kStateRanking:
        // Of the default parts, only the manager itself, which draws the background, stays on.
        for (CGamePart* p : defaultsOn) p->Active = p == this;
        if (State == kStateNameEntry) NameText.Active = NameKeyboard.Active = RankingTable.Active = Caret.Active = true;
        else RankingDisplay.Active = true;
        break;
    default:
        break;
    }
}

int CGameManager::Update() {
    ClearStepFlags();
    SetActiveFlags();
    // Taken from the state at the start of the step.
    Playing = State == kStatePlay;

    switch (State) {
    case kStateTitle:
        if (TitleTimer > 0) {
            --TitleTimer;
        } else {
            StartRanking();
            // Returning 0 makes the main loop run another step at once, for the new state.
            return 0;
        }
        break;
    case kStateReady:
        if (ReadyTimer > 0) {
            --ReadyTimer;
        } else {
            State = kStatePlay;
            return 0;
        }
        break;
    case kStateGameOverFall:
        if (GameOverTimer > 0) --GameOverTimer;
        else State = kStateGameOverWait;
        break;
    default:
        break;
    }

    // A game over scatters the board and starts a fall of 30 steps before the wait state.
    if (Playing && Board.IsGameOver()) {
        Board.ScatterAll();
        State = kStateGameOverFall;
        SoundRequests |= kSoundGameOver;
        GameOverTimer = 30;
    }

    if (State == kStateRanking) {
        if (RankingTimer > 0) {
            --RankingTimer;
        } else {
            StartTitle();
            return 0;
        }
    }

    const int word = GetInputFlags();
    switch (State) {
    case kStatePlay: InputPlay(word); break;
    // On the title, the demonstration plays on the board behind it.
    case kStateTitle:
        InputTitle(word);
        RunDemonstration();
        break;
    case kStatePause: InputPause(word); break;
    case kStateReady: InputReady(word); break;
    case kStateGameOverWait: InputGameOver(word); break;
    case kStateNameEntry: InputNameEntry(word); break;
    case kStateRanking: InputRanking(word); break;
    default: break;
    }

    // Paused steps hold their sound and music requests.
    if (State == kStatePause) return 1;

    // The level is clamped into the Speed index range 0 to 20.
    const std::int32_t level = std::clamp(LevelCounter.Level, 0, kSpeedTableSize - 1);
    // A full gauge sets off a bomb and holds the scroll for at least 64 steps. Its sound replaces
    // any throw, erase or drop sound, and is not requested on the title.
    if (Score.Gauge.Value >= CScoreCounter::kFullGauge) {
        Flash.Trigger();
        Score.Gauge.Value = 0;
        Board.Bomb();
        if (State != kStateTitle) SoundRequests = (SoundRequests & ~(kSoundThrow | kSoundErase | kSoundDrop)) | kSoundBomb;
        ScrollHold = std::max(ScrollHold, 64);
        DropCheck = true;
    }

    // Each erased block adds its level's speed to RowTimer, capped at 1400. For example, three
    // blocks at level 10 add 3 × 46 = 138. The product is computed in 64 bits.
    if (EraseCheck && Board.EraseSevens(true) != 0) {
        ScrollHold = std::max(ScrollHold, 17);
        RowTimer = static_cast<std::int32_t>(
            std::min<std::int64_t>(RowTimer + std::int64_t{Speed[level]} * Board.ErasedCount, 1400));
        DropCheck = ScoreUpdate = true;
        SoundRequests = (SoundRequests & ~(kSoundThrow | kSoundDrop)) | kSoundErase;
    }

    // A throw that erases nothing resets the combo.
    if (ComboCheck) {
        if (Board.ErasedCount == 0) {
            ComboCounter.Current = 0;
        } else {
            ComboCounter.Increment();
            if (ComboCounter.Current >= 5)
                SpawnEffect(LandingMarker.Column * 32 - 32, LandingMarker.Row * 32 + 48, ComboCounter.Current,
                            kEffectComboPopup, 0);
        }
    }

    if (DropCheck && Board.DropUnconnected(true) != 0) {
        RowTimer = static_cast<std::int32_t>(
            std::min<std::int64_t>(RowTimer + std::int64_t{Speed[level]} * Board.DroppedCount, 1400));
        ScoreUpdate = true;
        SoundRequests = (SoundRequests & ~(kSoundThrow | kSoundErase)) | kSoundDrop;
    }

    // Holding down queues one row only when no scroll is pending.
    if (FastPush && PendingScroll == 0) PendingScroll = kRowPixels;

    // Only a throw sets RowTick, and each throw takes 100 off RowTimer. At level 1 the timer
    // starts at 700, so seven throws bring it to 0. The eighth reloads it to 700 and queues a row.
    if (RowTick) {
        if (RowTimer >= 100) {
            RowTimer -= 100;
        } else {
            RowTimer = Speed[level];
            PendingScroll += kRowPixels;
        }
    }

    // A full row of offset becomes a board push on the following step.
    if (ScrollOffset >= kRowPixels) {
        ScrollOffset = 0;
        Board.PushRow();
    }

    // A bomb or an erase holds the scroll, counting down one per step.
    if (ScrollHold == 0) {
        if (PendingScroll > 0) {
            ScrollOffset += kScrollStep;
            PendingScroll -= kScrollStep;
        }
    } else {
        --ScrollHold;
    }

    if (ScoreUpdate) {
        Score.AddErase(Board.ErasedCount, Board.ErasedSum, Board.DroppedCount, Board.DroppedSum, Board.ErasedSevens,
                       LevelCounter.Level, ComboCounter.Current);
        // The level rises once the erased count reaches level × 50. At level 7 that is 350.
        if (Score.Erased.Value >= LevelCounter.Level * 50 && LevelCounter.Level < CLevelCounter::kMaxLevel) {
            LevelCounter.LevelUp();
            if (State != kStateTitle) SoundRequests |= kSoundLevelUp;
        }
    }

    // The marker sits at the column's height and the arrow one row below it.
    const int height = Board.GetColumnHeight(Player.Column);
    LandingMarker.Column = Player.Column;
    LandingMarker.Row = height;
    SuckArrow.Column = Player.Column;
    SuckArrow.Row = height - 1;
    Board.ScrollOffset = LandingMarker.YOffset = SuckArrow.YOffset = ScrollOffset;
    SuckArrow.Update();
    Player.Held = LandingMarker.Number = Stock.GetTop();

    BlockEffects.Update();
    Popups.Update();
    Score.Update();
    Flash.Update();
    Title.Update();
    Ready.Update();
    NameKeyboard.Update();
    Caret.Update();
    RankingDisplay.Update();

    // Music goes before sound. Paused steps returned earlier, so their requests are still waiting
    // here.
    PlayMusicRequest();
    PlaySoundRequests();
    return 1;
}

void CGameManager::RunDemonstration() {
    if (DemoCountdown > 0) {
        --DemoCountdown;
        return;
    }
    // The demo's word goes through InputPlay, so it follows the player's rules. The next move
    // waits 7 steps after a suck and 5 otherwise.
    const int word = DemoAI.GetInput(Board, Stock, Player, 1);
    if (word != 0) {
        InputPlay(word);
        DemoCountdown = (word & kInputSuck) ? 7 : 5;
    }
}

void CGameManager::PlayMusicRequest() {
    // A request made while music is off stays pending and plays once music is turned back on.
    if ((MusicRequest & kMusicRequestPending) == 0 || !MusicOn) return;
    const auto track = static_cast<std::int32_t>(MusicRequest & ~kMusicRequestPending);
    MusicRequest = 0;
    // Only tracks 0 to kTrackCount are played. Track 0 stops the music.
    if (Bgm == nullptr || track < 0 || track > kTrackCount) return;
    if (track == kTrackNone) {
        Bgm->Stop();
        return;
    }
    Bgm->SetPlayOption1(track != kTrackRanking);
    Bgm->SetPlayOption2(true);
    Bgm->SetPlayOption4(false);
    Bgm->Play(track);
}

void CGameManager::PlaySoundRequests() {
    // Bit i plays Sounds[i]. Requests are cleared even when sound is off, so they never play
    // later.
    if (SoundRequests == 0) return;
    if (SoundOn && Sounds != nullptr) {
        for (int i = 0; i < kGameSoundCount; ++i)
            if ((SoundRequests & (1u << i)) != 0 && Sounds[i].get() != nullptr) Sounds[i]->Play();
    }
    SoundRequests = 0;
}

int CGameManager::GetInputFlags() {
    if (Keys == nullptr) return 0;
    static constexpr struct {
        std::int32_t Key;
        int Pressed;
        int Held;
    } kKeys[] = {
        {kGameKeyUp, kInputUp, kHeldUp},       {kGameKeyDown, kInputDown, kHeldDown},
        {kGameKeyLeft, kInputLeft, kHeldLeft}, {kGameKeyRight, kInputRight, kHeldRight},
        {kGameKeyX, kInputThrow, kHeldThrow},  {kGameKeyZ, kInputSuck, kHeldSuck},
        {kGameKeyEnter, kInputEnter, kHeldEnter},
    };
    int word = 0;
    for (const auto& k : kKeys) {
        // A key can set both its pushed bit and its held bit in the same step.
        if (Keys->IsKeyPressed(k.Key)) word |= k.Pressed;
        if (Keys->IsKeyDown(k.Key)) word |= k.Held;
    }
    return word;
}

int CGameManager::DrawAll(CPlaneBase* target) {
    // The array runs back to front; the manager's background is drawn first.
    Canvas.Target = target;
    CGamePart* order[] = {this,   &Board,       &Stock,     &Player, &LandingMarker, &SuckArrow,    &BlockEffects,
                          &Popups, &Score,       &LevelCounter, &ComboCounter, &Ready, &Pause, &GameOver,
                          &Title, &StartLevel,  &Flash,     &Caret,  &NameText,      &NameKeyboard, &RankingTable,
                          &RankingDisplay};
    BeginFrame();
    for (CGamePart* p : order) p->DrawIfActive();
    EndFrame();
    return 1;
}

int CGameManager::ResumeBgm() {
    // Toggles only when the paused state differs, so calling this on every frame does no harm.
    if (Bgm != nullptr && MusicOn && Bgm->IsPaused()) Bgm->TogglePause();
    return 1;
}

int CGameManager::PauseBgm() {
    if (Bgm != nullptr && MusicOn && !Bgm->IsPaused()) Bgm->TogglePause();
    return 1;
}

void CGameManager::SetBgmOn(bool on) {
    if (MusicOn && !on) {
        // Keep the track to resume; a request still pending outlives a stop
        // with no track playing.
        const std::int32_t current = Bgm != nullptr ? Bgm->GetCurrentTrack() : -1;
        // A value outside 1 to kTrackCount, such as -1 with no player, requests nothing.
        if (current >= 1 && current <= kTrackCount) RequestMusic(current);
        if (Bgm != nullptr) Bgm->Stop();
    }
    MusicOn = on;
}

int CGameManager::StartTitle() {
    Title.Reset();
    StartLevel.Reset();
    StartLevel.Value = 7;
    GameOverTimer = 0;
    // StartGame resets every part. The title then overrides the state, and its music request
    // overwrites the game track.
    StartGame();
    State = kStateTitle;
    ReadyTimer = 120;
    Title.Start();
    DemoCountdown = 21;
    TitleTimer = 1500;
    RequestMusic(kTrackTitle);
    return 1;
}

int CGameManager::StartGame() {
    CGamePart* parts[] = {&Board, &Stock, &Player, &LandingMarker, &SuckArrow, &ComboCounter,
                          &BlockEffects, &Popups, &Score, &Flash, &LevelCounter, &Ready};
    for (CGamePart* p : parts) p->Reset();
    DemoAI.ResetPlanner();
    CGamePart* more[] = {&Pause, &NameText, &NameKeyboard, &RankingTable, &Caret, &RankingDisplay};
    for (CGamePart* p : more) p->Reset();
    std::copy(std::begin(kSpeeds), std::end(kSpeeds), Speed);
    ScrollOffset = PendingScroll = RowTimer = ScrollHold = 0;
    ClearStepFlags();
    SoundRequests = 0;
    MusicRequest = 0;
    SetBackground(0);
    State = kStateReady;
    Ready.Start();
    GameOverTimer = 0;
    // The start level is clamped to 1 through kMaxLevel before it indexes Speed.
    LevelCounter.Level = std::clamp(StartLevel.Value, 1, CLevelCounter::kMaxLevel);
    // Three rows, 96 pixels, are queued to scroll in at the start.
    PendingScroll = 3 * kRowPixels;
    RequestMusic(kTrackGame);
    RowTimer = Speed[LevelCounter.Level];
    return 1;
}

int CGameManager::StartNameEntry() {
    SetBackground(2);
    State = kStateNameEntry;
    NameText.Reset();
    NameKeyboard.Reset();
    Caret.Reset();
    RankingTable.GetRank(Score.Score.Value);
    RequestMusic(kTrackNameEntry);
    // A score at or past kNotRanked skips the keyboard and goes straight on to the ranking.
    if (RankingTable.Rank >= CRankingTable::kNotRanked) FinishNameEntry();
    return 1;
}

int CGameManager::FinishNameEntry() {
    RankingTable.Insert(NameText.Name, Score.Score.Value, LevelCounter.Level);
    StartRanking();
    return 1;
}

int CGameManager::StartRanking() {
    State = kStateRanking;
    SetBackground(3);
    RankingDisplay.Reset();
    RankingDisplay.Build(RankingTable);
    RankingTimer = 600;
    RequestMusic(kTrackRanking);
    return 1;
}

int CGameManager::InputPlay(int word) {
    if (word & kInputRight) Player.Move(1);
    if (word & kInputLeft) Player.Move(-1);
    // This tests the held bit, so keeping the key down keeps the fast push going.
    if (word & kHeldDown) FastPush = true;
    // A throw needs a held block and a successful Board.Throw. It then checks erases, combo and
    // the row timer.
    if ((word & kInputThrow) && Player.Held > 0 && Board.Throw(Player.Column, Player.Held)) {
        Stock.Pop();
        SoundRequests = (SoundRequests & ~(kSoundErase | kSoundDrop)) | kSoundThrow;
        EraseCheck = RowTick = ComboCheck = true;
    }
    if ((word & kInputSuck) && Stock.HasRoom(1)) {
        const int n = Board.GetLowest(Player.Column);
        if (n > 0) {
            Player.Held = n;
            Stock.Push(n);
            Board.RemoveLowest(Player.Column);
            DropCheck = true;
        }
    }
    // InputReady masks out Enter, so the game cannot be paused during the countdown.
    if (word & kInputEnter) State = kStatePause;
    return 1;
}

int CGameManager::InputReady(int word) { return InputPlay(word & ~(kInputEnter | kHeldEnter)); }

int CGameManager::InputPause(int word) {
    if (word & kInputEnter) State = kStatePlay;
    return 1;
}

int CGameManager::InputTitle(int word) {
    if (word & kInputEnter) {
        StartGame();
        SoundRequests |= kSoundStart;
    }
    if (word & kInputLeft) {
        // The start level cycles through 1, 7, 15 and 19. Any other value stays as it is.
        switch (StartLevel.Value) {
        case 1: StartLevel.Value = 19; break;
        case 7: StartLevel.Value = 1; break;
        case 15: StartLevel.Value = 7; break;
        case 19: StartLevel.Value = 15; break;
        default: break;
        }
    }
    if (word & kInputRight) {
        switch (StartLevel.Value) {
        case 1: StartLevel.Value = 7; break;
        case 7: StartLevel.Value = 15; break;
        case 15: StartLevel.Value = 19; break;
        case 19: StartLevel.Value = 1; break;
        default: break;
        }
    }
    return 1;
}

int CGameManager::InputGameOver(int word) {
    if (word & (kInputThrow | kInputEnter)) StartNameEntry();
    return 1;
}

int CGameManager::InputNameEntry(int word) {
    if (HandleNameEntryInput(word, NameText, Caret, NameKeyboard)) FinishNameEntry();
    return 1;
}

int CGameManager::InputRanking(int word) {
    if (word & (kInputThrow | kInputEnter)) StartTitle();
    return 1;
}

}  // namespace tobikumoGameSDK3rd
