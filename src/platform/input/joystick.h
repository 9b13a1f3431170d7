#pragma once

#include "platform/win_types.h"

// Stands in for winmm's joystick functions. Joysticks are read whatever
// window has the focus. Each attached joystick keeps the lowest id that was
// free when it came; joyGetNumDevs is one past the highest id in use, so a
// joystick pulled out leaves its id answering JOYERR_UNPLUGGED until one is
// plugged in again. Axes run from 0 to 65535 (the middle is 32767 or 32768),
// up to 32 buttons.
//
// Injectable calls (platform/fault_injection.h), by these names:
// "joyGetNumDevs" (0), "joyGetDevCapsA", "joyGetPos", "joyGetPosEx"
// (MMSYSERR_ERROR).
namespace platform {

inline constexpr MMRESULT JOYERR_NOERROR = 0;
inline constexpr MMRESULT JOYERR_PARMS = 165;
inline constexpr MMRESULT JOYERR_UNPLUGGED = 167;

inline constexpr DWORD JOY_BUTTON1 = 0x1;
inline constexpr DWORD JOY_BUTTON2 = 0x2;
inline constexpr DWORD JOY_BUTTON3 = 0x4;
inline constexpr DWORD JOY_BUTTON4 = 0x8;

inline constexpr DWORD JOY_RETURNX = 0x1;
inline constexpr DWORD JOY_RETURNY = 0x2;
inline constexpr DWORD JOY_RETURNZ = 0x4;
inline constexpr DWORD JOY_RETURNR = 0x8;
inline constexpr DWORD JOY_RETURNU = 0x10;
inline constexpr DWORD JOY_RETURNV = 0x20;
inline constexpr DWORD JOY_RETURNPOV = 0x40;
inline constexpr DWORD JOY_RETURNBUTTONS = 0x80;
inline constexpr DWORD JOY_RETURNALL = 0xFF;
inline constexpr DWORD JOY_POVCENTERED = 0xFFFF;

inline constexpr UINT JOYCAPS_HASZ = 0x1;
inline constexpr UINT JOYCAPS_HASR = 0x2;
inline constexpr UINT JOYCAPS_HASU = 0x4;
inline constexpr UINT JOYCAPS_HASV = 0x8;
inline constexpr UINT JOYCAPS_HASPOV = 0x10;

struct JOYCAPSA {
    WORD wMid = 0;
    WORD wPid = 0;
    char szPname[32] = {};
    UINT wXmin = 0;
    UINT wXmax = 0;
    UINT wYmin = 0;
    UINT wYmax = 0;
    UINT wZmin = 0;
    UINT wZmax = 0;
    UINT wNumButtons = 0;
    UINT wPeriodMin = 0;
    UINT wPeriodMax = 0;
    UINT wRmin = 0;
    UINT wRmax = 0;
    UINT wUmin = 0;
    UINT wUmax = 0;
    UINT wVmin = 0;
    UINT wVmax = 0;
    UINT wCaps = 0;
    UINT wMaxAxes = 0;
    UINT wNumAxes = 0;
    UINT wMaxButtons = 0;
    char szRegKey[32] = {};
    char szOEMVxD[260] = {};
};
static_assert(sizeof(JOYCAPSA) == 404);

struct JOYINFO {
    UINT wXpos = 0;
    UINT wYpos = 0;
    UINT wZpos = 0;
    UINT wButtons = 0;  // JOY_BUTTON1 to JOY_BUTTON4 only
};

struct JOYINFOEX {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwXpos = 0;
    DWORD dwYpos = 0;
    DWORD dwZpos = 0;
    DWORD dwRpos = 0;
    DWORD dwUpos = 0;
    DWORD dwVpos = 0;
    DWORD dwButtons = 0;       // bit i: button i + 1
    DWORD dwButtonNumber = 0;  // how many buttons are down
    DWORD dwPOV = 0;           // hundredths of a degree clockwise from up, or JOY_POVCENTERED
    DWORD dwReserved1 = 0;
    DWORD dwReserved2 = 0;
};
static_assert(sizeof(JOYINFOEX) == 52);

UINT joyGetNumDevs();
// JOYERR_PARMS for an id at or past joyGetNumDevs, JOYERR_UNPLUGGED for a
// free id below it; MMSYSERR_INVALPARAM for a size other than 404.
MMRESULT joyGetDevCapsA(UINT id, JOYCAPSA* caps, UINT size);
MMRESULT joyGetPos(UINT id, JOYINFO* info);
// Fills what dwFlags asks for; dwSize must be 52.
MMRESULT joyGetPosEx(UINT id, JOYINFOEX* info);

}  // namespace platform
