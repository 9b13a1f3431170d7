/*
 * Plays a MIDI file through the MCI sequencer. Open only reads the file and makes its disk copy;
 * the device itself is opened on the first Play or Resume. Pause and Resume are counted: the first
 * Stop of a play records the position, and a matching number of Resume calls replays from there.
 * Every play asks for a notice to the application window, and the hook delivers it to WndProc.
 * When a play ends successfully, it starts again from 0 if looping, and stops otherwise.
 */
#include "sound/midi_output_mci.h"

#include <atomic>

#include "app/app_manager.h"
#include "file/file_path.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

namespace {

// The window that receives every play notice; the application manager is created first if this
// thread has none yet.
HWND MyWindow() {
    CAppManager::EnsureInstance();
    return CAppManager::Instance.load()->GetMyHWnd();
}

}  // namespace

// Registers the hook so that MM_MCINOTIFY for this sound's plays reaches WndProc; the destructor
// removes it again.
CMIDIOutputMCI::CMIDIOutputMCI() {
    CAppManager::EnsureInstance();
    CAppManager::Instance.load()->AddHookToMyWindow(this);
}

CMIDIOutputMCI::~CMIDIOutputMCI() noexcept(false) {
    Close();
    // At destruction the manager may already be gone, so it is only checked, not ensured.
    if (CAppManager* manager = CAppManager::Instance.load()) manager->RemoveHookFromMyWindow(this);
}

bool CMIDIOutputMCI::CanUseMIDIOutput() {
    // 0 not asked yet, 1 yes, 2 no.
    static std::atomic<int> answer{0};
    // Probes by opening and closing the MIDI mapper. Two threads may both probe, but
    // compare_exchange keeps whichever answer is stored first, so every caller then sees the same
    // result.
    if (answer.load() == 0) {
        HMIDIOUT out = nullptr;
        const bool exists = midiOutOpen(&out, MIDI_MAPPER, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR;
        if (exists) midiOutClose(out);
        int expected = 0;
        answer.compare_exchange_strong(expected, exists ? 1 : 2);
    }
    return answer.load() == 1;
}

// Opening the device is left to Play, so GetCurrentPos, GetLength and SetCurrentPos answer -1
// until the first Play or Resume.
int CMIDIOutputMCI::Open(const std::string& fileName) {
    Close();
    if (file_.Read(fileName) != 0) {
        GetDebugLog().Print(sjis::kMidiMciNoFile, fileName.c_str());
        return 1;
    }
    if (file_.CreateTemporary(false) != 0) {
        GetDebugLog().Print(sjis::kMidiMciTemporaryFailed);
        return 2;
    }
    return 0;
}

int CMIDIOutputMCI::OpenDevice() {
    // An open device is reused, so repeated Play calls keep a single device.
    if (deviceId_ != kNoDevice) return 0;
    const std::string element = MakeFullPath(file_.GetName());
    MCI_OPEN_PARMSA open{};
    // With MCI_OPEN_TYPE_ID, the type field carries the sequencer's device-type number instead of
    // a string.
    open.lpstrDeviceType = reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(MCI_DEVTYPE_SEQUENCER));
    open.lpstrElementName = element.c_str();
    if (mciSendCommandA(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_TYPE_ID | MCI_OPEN_ELEMENT,
                        reinterpret_cast<std::uintptr_t>(&open)) != 0) {
        GetDebugLog().Print(sjis::kMidiDeviceOpenFailed);
        return 1;
    }
    deviceId_ = open.wDeviceID;
    MCI_SET_PARMS set{};
    set.dwTimeFormat = MCI_FORMAT_MILLISECONDS;
    // From here on, this device's positions, lengths and seeks are in milliseconds; a failure of
    // this set is not checked.
    mciSendCommandA(deviceId_, MCI_SET, MCI_SET_TIME_FORMAT, reinterpret_cast<std::uintptr_t>(&set));
    return 0;
}

int CMIDIOutputMCI::Play() {
    pauseCount_ = 0;
    if (OpenDevice() != 0) return 1;
    // Play always starts from 0: a running play is stopped first.
    Stop();
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<std::uintptr_t>(MyWindow());
    play.dwFrom = 0;
    if (mciSendCommandA(deviceId_, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<std::uintptr_t>(&play)) != 0)
        return 2;
    playing_ = true;
    return 0;
}

