#pragma once

#include <string>

#include "file/memory_file.h"
#include "sound/direct_music.h"
#include "sound/sound_base.h"

// A MIDI file loaded from memory into a DirectMusic segment and played on
// the factory's shared performance. Looping is the segment's own repeat;
// there is no end notification.
namespace tobikumoGameSDK3rd {

class CMIDIOutputDM : public CSoundBase {
public:
    explicit CMIDIOutputDM(CDirectMusic* directMusic);
    ~CMIDIOutputDM() noexcept(false) override;
    CMIDIOutputDM(const CMIDIOutputDM&) = delete;
    CMIDIOutputDM& operator=(const CMIDIOutputDM&) = delete;

    // 0 open; 1 not read; 2 no segment; 3 not taken as a MIDI file;
    // 4 instruments not downloaded; -1 no DirectMusic.
    int Open(const std::string& fileName) override;
    int Close() override;
    // 0; 1 the play failed; -1 no DirectMusic; -2 no segment.
    int Play() override;
    int Pause() override { return Stop(); }
    int Resume() override;
    int Stop() override;
    bool IsPlaying() override;
    int SetLooping(bool loop) override {
        loop_ = loop;
        return 0;
    }
    bool IsLooping() override { return loop_; }
    // 0; -1 no DirectMusic or no segment; -2 no length to scale by.
    int SetCurrentPos(int ms) override;
    // In ms; -1 no DirectMusic; -2 not playing; -3 no seek; -4 no conversion.
    int GetCurrentPos() override;
    // In ms; -1 no DirectMusic; -2 no segment; -3 no length; -4 no conversion.
    int GetLength() override;
    // 0; 1 the performance refused the volume; -1 no DirectMusic.
    int SetVolume(int volume) override;
    // The master volume; 0 when it cannot be read.
    int GetVolume() override;
    int GetType() override { return SOUND_TYPE_MIDI_DM; }
    std::string GetFileName() override { return file_.GetName(); }

    int GetPauseCount() const { return pauseCount_; }
    platform::MUSIC_TIME GetSavedSeek() const { return savedSeek_; }

private:
    // DirectMusic usable and its device complete.
    bool Usable() const;
    // Music time to ms through the segment's tempo map; false on failure.
    bool MusicToMs(platform::MUSIC_TIME time, int& ms);
    // Releases the state of a play that has ended by itself, if one is left.
    void ReleaseLeftoverState();
    int PlayFrom(platform::MUSIC_TIME start);

    CMemoryFile file_;
    CDirectMusic* directMusic_;
    platform::IDirectMusicSegment* segment_ = nullptr;
    platform::IDirectMusicSegmentState* segmentState_ = nullptr;
    platform::MUSIC_TIME savedSeek_ = 0;
    int pauseCount_ = 0;
    bool loop_ = false;
};

}  // namespace tobikumoGameSDK3rd
