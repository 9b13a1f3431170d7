/*
 * Emulates the MCI sequencer commands on top of MidiSequencer. Open reads and parses the file,
 * makes a synthesiser and a sequencer, and stores a Device under a new id in a process-wide table.
 * Every later command finds that Device by id and drives its sequencer. A play with MCI_NOTIFY
 * registers its window in the device's Notification. The sequencer's end callback finishes it as
 * successful; a stop, seek or close finishes it as aborted; a newer notifying play finishes it as
 * superseded. Each command's name is checked against fault injection before anything is done.
 */
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <strings.h>
#include <vector>

#include "platform/fault_injection.h"
#include "platform/file/file_api.h"
#include "platform/midi/mci.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/sound/sound_mixer.h"
#include "platform/window/message_queue.h"

namespace platform {
namespace {

// Who waits for the end of the current play, shared with the sequencer's
// end callback on the mixer's thread.
struct Notification {
    // Guards window and pending, which are read from the command thread and from the mixer
    // thread's end callback.
    std::mutex mutex;
    HWND window = nullptr;
    bool pending = false;
    MCIDEVICEID id = 0;

    // Ends the waiting with `result` (posted) when someone waits.
    void Finish(WPARAM result) {
        // The target is copied under the lock and posted after the lock is released, so
        // PostMessageA runs without the mutex held.
        HWND target = nullptr;
        {
            std::lock_guard guard(mutex);
            // Clearing pending under the lock means one Wait yields at most one post. For example,
            // a stop after a natural end posts nothing more.
            if (!pending) return;
            pending = false;
            target = window;
        }
        // A notify with a null callback window still sets pending, but nothing is posted for it.
        if (target != nullptr) PostMessageA(target, MM_MCINOTIFY, result, static_cast<LPARAM>(id));
    }
    void Wait(HWND w) {
        // The earlier waiter, if any, is told it was superseded before the new window replaces it.
        Finish(MCI_NOTIFY_SUPERSEDED);
        std::lock_guard guard(mutex);
        window = w;
        pending = true;
    }
};

// The Device is shared so that a command holding it from Find keeps the sequencer alive even if a
// concurrent close erases it from the table.
struct Device {
    std::unique_ptr<MidiSequencer> sequencer;
    std::shared_ptr<Notification> notification;
};

struct DeviceTable {
    std::mutex mutex;
    std::map<MCIDEVICEID, std::shared_ptr<Device>> devices;
    // Ids are pre-incremented, so the first is 1, 0 is never handed out, and ids are not reused.
    MCIDEVICEID lastId = 0;
};

DeviceTable& Devices() {
    static DeviceTable table;
    return table;
}

std::shared_ptr<Device> Find(MCIDEVICEID id) {
    std::lock_guard guard(Devices().mutex);
    auto it = Devices().devices.find(id);
    return it == Devices().devices.end() ? nullptr : it->second;
}

// The returned string is the fault-injection key. Unlisted messages share the bare name.
const char* CommandName(UINT message) {
    switch (message) {
    case MCI_OPEN: return "mciSendCommand(MCI_OPEN)";
    case MCI_CLOSE: return "mciSendCommand(MCI_CLOSE)";
    case MCI_PLAY: return "mciSendCommand(MCI_PLAY)";
    case MCI_SEEK: return "mciSendCommand(MCI_SEEK)";
    case MCI_STOP: return "mciSendCommand(MCI_STOP)";
    case MCI_SET: return "mciSendCommand(MCI_SET)";
    case MCI_STATUS: return "mciSendCommand(MCI_STATUS)";
    default: return "mciSendCommand";
    }
}

// Reads the whole file in one ReadFile call. It returns false when the file cannot be opened, its
// size is unknown, or fewer bytes arrive. The handle is closed on every path after a successful
// open.
bool ReadWholeFile(const char* name, std::vector<BYTE>& out) {
    HANDLE file = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = GetFileSize(file, nullptr);
    bool ok = size != INVALID_FILE_SIZE;
    if (ok) {
        out.resize(size);
        DWORD read = 0;
        ok = ReadFile(file, out.data(), size, &read, nullptr) && read == size;
    }
    CloseFileHandle(file);
    return ok;
}

MCIERROR Open(DWORD flags, MCI_OPEN_PARMSA* p) {
    // An element name is required. Without MCI_OPEN_TYPE, any element is opened as a sequencer.
    if (p == nullptr || (flags & MCI_OPEN_ELEMENT) == 0 || p->lpstrElementName == nullptr) return MCIERR_MISSING_PARAMETER;
    if (flags & MCI_OPEN_TYPE) {
        // With MCI_OPEN_TYPE_ID the device type is an integer in the low 16 bits of the pointer;
        // otherwise it is a name compared case-insensitively.
        const bool sequencer = (flags & MCI_OPEN_TYPE_ID)
                                   ? (reinterpret_cast<std::uintptr_t>(p->lpstrDeviceType) & 0xFFFF) == MCI_DEVTYPE_SEQUENCER
                                   : p->lpstrDeviceType != nullptr && strcasecmp(p->lpstrDeviceType, "sequencer") == 0;
        if (!sequencer) return MCIERR_INVALID_DEVICE_NAME;
    }
    // The order of the checks decides which error is returned: a missing MIDI output is reported
    // before the file is even read.
    if (!MidiOutputExists()) return MCIERR_SEQ_NOMIDIPRESENT;
    std::vector<BYTE> bytes;
    if (!ReadWholeFile(p->lpstrElementName, bytes)) return MCIERR_FILE_NOT_FOUND;
    auto file = std::make_shared<MidiFile>();
    if (!file->Parse(bytes.data(), bytes.size())) return MCIERR_INVALID_FILE;
    auto synth = MakeMidiSynth();
    // A null synth short-circuits, so OpenSoundOutput is only called with a synth in hand. A
    // successful Open is matched by the CloseSoundOutput in MCI_CLOSE.
    if (synth == nullptr || !OpenSoundOutput()) return MCIERR_HARDWARE;

    auto device = std::make_shared<Device>();
    device->notification = std::make_shared<Notification>();
    device->sequencer = std::make_unique<MidiSequencer>(file, std::move(synth));
    // A weak_ptr is captured, so after the notification is destroyed the callback's lock fails and
    // it does nothing.
    std::weak_ptr<Notification> notification = device->notification;
    device->sequencer->SetEndCallback([notification] {
        if (auto n = notification.lock()) n->Finish(MCI_NOTIFY_SUCCESSFUL);
    });
    // The id is allocated and the table entry made under one lock, so two concurrent opens cannot
    // share an id.
    std::lock_guard guard(Devices().mutex);
    const MCIDEVICEID id = ++Devices().lastId;
    device->notification->id = id;
    Devices().devices[id] = device;
    p->wDeviceID = id;
    return 0;
}

}  // namespace

MCIERROR mciSendCommandA(MCIDEVICEID id, UINT message, std::uintptr_t flagWord, std::uintptr_t params) {
    const char* name = CommandName(message);
    if (ShouldFail(name)) return MCIERR_INTERNAL;
    const auto flags = static_cast<DWORD>(flagWord);
    // Open needs no device id, so it is handled before the lookup.
    if (message == MCI_OPEN) return Open(flags, reinterpret_cast<MCI_OPEN_PARMSA*>(params));
    std::shared_ptr<Device> device = Find(id);
    if (device == nullptr) return MCIERR_INVALID_DEVICE_ID;
    MidiSequencer& seq = *device->sequencer;
    // The dwCallback field of each parameter block carries the window handle.
    const auto notifyWindow = [&](std::uintptr_t callback) { return reinterpret_cast<HWND>(callback); };

    switch (message) {
    case MCI_CLOSE: {
        // The waiting window is told the play was aborted before the device leaves the table. The
        // device is destroyed when the last shared copy drops, here or in another command still
        // holding it.
        device->notification->Finish(MCI_NOTIFY_ABORTED);
        {
            std::lock_guard guard(Devices().mutex);
            Devices().devices.erase(id);
        }
        device.reset();  // the sequencer leaves the mixer here
        CloseSoundOutput();
        return 0;
    }
    case MCI_PLAY: {
        auto* p = reinterpret_cast<MCI_PLAY_PARMS*>(params);
        // The parameter block is needed only for MCI_FROM or MCI_NOTIFY; a plain play may pass
        // null and continues from the current position.
        if ((flags & (MCI_FROM | MCI_NOTIFY)) != 0 && p == nullptr) return MCIERR_MISSING_PARAMETER;
        if (flags & MCI_FROM) {
            // The 0.5 ms slack matches the rounding in MCI_STATUS. For example, a length of 1000.4
            // ms reports as 1000, so from 1000 is accepted (1000 ≤ 1000.9) and 1001 is rejected.
            if (p->dwFrom > seq.File().LengthMs() + 0.5) return MCIERR_OUTOFRANGE;
            seq.Stop();
            seq.Seek(p->dwFrom);
        }
        // The waiter is registered before Play, so an end reached on the mixer thread right after
        // Play finds it.
        if (flags & MCI_NOTIFY) device->notification->Wait(notifyWindow(p->dwCallback));
        seq.Play();
        return 0;
    }
    case MCI_SEEK: {
        auto* p = reinterpret_cast<MCI_SEEK_PARMS*>(params);
        if ((flags & MCI_TO) == 0 || p == nullptr) return MCIERR_MISSING_PARAMETER;
        if (p->dwTo > seq.File().LengthMs() + 0.5) return MCIERR_OUTOFRANGE;
        // The seek leaves the sequencer stopped at the new place; only a later MCI_PLAY starts it
        // again.
        device->notification->Finish(MCI_NOTIFY_ABORTED);
        seq.Stop();
        seq.Seek(p->dwTo);
        return 0;
    }
    case MCI_STOP:
        device->notification->Finish(MCI_NOTIFY_ABORTED);
        seq.Stop();
        return 0;
    case MCI_SET: {
        auto* p = reinterpret_cast<MCI_SET_PARMS*>(params);
        // Only milliseconds are accepted. MCI_SET without the time-format flag succeeds and
        // changes nothing.
        if ((flags & MCI_SET_TIME_FORMAT) && (p == nullptr || p->dwTimeFormat != MCI_FORMAT_MILLISECONDS))
            return MCIERR_BAD_TIME_FORMAT;
        return 0;
    }
    case MCI_STATUS: {
        auto* p = reinterpret_cast<MCI_STATUS_PARMS*>(params);
        if ((flags & MCI_STATUS_ITEM) == 0 || p == nullptr) return MCIERR_MISSING_PARAMETER;
        // Both items are rounded to the nearest millisecond.
        if (p->dwItem == MCI_STATUS_POSITION) p->dwReturn = static_cast<std::uintptr_t>(std::lround(seq.Position()));
        else if (p->dwItem == MCI_STATUS_LENGTH) p->dwReturn = static_cast<std::uintptr_t>(std::lround(seq.File().LengthMs()));
        else return MCIERR_UNRECOGNIZED_COMMAND;
        return 0;
    }
    default: return MCIERR_UNRECOGNIZED_COMMAND;
    }
}

// Only probes for an output. The handle is the address of one static placeholder, the same on
// every call; the device, callback and flags are ignored. *out is nulled first so it is null on
// failure.
MMRESULT midiOutOpen(HMIDIOUT* out, UINT, std::uintptr_t, std::uintptr_t, DWORD) {
    if (out == nullptr) return MMSYSERR_INVALPARAM;
    *out = nullptr;
    if (!MidiOutputExists()) return MIDIERR_NODEVICE;
    static int device;
    *out = &device;
    return MMSYSERR_NOERROR;
}

// Only a null handle is rejected; nothing is released.
MMRESULT midiOutClose(HMIDIOUT out) { return out == nullptr ? MMSYSERR_INVALHANDLE : MMSYSERR_NOERROR; }

}  // namespace platform
