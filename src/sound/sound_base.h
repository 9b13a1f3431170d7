#pragma once

#include <string>

// The one interface of every sound, MIDI or wave. Volumes are hundredths of
// a decibel (0 full, -10000 silent); positions and lengths are milliseconds.
// Where a sound cannot be made, CNullSound stands in, so a caller never
// holds a null sound.
namespace tobikumoGameSDK3rd {

enum SoundType : int {
    SOUND_TYPE_NULL = 0,
    SOUND_TYPE_MIDI_MCI = 1,
    SOUND_TYPE_MIDI_DM = 2,
    SOUND_TYPE_WAVE_STATIC = 3,
    SOUND_TYPE_WAVE_STREAM = 4,
    SOUND_TYPE_WAVE = 5,
};

class CSoundBase {
public:
    virtual int Open(const std::string& fileName) = 0;
    virtual int Close() = 0;
    virtual int Play() = 0;
    virtual int Pause() = 0;
    virtual int Resume() = 0;
    virtual int Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual int SetLooping(bool loop) = 0;
    virtual bool IsLooping() = 0;
    virtual int SetCurrentPos(int ms) = 0;
    virtual int GetCurrentPos() = 0;
    virtual int GetLength() = 0;
    virtual int SetVolume(int volume) = 0;
    virtual int GetVolume() = 0;
    virtual int GetType() = 0;
    virtual std::string GetFileName() = 0;
    // -1 for a negative ms (outputs untouched); the hour does not wrap.
    virtual int ConvertMsToTime(int ms, int& hour, int& minute, int& second, int& millisecond);
    // -1 when any part is negative (ms untouched); parts need not be in range.
    virtual int ConvertTimeToMs(int& ms, int hour, int minute, int second, int millisecond);
    // The streamed sound joins its thread here, which may report by throwing.
    virtual ~CSoundBase() noexcept(false) = default;
};

// The wave sounds: the sound interface plus rebuilding after a lost buffer.
class CWaveSoundBase : public CSoundBase {
public:
    virtual int Restore() = 0;
};

class CNullSound : public CSoundBase {
public:
    int Open(const std::string&) override { return 0; }
    int Close() override { return 0; }
    int Play() override { return 0; }
    int Pause() override { return 0; }
    int Resume() override { return 0; }
    int Stop() override { return 0; }
    bool IsPlaying() override { return false; }
    int SetLooping(bool loop) override {
        loop_ = loop;
        return 0;
    }
    bool IsLooping() override { return loop_; }
    int SetCurrentPos(int) override { return -1; }
    int GetCurrentPos() override { return -1; }
    int GetLength() override { return -1; }
    int SetVolume(int) override { return -1; }
    int GetVolume() override { return -10000; }
    int GetType() override { return SOUND_TYPE_NULL; }
    std::string GetFileName() override { return std::string(); }

private:
    bool loop_ = false;
};

}  // namespace tobikumoGameSDK3rd
