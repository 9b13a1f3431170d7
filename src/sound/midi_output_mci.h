#pragma once

#include <string>

#include "app/window.h"
#include "file/memory_file.h"
#include "platform/midi/mci.h"
#include "sound/sound_base.h"

// A MIDI file played by the MCI sequencer. The sequencer reads from disk, so
// a file that came from an archive or a memory block is first written to a
// "TBI" temporary file, deleted again on Close. The end of a piece comes
// back as MM_MCINOTIFY through the hook on the thread's application window.
namespace tobikumoGameSDK3rd {

class CMIDIOutputMCI : public CSoundBase, public CWindowHookBase {
public:
    CMIDIOutputMCI();
    ~CMIDIOutputMCI() noexcept(false) override;
    CMIDIOutputMCI(const CMIDIOutputMCI&) = delete;
    CMIDIOutputMCI& operator=(const CMIDIOutputMCI&) = delete;

    // 0 open; 1 the file was not read; 2 no temporary copy could be made.
    int Open(const std::string& fileName) override;
    // 0, or 1 when the sequencer would not close.
    int Close() override;
    int Play() override;
    int Pause() override { return Stop(); }
    int Resume() override;
    int Stop() override;
    bool IsPlaying() override { return playing_; }
    int SetLooping(bool loop) override {
        loop_ = loop;
        return 0;
    }
    bool IsLooping() override { return loop_; }
    int SetCurrentPos(int ms) override;
    int GetCurrentPos() override;
    int GetLength() override;
    int SetVolume(int) override { return -1; }
    int GetVolume() override { return 0; }
    int GetType() override { return SOUND_TYPE_MIDI_MCI; }
    std::string GetFileName() override { return file_.GetName(); }

    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

    // Whether a MIDI output exists; asked once, the answer kept.
    static bool CanUseMIDIOutput();

    int GetDeviceId() const { return static_cast<int>(deviceId_); }
    int GetPauseCount() const { return pauseCount_; }
    int GetSavedPosition() const { return savedPosition_; }

private:
    int OpenDevice();
    void OnPlayEnd();

    CMemoryFile file_;
    int savedPosition_ = 0;
    platform::MCIDEVICEID deviceId_ = kNoDevice;
    int pauseCount_ = 0;
    bool loop_ = false;
    bool playing_ = false;

    static constexpr platform::MCIDEVICEID kNoDevice = static_cast<platform::MCIDEVICEID>(-1);
};

}  // namespace tobikumoGameSDK3rd
