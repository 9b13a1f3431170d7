#pragma once

#include <cstdint>
#include <vector>

#include "game/board.h"
#include "game/demo_ai.h"
#include "game/effect_pool.h"
#include "game/game_part.h"
#include "game/hud_counters.h"
#include "game/name_entry.h"
#include "game/play_field_parts.h"
#include "game/ranking_display.h"
#include "game/ranking_table.h"
#include "game/screen_pictures.h"
#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {

class CBgmPlayer;
class CKeyConfigMap;
class CPlane;
class CSound;

enum GameState : std::int32_t {
    kStatePlay = 0,
    kStateTitle = 1,
    kStatePause = 2,
    kStateReady = 3,
    kStateGameOverFall = 4,
    kStateGameOverWait = 5,
    kStateNameEntry = 6,
    kStateRanking = 7,
};

// Sound request bits; bit i plays sound effect i.
enum GameSoundBit : std::uint32_t {
    kSoundStart = 1u << 0,
    kSoundThrow = 1u << 1,
    kSoundBomb = 1u << 2,
    kSoundErase = 1u << 3,
    kSoundLevelUp = 1u << 4,
    kSoundDrop = 1u << 5,
    kSoundGameOver = 1u << 6,
};
inline constexpr int kGameSoundCount = 7;

// Music tracks, by position in the music list.
enum GameTrack : std::int32_t {
    kTrackNone = 0,
    kTrackGame = 1,
    kTrackNameEntry = 2,
    kTrackRanking = 3,
    kTrackTitle = 4,
    kTrackCount = 4,
};
inline constexpr std::uint32_t kMusicRequestPending = 0x80000000u;

// "teskar4.dat": 21 little-endian int16 values, of which only two mean
// anything; the others are kept as read.
struct SettingsBlock {
    static constexpr int kCount = 21;
    static constexpr std::size_t kFileSize = kCount * 2;  // 42
    static constexpr int kMusicOn = 18;
    static constexpr int kSoundOn = 19;
    std::int16_t Values[kCount]{};
    void SetDefaults();
};

// "pad.dat": the joystick keys bound to X, Z and ENTER, then 0; int32 each.
struct PadSettings {
    static constexpr std::size_t kFileSize = 16;
    std::int32_t Keys[4]{};
};

inline constexpr const char* kSettingsFileName = "teskar4.dat";
inline constexpr const char* kPadFileName = "pad.dat";
inline constexpr const char* kSoundFileNames[kGameSoundCount] = {
    "sound\\power29.wav", "sound\\on01.wav", "sound\\eco00.wav",   "sound\\push41.wav",
    "sound\\fm010.wav",   "sound\\shoot07.wav", "sound\\puu56.wav",
};
inline constexpr const char* kMusicFileNames[kTrackCount] = {
    "bgm\\ZOMAR526.mid",
    "bgm\\ZOMAR047.mid",
    "bgm\\ZOMAR525.mid",
    "bgm\\ZOMAR501.mid",
};
inline constexpr const char* kImageFileNames[kGameImageCount] = {
    "image\\tsk_back.tp0", "image\\tsk_font.tp0", "image\\tsk_name.tp0", "image\\tsk_scbk.tp0",
    "image\\tsk_text.tp0", "image\\tsk_tips.tp0", "image\\tsk_titl.tp0",
};

// The game: owns its parts, runs one logic step and one draw pass a frame,
// turns the step's events into sound and music requests, loads the game's
// files and saves its state.
class CGameManager final : public CGamePart {
public:
    static constexpr int kSpeedTableSize = 21;

    CGameManager();
    ~CGameManager();
    CGameManager(const CGameManager&) = delete;
    CGameManager& operator=(const CGameManager&) = delete;

    // The manager built last and still alive; null when none.
    static CGameManager* Instance();

    int Draw() override;

