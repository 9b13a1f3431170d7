/*
 * Answers the winmm joystick calls by mapping small ids onto the backend's attachment keys. Every
 * call that takes an id goes through Lookup, which brings the id table up to date with SyncLocked
 * under the slots' lock, so ids follow plugs and unplugs as they happen. The backend is then asked
 * to describe or read that key after the lock is released. In headless mode each call is recorded,
 * and each first asks ShouldFail with its own name and returns an error when it says so, before
 * any argument is checked.
 */
#include <algorithm>
#include <bit>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/input/joystick.h"
#include "platform/input/joystick_backend.h"

namespace platform {
namespace {

// Which attachment holds which id. A joystick keeps its id while attached;
// a new one takes the lowest free id.
struct JoystickSlots {
    std::mutex lock;
    // An empty entry is an id whose joystick has gone while some higher id is still in use.
    std::vector<std::optional<std::uint64_t>> keys;  // index: id
};

JoystickSlots& Slots() {
    static JoystickSlots slots;
    return slots;
}

void Record(const char* call) {
    if (CurrentBackend() == BackendKind::Headless) RecordCall(call);
}

// Brings the ids up to date with what the backend has attached now and
// returns the number of ids in use; under the slots' lock.
UINT SyncLocked(JoystickSlots& slots) {
    // Example: keys {A, B, C}, with B unplugged and D newly attached: B's entry is emptied, giving
    // {A, -, C}, then D takes the lowest free id, giving {A, D, C} and a count of 3.
    const std::vector<std::uint64_t> attached = GetJoystickBackend().AttachedJoysticks();
    for (auto& key : slots.keys) {
        if (key && std::find(attached.begin(), attached.end(), *key) == attached.end()) key.reset();
    }
    for (std::uint64_t key : attached) {
        if (std::find(slots.keys.begin(), slots.keys.end(), key) != slots.keys.end()) continue;
        auto free = std::find(slots.keys.begin(), slots.keys.end(), std::nullopt);
        if (free != slots.keys.end()) {
            *free = key;
        } else {
            slots.keys.push_back(key);
        }
    }
    while (!slots.keys.empty() && !slots.keys.back()) slots.keys.pop_back();
    return static_cast<UINT>(slots.keys.size());
}

// The key behind an id, or the error to answer.
MMRESULT Lookup(UINT id, std::uint64_t* key) {
    JoystickSlots& slots = Slots();
    std::lock_guard guard(slots.lock);
    const UINT count = SyncLocked(slots);
    // An id past the count answers JOYERR_PARMS, while a hole below it answers JOYERR_UNPLUGGED.
    if (id >= count) return JOYERR_PARMS;
    if (!slots.keys[id]) return JOYERR_UNPLUGGED;
    *key = *slots.keys[id];
    return JOYERR_NOERROR;
}

MMRESULT Read(UINT id, JoystickReading* reading) {
    std::uint64_t key = 0;
    const MMRESULT found = Lookup(id, &key);
    if (found != JOYERR_NOERROR) return found;
    // The joystick can go between Lookup and this read because the lock is no longer held, and the
    // backend's false then becomes JOYERR_UNPLUGGED.
    return GetJoystickBackend().ReadJoystick(key, reading) ? JOYERR_NOERROR : JOYERR_UNPLUGGED;
}

}  // namespace

UINT joyGetNumDevs() {
    Record("joyGetNumDevs");
    if (ShouldFail("joyGetNumDevs")) return 0;
    JoystickSlots& slots = Slots();
    std::lock_guard guard(slots.lock);
    return SyncLocked(slots);
}

MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size) {
    Record("joyGetDevCapsA");
    if (ShouldFail("joyGetDevCapsA")) return MMSYSERR_ERROR;
    // The size must equal the record's exactly.
    if (caps == nullptr || size != sizeof(JOYCAPSA)) return MMSYSERR_INVALPARAM;
    std::uint64_t key = 0;
    const MMRESULT found = Lookup(id, &key);
    if (found != JOYERR_NOERROR) return found;
    JoystickDescription d;
    if (!GetJoystickBackend().DescribeJoystick(key, &d)) return JOYERR_UNPLUGGED;
    JOYCAPSA out;
    out.wMid = d.vendor;
    out.wPid = d.product;
    // At most size - 1 bytes of the name are copied, and a shorter name is padded with zeros.
    std::strncpy(out.szPname, d.name.c_str(), sizeof out.szPname - 1);
    out.wXmin = d.axisMin[0];
    out.wXmax = d.axisMax[0];
    out.wYmin = d.axisMin[1];
    out.wYmax = d.axisMax[1];
    out.wZmin = d.axisMin[2];
    out.wZmax = d.axisMax[2];
    out.wRmin = d.axisMin[3];
    out.wRmax = d.axisMax[3];
    out.wUmin = d.axisMin[4];
    out.wUmax = d.axisMax[4];
    out.wVmin = d.axisMin[5];
    out.wVmax = d.axisMax[5];
    // The counts are held to the ranges the record allows, whatever the backend reports.
    const int axes = std::clamp(d.axes, 2, 6);
    const int buttons = std::clamp(d.buttons, 0, 32);
    out.wNumButtons = static_cast<UINT>(buttons);
    out.wMaxButtons = 32;
    out.wNumAxes = static_cast<UINT>(axes);
    out.wMaxAxes = 6;
    out.wPeriodMin = 10;
    out.wPeriodMax = 1000;
    const UINT axisCaps[4] = {JOYCAPS_HASZ, JOYCAPS_HASR, JOYCAPS_HASU, JOYCAPS_HASV};
    // Axes past x and y each set one flag in order; for example, 4 axes set JOYCAPS_HASZ and
    // JOYCAPS_HASR.
    for (int axis = 2; axis < axes; ++axis) out.wCaps |= axisCaps[axis - 2];
    if (d.hasPov) out.wCaps |= JOYCAPS_HASPOV;
    *caps = out;
    return JOYERR_NOERROR;
}

