#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/sound_factory.h"

namespace tobikumoGameSDK3rd {

// The six operations a MIDI player gives the game's music. Results: 0 is
// success. Tracks are numbered from 1 by position in the list.
class CBgmDevice {
public:
    virtual ~CBgmDevice() = default;
    virtual std::int32_t SetDevice(std::int32_t device) = 0;
    virtual std::int32_t SendReset(std::int32_t mode) = 0;
    virtual std::int32_t AddList(const char* fileName) = 0;
    virtual std::int32_t Play(std::int32_t options, std::int32_t track) = 0;
    virtual std::int32_t Stop() = 0;
    virtual std::int32_t Pause() = 0;
};

// Plays the listed files through the thread's sound factory. Every file
// keeps its place in the list, so track n is always the n-th file given;
// a file that cannot be opened is refused by AddList and plays as silence.
class CSoundBgmDevice final : public CBgmDevice {
public:
    ~CSoundBgmDevice() override;
    // 0 when the thread has a sound factory.
    std::int32_t SetDevice(std::int32_t device) override;
    std::int32_t SendReset(std::int32_t mode) override;
    std::int32_t AddList(const char* fileName) override;
    // Option bit 1: loop. A track outside the list is refused.
    std::int32_t Play(std::int32_t options, std::int32_t track) override;
    std::int32_t Stop() override;
    // Each call switches between paused and playing.
    std::int32_t Pause() override;

private:
    std::vector<CSound> Tracks;
    CSoundBase* Current = nullptr;
    bool Paused = false;
};

// The game's music: remembers the play options, the track that plays,
// whether it is paused and how many files were listed.
class CBgmPlayer {
public:
    static constexpr std::int32_t kOptionLoop = 1;
    static constexpr std::int32_t kOption2 = 2;
    static constexpr std::int32_t kOption4 = 4;

    // Null: the sound factory's player.
    explicit CBgmPlayer(std::unique_ptr<CBgmDevice> device = nullptr);
    ~CBgmPlayer();
    CBgmPlayer(const CBgmPlayer&) = delete;
    CBgmPlayer& operator=(const CBgmPlayer&) = delete;

    bool Init();
    bool AddList(const char* fileName);
    // True at once for the track that plays; a failed play changes nothing.
    bool Play(std::int32_t track);
    bool Stop();
    void TogglePause();
    void SetPlayOption1(bool on) { SetOption(kOptionLoop, on); }
    void SetPlayOption2(bool on) { SetOption(kOption2, on); }
    void SetPlayOption4(bool on) { SetOption(kOption4, on); }

    std::int32_t GetPlayOptions() const { return PlayOptions; }
    std::int32_t GetCurrentTrack() const { return CurrentTrack; }
    std::int32_t GetListedFiles() const { return ListedFiles; }
    bool IsPaused() const { return Paused; }

private:
    void SetOption(std::int32_t bit, bool on) { PlayOptions = on ? (PlayOptions | bit) : (PlayOptions & ~bit); }

    std::unique_ptr<CBgmDevice> Device;
    std::int32_t PlayOptions = 0;
    std::int32_t CurrentTrack = -1;
    std::int32_t ListedFiles = 0;
    bool Paused = false;
};

}  // namespace tobikumoGameSDK3rd
