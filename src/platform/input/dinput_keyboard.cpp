/*
 * A keyboard-only DirectInput, built from two reference-counted objects that are destroyed only by
 * their final Release. DirectInputCreateA returns an initialised DirectInputObject.
 * CreateDirectInputInstance returns one at version 0 that needs Initialize before CreateDevice
 * will succeed. A KeyboardDevice expects SetDataFormat before Acquire, and GetDeviceState works
 * only while it is acquired. Under the headless backend every call is recorded, and most of them
 * consult fault injection before their own checks, so an injected failure takes priority over any
 * other error. Key data comes from the shared keyboard state through ReadKeyboardState.
 */
#include <atomic>

#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/input/dinput.h"
#include "platform/input/keyboard_state.h"
#include "platform/window/window.h"

namespace platform {

// Of these fields, SetDataFormat compares only dwDataSize (256). GetDeviceState checks its buffer
// size against the same field.
const DIDATAFORMAT c_dfDIKeyboard{24, 16, 0x2, 256, 256, nullptr};

namespace {

constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DIERR_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);

void Record(const char* call) {
    if (CurrentBackend() == BackendKind::Headless) RecordCall(call);
}

bool SameGuid(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
    for (int i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i]) return false;
    }
    return true;
}

class KeyboardDevice final : public IDirectInputDeviceA {
public:
    ULONG AddRef() override { return ++references_; }
    // The destructor is private, so Release reaching zero is the only way to free the device. The
    // atomic count allows AddRef and Release to come from different threads.
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT SetDataFormat(const DIDATAFORMAT* format) override {
        Record("IDirectInputDevice::SetDataFormat");
        if (ShouldFail("IDirectInputDevice::SetDataFormat")) return DIERR_GENERIC;
        if (acquired_) return DIERR_ACQUIRED;
        if (format == nullptr || format->dwDataSize != c_dfDIKeyboard.dwDataSize) return DIERR_INVALIDPARAM;
        formatSet_ = true;
        return DI_OK;
    }

    // Both pairs must have exactly one bit set. For example, 0x5 (exclusive + foreground) passes,
    // while 0x3 has both sharing bits and gets DIERR_INVALIDPARAM. The flags are checked before
    // the window, and neither can change while the device is acquired.
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        Record("IDirectInputDevice::SetCooperativeLevel");
        if (ShouldFail("IDirectInputDevice::SetCooperativeLevel")) return DIERR_GENERIC;
        const DWORD sharing = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
        const DWORD focus = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
        if (sharing == 0 || sharing == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE)) return DIERR_INVALIDPARAM;
        if (focus == 0 || focus == (DISCL_FOREGROUND | DISCL_BACKGROUND)) return DIERR_INVALIDPARAM;
        // Nobody may keep the whole keyboard to himself without the focus.
        if (sharing == DISCL_EXCLUSIVE && focus == DISCL_BACKGROUND) return DIERR_UNSUPPORTED;
        if (!IsWindow(window)) return E_HANDLE;
        if (acquired_) return DIERR_ACQUIRED;
        window_ = window;
        foreground_ = focus == DISCL_FOREGROUND;
        return DI_OK;
    }

    // A device that is already acquired reports DI_NOEFFECT without checking focus. A device with
    // no format set is refused even when it has focus.
    HRESULT Acquire() override {
        Record("IDirectInputDevice::Acquire");
        if (ShouldFail("IDirectInputDevice::Acquire")) return DIERR_GENERIC;
        if (!formatSet_) return DIERR_INVALIDPARAM;
        if (acquired_) return DI_NOEFFECT;
        if (!HasFocus()) return DIERR_OTHERAPPHASPRIO;
        acquired_ = true;
        return DI_OK;
    }

    // Unacquire has no injectable failure, so it always succeeds or is a no-op.
    HRESULT Unacquire() override {
        Record("IDirectInputDevice::Unacquire");
        if (!acquired_) return DI_NOEFFECT;
        acquired_ = false;
        return DI_OK;
    }

    // Argument and acquisition checks run before either injected fault. A lost input clears
    // acquired_, so further reads return DIERR_NOTACQUIRED until the next successful Acquire.
    HRESULT GetDeviceState(DWORD size, void* data) override {
        Record("IDirectInputDevice::GetDeviceState");
        if (data == nullptr || size != c_dfDIKeyboard.dwDataSize) return DIERR_INVALIDPARAM;
        if (!acquired_) return DIERR_NOTACQUIRED;
        if (ShouldFail("IDirectInputDevice::InputLost") || !HasFocus()) {
            acquired_ = false;
            return DIERR_INPUTLOST;
        }
        if (ShouldFail("IDirectInputDevice::GetDeviceState")) return DIERR_GENERIC;
        ReadKeyboardState(static_cast<BYTE*>(data));
        return DI_OK;
    }