MMRESULT joyGetPos(UINT id, JOYINFO* info) {
    Record("joyGetPos");
    if (ShouldFail("joyGetPos")) return MMSYSERR_ERROR;
    if (info == nullptr) return MMSYSERR_INVALPARAM;
    JoystickReading reading;
    const MMRESULT result = Read(id, &reading);
    if (result != JOYERR_NOERROR) return result;
    info->wXpos = reading.axes[0];
    info->wYpos = reading.axes[1];
    info->wZpos = reading.axes[2];
    // This record has room for the first four buttons only.
    info->wButtons = reading.buttons & (JOY_BUTTON1 | JOY_BUTTON2 | JOY_BUTTON3 | JOY_BUTTON4);
    return JOYERR_NOERROR;
}

MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info) {
    Record("joyGetPosEx");
    if (ShouldFail("joyGetPosEx")) return MMSYSERR_ERROR;
    // A missing record or a wrong dwSize answers JOYERR_PARMS here, not MMSYSERR_INVALPARAM.
    if (info == nullptr || info->dwSize != sizeof(JOYINFOEX)) return JOYERR_PARMS;
    JoystickReading reading;
    const MMRESULT result = Read(id, &reading);
    if (result != JOYERR_NOERROR) return result;
    const DWORD flags = info->dwFlags;
    DWORD* const axes[6] = {&info->dwXpos, &info->dwYpos, &info->dwZpos,
                            &info->dwRpos, &info->dwUpos, &info->dwVpos};
    for (int axis = 0; axis < 6; ++axis) {
        // This relies on the winmm flags JOY_RETURNX through JOY_RETURNV being consecutive bits;
        // fields whose flag is not set keep the caller's values.
        if (flags & (JOY_RETURNX << axis)) *axes[axis] = reading.axes[axis];
    }
    if (flags & JOY_RETURNPOV) info->dwPOV = reading.pov;
    if (flags & JOY_RETURNBUTTONS) {
        info->dwButtons = reading.buttons;
        // dwButtonNumber gets the number of pressed buttons; for example, buttons 0b1011 give 3.
        info->dwButtonNumber = static_cast<DWORD>(std::popcount(reading.buttons));
    }
    return JOYERR_NOERROR;
}

}  // namespace platform
