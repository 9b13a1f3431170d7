#pragma once

#include <cstdint>

#include "platform/win_types.h"

// Stands in for winmm's MCI sequencer and the MIDI-out probe: a MIDI file
// opened as a sequencer device plays through the MIDI service, and the end
// of a play with MCI_NOTIFY is posted to the callback window as
// MM_MCINOTIFY. Times are milliseconds. Values are the platform's documented
// ones.
//
// Injectable: "mciSendCommand(MCI_OPEN)", "mciSendCommand(MCI_PLAY)", ...
// (one name per command; MCIERR_INTERNAL, nothing done) and "midiOutOpen".
namespace platform {

using MCIDEVICEID = UINT;
using MCIERROR = DWORD;
using HMIDIOUT = void*;

inline constexpr UINT MM_MCINOTIFY = 0x3B9;
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 1;
inline constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 2;
inline constexpr WPARAM MCI_NOTIFY_ABORTED = 4;
inline constexpr WPARAM MCI_NOTIFY_FAILURE = 8;

inline constexpr UINT MCI_OPEN = 0x803;
inline constexpr UINT MCI_CLOSE = 0x804;
inline constexpr UINT MCI_PLAY = 0x806;
inline constexpr UINT MCI_SEEK = 0x807;
inline constexpr UINT MCI_STOP = 0x808;
inline constexpr UINT MCI_SET = 0x80D;
inline constexpr UINT MCI_STATUS = 0x814;

inline constexpr DWORD MCI_NOTIFY = 0x1;
inline constexpr DWORD MCI_WAIT = 0x2;
inline constexpr DWORD MCI_FROM = 0x4;
inline constexpr DWORD MCI_TO = 0x8;
inline constexpr DWORD MCI_OPEN_TYPE = 0x2000;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
inline constexpr DWORD MCI_OPEN_TYPE_ID = 0x1000;
inline constexpr DWORD MCI_STATUS_ITEM = 0x100;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;
inline constexpr DWORD MCI_STATUS_LENGTH = 1;
inline constexpr DWORD MCI_STATUS_POSITION = 2;
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;
inline constexpr UINT MCI_DEVTYPE_SEQUENCER = 523;

inline constexpr MCIERROR MCIERR_INVALID_DEVICE_ID = 257;
inline constexpr MCIERROR MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr MCIERROR MCIERR_HARDWARE = 262;
inline constexpr MCIERROR MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr MCIERROR MCIERR_INTERNAL = 272;
inline constexpr MCIERROR MCIERR_BAD_TIME_FORMAT = 293;
inline constexpr MCIERROR MCIERR_OUTOFRANGE = 282;
inline constexpr MCIERROR MCIERR_FILE_NOT_FOUND = 275;
inline constexpr MCIERROR MCIERR_INVALID_FILE = 296;
inline constexpr MCIERROR MCIERR_MISSING_PARAMETER = 273;
inline constexpr MCIERROR MCIERR_SEQ_NOMIDIPRESENT = 343;

struct MCI_OPEN_PARMSA {
    std::uintptr_t dwCallback;
    MCIDEVICEID wDeviceID;
    LPCSTR lpstrDeviceType;
    LPCSTR lpstrElementName;
    LPCSTR lpstrAlias;
};
struct MCI_PLAY_PARMS {
    std::uintptr_t dwCallback;
    DWORD dwFrom;
    DWORD dwTo;
};
struct MCI_SEEK_PARMS {
    std::uintptr_t dwCallback;
    DWORD dwTo;
};
struct MCI_STATUS_PARMS {
    std::uintptr_t dwCallback;
    std::uintptr_t dwReturn;
    DWORD dwItem;
    DWORD dwTrack;
};
struct MCI_SET_PARMS {
    std::uintptr_t dwCallback;
    DWORD dwTimeFormat;
    DWORD dwAudio;
};
struct MCI_GENERIC_PARMS {
    std::uintptr_t dwCallback;
};

MCIERROR mciSendCommandA(MCIDEVICEID device, UINT message, std::uintptr_t flags, std::uintptr_t params);

inline constexpr UINT MIDI_MAPPER = static_cast<UINT>(-1);
inline constexpr DWORD CALLBACK_NULL = 0;
inline constexpr MMRESULT MIDIERR_NODEVICE = 68;
MMRESULT midiOutOpen(HMIDIOUT* out, UINT device, std::uintptr_t callback, std::uintptr_t instance, DWORD flags);
MMRESULT midiOutClose(HMIDIOUT out);

}  // namespace platform