private:
    ~KeyboardDevice() override = default;

    // A background device always has it; a foreground one while its window
    // is the active one (which only the window's own thread can see).
    bool HasFocus() const {
        if (!foreground_) return true;
        return window_ != nullptr && GetActiveWindow() == window_;
    }

    std::atomic<ULONG> references_{1};
    bool formatSet_ = false;
    bool acquired_ = false;
    bool foreground_ = false;  // without a cooperative level: non-exclusive background
    HWND window_ = nullptr;
};

class DirectInputObject final : public IDirectInputA {
public:
    explicit DirectInputObject(DWORD version) : version_(version) {}

    ULONG AddRef() override { return ++references_; }
    ULONG Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

    // The version checks match DirectInputCreateA, and a successful call replaces any earlier
    // version. The instance handle is ignored.
    HRESULT Initialize(HINSTANCE, DWORD version) override {
        Record("IDirectInput::Initialize");
        if (ShouldFail("IDirectInput::Initialize")) return DIERR_GENERIC;
        if (version < 0x300) return DIERR_OLDDIRECTINPUTVERSION;
        if (version > 0x800) return DIERR_BETADIRECTINPUTVERSION;
        version_ = version;
        return DI_OK;
    }

    // *device is set to null before any later failure, so a caller never receives a stale pointer.
    // The new device starts with one reference, which the caller owns.
    HRESULT CreateDevice(REFGUID guid, IDirectInputDeviceA** device, void* outer) override {
        Record("IDirectInput::CreateDevice");
        if (device == nullptr) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (ShouldFail("IDirectInput::CreateDevice")) return DIERR_GENERIC;
        if (version_ == 0) return DIERR_NOTINITIALIZED;
        if (outer != nullptr) return DIERR_NOAGGREGATION;
        if (!SameGuid(guid, GUID_SysKeyboard)) return DIERR_DEVICENOTREG;
        *device = new KeyboardDevice;
        return DI_OK;
    }

private:
    ~DirectInputObject() override = default;

    std::atomic<ULONG> references_{1};
    DWORD version_ = 0;  // 0 until initialised
};

}  // namespace

// This returns the COM codes S_OK, E_INVALIDARG and E_FAIL rather than DI_ codes. The object
// starts at version 0, so CreateDevice fails until Initialize succeeds.
HRESULT CreateDirectInputInstance(IDirectInputA** directInput) {
    Record("CoCreateInstance(DirectInput)");
    if (directInput == nullptr) return E_INVALIDARG;
    *directInput = nullptr;
    if (ShouldFail("CoCreateInstance(DirectInput)")) return E_FAIL;
    *directInput = new DirectInputObject(0);
    return S_OK;
}

HRESULT DirectInputCreateA(HINSTANCE, DWORD version, IDirectInputA** directInput, void* outer) {
    Record("DirectInputCreateA");
    if (directInput == nullptr) return DIERR_INVALIDPARAM;
    *directInput = nullptr;
    if (ShouldFail("DirectInputCreateA")) return DIERR_GENERIC;
    if (outer != nullptr) return DIERR_NOAGGREGATION;
    if (version < 0x300) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > 0x800) return DIERR_BETADIRECTINPUTVERSION;
    *directInput = new DirectInputObject(version);
    return DI_OK;
}

}  // namespace platform