    // Loading, in this order, then Init. Each keeps the holders it is given,
    // which must stay alive while the manager is used; the image planes go
    // before the manager itself, since they read the bytes it keeps. Each
    // returns 1.
    int LoadSounds(CSound* sounds);
    int LoadMusic(CBgmPlayer* player);
    int LoadImages(CPlane* planes);
    int LoadImage(CPlane& plane, const char* fileName);
    int LoadPadSettings(CKeyConfigMap* keys);
    int Init();
    int LoadFiles();
    // Ranking, settings, joystick buttons. A failed write is logged and
    // leaves the previous file.
    int SaveFiles();

    int Update();
    int DrawAll(CPlaneBase* target);
    int GetInputFlags();

    int ResumeBgm();
    int PauseBgm();
    void SetBgmOn(bool on);
    bool IsBgmOn() const { return MusicOn; }
    void SetSoundOn(bool on) { SoundOn = on; }
    bool IsSoundOn() const { return SoundOn; }

    int StartTitle();
    int StartGame();
    int StartNameEntry();
    int FinishNameEntry();
    int StartRanking();

    int InputPlay(int word);
    int InputReady(int word);
    int InputPause(int word);
    int InputTitle(int word);
    int InputGameOver(int word);
    int InputNameEntry(int word);
    int InputRanking(int word);

    std::int32_t GetState() const { return State; }
    std::int32_t Level() const { return LevelCounter.Level; }

    // Parts, in building order.
    CBoard Board;
    CStock Stock;
    CPlayer Player;
    CLandingMarker LandingMarker;
    CSuckArrow SuckArrow;
    CComboCounter ComboCounter;
    CEffectPool BlockEffects;
    CEffectPool Popups;
    CScoreCounter Score;
    CFlash Flash;
    CTitlePicture Title;
    CStartLevelPicture StartLevel;
    CLevelCounter LevelCounter;
    CReadyCountdown Ready;
    CDemoAI DemoAI;
    CPausePicture Pause;
    CGameOverPicture GameOver;
    CNameText NameText;
    CNameKeyboard NameKeyboard;
    CRankingTable RankingTable;
    CNameCaret Caret;
    CRankingDisplay RankingDisplay;

    CSound* Sounds = nullptr;
    CBgmPlayer* Bgm = nullptr;
    CKeyConfigMap* Keys = nullptr;
    CPlane* Planes = nullptr;

    std::int32_t ScrollOffset = 0;
    std::int32_t PendingScroll = 0;
    std::int32_t RowTimer = 0;
    std::int32_t Speed[kSpeedTableSize]{};
    std::int32_t ScrollHold = 0;
    std::int32_t DemoCountdown = 0;
    std::int32_t ReadyTimer = 0;
    std::int32_t GameOverTimer = 0;
    std::int32_t RankingTimer = 0;
    std::int32_t TitleTimer = 0;
    CGameCanvas Canvas;
    SettingsBlock Settings;

    bool EraseCheck = false;
    bool DropCheck = false;
    bool FastPush = false;
    bool ScoreUpdate = false;
    bool ComboCheck = false;
    bool Playing = false;
    bool RowTick = false;

    bool SoundOn = true;
    bool MusicOn = true;
    std::uint32_t SoundRequests = 0;
    std::uint32_t MusicRequest = 0;
    std::int32_t State = kStateTitle;

private:
    void ClearStepFlags();
    void SetActiveFlags();
    void RequestMusic(std::int32_t track) { MusicRequest = kMusicRequestPending | static_cast<std::uint32_t>(track); }
    void PlayMusicRequest();
    void PlaySoundRequests();
    void RunDemonstration();

    // Decoded image files; their planes reload from them by name, so the
    // planes given to LoadImages must be destroyed before the manager.
    std::vector<std::vector<std::uint8_t>> ImageBytes;
    CGameCanvas* PreviousCanvas = nullptr;
};

}  // namespace tobikumoGameSDK3rd