int CMIDIOutputMCI::Stop() {
    // Nesting example: the first Stop of a play sets the count to 1 and saves the position, and
    // each further Stop while paused adds one. So Stop, Stop, Resume, Resume takes the count to 2,
    // then 1, then 0.
    if (pauseCount_ > 0) ++pauseCount_;
    if (deviceId_ == kNoDevice) return 1;
    if (!playing_) return 0;
    pauseCount_ = 1;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_POSITION;
    const bool statusRead =
        mciSendCommandA(deviceId_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<std::uintptr_t>(&status)) == 0;
    if (statusRead) {
        savedPosition_ = static_cast<int>(status.dwReturn);
    } else {
        GetDebugLog().Print(sjis::kMidiStatusFailed);
        savedPosition_ = 0;
    }
    if (mciSendCommandA(deviceId_, MCI_STOP, 0, 0) != 0) {
        GetDebugLog().Print(sjis::kMidiStopFailed);
        return 2;
    }
    if (!statusRead) return 2;
    playing_ = false;
    return 0;
}

int CMIDIOutputMCI::Resume() {
    if (pauseCount_ == 0) return 0;
    // Only the Resume that brings the count to 0 plays; earlier ones return 0 and stay silent.
    if (--pauseCount_ != 0) return 0;
    if (deviceId_ == kNoDevice) return 1;
    if (OpenDevice() != 0) return 1;
    if (playing_) return 0;
    MCI_PLAY_PARMS play{};
    play.dwCallback = reinterpret_cast<std::uintptr_t>(MyWindow());
    // Replays from the position Stop saved, in ms because of the time format set in OpenDevice.
    play.dwFrom = static_cast<DWORD>(savedPosition_);
    if (mciSendCommandA(deviceId_, MCI_PLAY, MCI_NOTIFY | MCI_FROM, reinterpret_cast<std::uintptr_t>(&play)) != 0)
        return 2;
    pauseCount_ = 0;
    playing_ = true;
    return 0;
}

LRESULT CMIDIOutputMCI::WndProc(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
    // For MM_MCINOTIFY, lParam carries the device ID, so notices for other sounds sharing the
    // window get 0. Only a successful end of this device's play is handled.
    if (msg != MM_MCINOTIFY || wParam != MCI_NOTIFY_SUCCESSFUL || deviceId_ == kNoDevice ||
        static_cast<MCIDEVICEID>(lParam) != deviceId_)
        return 0;
    OnPlayEnd();
    return 1;
}

void CMIDIOutputMCI::OnPlayEnd() {
    if (loop_) Play();
    else Stop();
}

int CMIDIOutputMCI::SetCurrentPos(int ms) {
    if (deviceId_ == kNoDevice) return -1;
    MCI_SEEK_PARMS seek{};
    seek.dwTo = static_cast<DWORD>(ms);
    // A negative ms is refused before any command is sent, since stored in the unsigned field it
    // would wrap.
    if (ms < 0 ||
        mciSendCommandA(deviceId_, MCI_SEEK, MCI_WAIT | MCI_TO, reinterpret_cast<std::uintptr_t>(&seek)) != 0) {
        GetDebugLog().Print(sjis::kMidiSeekFailed);
        return -1;
    }
    // A seek leaves the sequencer stopped, so a running play is restarted from the new position,
    // without MCI_FROM.
    if (playing_) {
        MCI_PLAY_PARMS play{};
        play.dwCallback = reinterpret_cast<std::uintptr_t>(MyWindow());
        if (mciSendCommandA(deviceId_, MCI_PLAY, MCI_NOTIFY, reinterpret_cast<std::uintptr_t>(&play)) != 0) return 2;
    }
    return 0;
}

int CMIDIOutputMCI::GetCurrentPos() {
    if (deviceId_ == kNoDevice) return -1;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_POSITION;
    if (mciSendCommandA(deviceId_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<std::uintptr_t>(&status)) != 0) {
        GetDebugLog().Print(sjis::kMidiGetPosFailed);
        return -1;
    }
    return static_cast<int>(status.dwReturn);
}

int CMIDIOutputMCI::GetLength() {
    if (deviceId_ == kNoDevice) return -1;
    MCI_STATUS_PARMS status{};
    status.dwItem = MCI_STATUS_LENGTH;
    if (mciSendCommandA(deviceId_, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<std::uintptr_t>(&status)) != 0)
        return -1;
    return static_cast<int>(status.dwReturn);
}

int CMIDIOutputMCI::Close() {
    // The sequencer lets go of the file before a temporary copy is deleted;
    // a sequencer that will not close keeps its file until a later Close.
    if (deviceId_ != kNoDevice) {
        if (playing_) Stop();
        if (mciSendCommandA(deviceId_, MCI_CLOSE, 0, 0) != 0) {
            GetDebugLog().Print(sjis::kMidiCloseFailed);
            return 1;
        }
        deviceId_ = kNoDevice;
        // The next device starts at 0, so a stale pause position cannot carry over.
        savedPosition_ = 0;
    }
    file_.Close();
    return 0;
}

}  // namespace tobikumoGameSDK3rd
