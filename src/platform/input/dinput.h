#pragma once

#include "platform/win_types.h"

// Stands in for DirectInput as the SDK uses it: the DirectInput object and
// the system keyboard as a device with the standard 256-byte keyboard
// format. The keyboard's state is the layer's own (keyboard_state.h), fed by
// the backend: SDL key events, or a test's script. Values are the
// platform's documented ones; a call succeeds only with DI_OK.
//
// Injectable calls (platform/fault_injection.h), by these names:
// "CoCreateInstance(DirectInput)", "DirectInputCreateA",
// "IDirectInput::Initialize", "IDirectInput::CreateDevice",
// "IDirectInputDevice::SetDataFormat", "IDirectInputDevice::SetCooperativeLevel",
// "IDirectInputDevice::Acquire", "IDirectInputDevice::GetDeviceState" (a read
// failure) and "IDirectInputDevice::InputLost" (an acquired device loses its
// input before the read, as when another program takes the keyboard).
namespace platform {

struct GUID {
    DWORD Data1 = 0;
    WORD Data2 = 0;
    WORD Data3 = 0;
    BYTE Data4[8] = {};
};
using REFGUID = const GUID&;

inline constexpr GUID GUID_SysKeyboard{0x6F1D2B61, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};
inline constexpr GUID GUID_SysMouse{0x6F1D2B60, 0xD5A0, 0x11CF, {0xBF, 0xC7, 0x44, 0x45, 0x53, 0x54, 0x00, 0x00}};

// Only its size matters here: the keyboard takes c_dfDIKeyboard alone.
struct DIDATAFORMAT {
    DWORD dwSize = 0;
    DWORD dwObjSize = 0;
    DWORD dwFlags = 0;
    DWORD dwDataSize = 0;
    DWORD dwNumObjs = 0;
    const void* rgodf = nullptr;
};
extern const DIDATAFORMAT c_dfDIKeyboard;

inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;

inline constexpr HRESULT DI_OK = 0;
inline constexpr HRESULT DI_NOEFFECT = 1;  // S_FALSE: e.g. acquiring an acquired device
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
inline constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
inline constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
inline constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT DIERR_GENERIC = E_FAIL;
inline constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

// Keyboard scan codes: PC set-1 make codes; keys sent with an E0 prefix
// have bit 7 added.
inline constexpr BYTE DIK_ESCAPE = 0x01;
inline constexpr BYTE DIK_1 = 0x02;
inline constexpr BYTE DIK_0 = 0x0B;
inline constexpr BYTE DIK_BACK = 0x0E;
inline constexpr BYTE DIK_TAB = 0x0F;
inline constexpr BYTE DIK_Q = 0x10;
inline constexpr BYTE DIK_A = 0x1E;
inline constexpr BYTE DIK_RETURN = 0x1C;
inline constexpr BYTE DIK_LCONTROL = 0x1D;
inline constexpr BYTE DIK_LSHIFT = 0x2A;
inline constexpr BYTE DIK_Z = 0x2C;
inline constexpr BYTE DIK_X = 0x2D;
inline constexpr BYTE DIK_RSHIFT = 0x36;
inline constexpr BYTE DIK_SPACE = 0x39;
inline constexpr BYTE DIK_F1 = 0x3B;
inline constexpr BYTE DIK_F10 = 0x44;
inline constexpr BYTE DIK_NUMPAD8 = 0x48;
inline constexpr BYTE DIK_NUMPAD4 = 0x4B;
inline constexpr BYTE DIK_NUMPAD6 = 0x4D;
inline constexpr BYTE DIK_NUMPAD2 = 0x50;
inline constexpr BYTE DIK_F11 = 0x57;
inline constexpr BYTE DIK_F12 = 0x58;
inline constexpr BYTE DIK_NUMPADENTER = 0x9C;
inline constexpr BYTE DIK_RCONTROL = 0x9D;
inline constexpr BYTE DIK_DIVIDE = 0xB5;
inline constexpr BYTE DIK_RMENU = 0xB8;
inline constexpr BYTE DIK_HOME = 0xC7;
inline constexpr BYTE DIK_UP = 0xC8;
inline constexpr BYTE DIK_PRIOR = 0xC9;
inline constexpr BYTE DIK_LEFT = 0xCB;
inline constexpr BYTE DIK_RIGHT = 0xCD;
inline constexpr BYTE DIK_END = 0xCF;
inline constexpr BYTE DIK_DOWN = 0xD0;
inline constexpr BYTE DIK_NEXT = 0xD1;
inline constexpr BYTE DIK_INSERT = 0xD2;
inline constexpr BYTE DIK_DELETE = 0xD3;

class IDirectInputDeviceA {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    // Exactly one of DISCL_EXCLUSIVE / DISCL_NONEXCLUSIVE and one of
    // DISCL_FOREGROUND / DISCL_BACKGROUND; the keyboard refuses exclusive
    // background use. A foreground device reads only while `window` is the
    // active window.
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // DI_NOEFFECT when already acquired; DIERR_OTHERAPPHASPRIO for a
    // foreground device whose window is not active.
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    // 256 bytes, 0x80 for each key that is down. DIERR_INPUTLOST (the device
    // is no longer acquired) when a foreground device's window lost the
    // focus since the last read.
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;

protected:
    virtual ~IDirectInputDeviceA() = default;
};

class IDirectInputA {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Versions 0x300 to 0x800 are known.
    virtual HRESULT Initialize(HINSTANCE instance, DWORD version) = 0;
    // GUID_SysKeyboard only; the object must be initialised.
    virtual HRESULT CreateDevice(REFGUID guid, IDirectInputDeviceA** device, void* outer) = 0;

protected:
    virtual ~IDirectInputA() = default;
};

// What CoCreateInstance(CLSID_DirectInput, ..., IID_IDirectInputA) gives: a
// new, uninitialised DirectInput object.
HRESULT CreateDirectInputInstance(IDirectInputA** directInput);

// The export of "dinput.dll": a new object already initialised at `version`.
HRESULT DirectInputCreateA(HINSTANCE instance, DWORD version, IDirectInputA** directInput, void* outer);

}  // namespace platform
