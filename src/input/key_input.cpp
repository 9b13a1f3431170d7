/*
 * Builds a DirectInput keyboard device in steps, each failure logging and recording a status, then
 * registers it as a hook on the application window. Poll flips the two key buffers and reads the
 * keyboard state into the new current one, acquiring the device when needed. The queries then read
 * bit 7 of the current and previous buffers.
 */
#include "input/key_input.h"

#include <cstring>

#include "app/app_manager.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

// DirectInput is declared before Status, so it is built first and its status can seed this one.
CKeyInput::CKeyInput(bool background) : Status(DirectInput.GetStatus()) {
    if (!IsUsable()) return;
    if (DirectInput.GetInterface()->CreateDevice(platform::GUID_SysKeyboard, &Device, nullptr) != platform::DI_OK) {
        Device = nullptr;
        GetDebugLog().PrintString(sjis::kKeyInputCreateDeviceFailed);
        Status = 6;
        return;
    }
    if (Device->SetDataFormat(&platform::c_dfDIKeyboard) != platform::DI_OK) {
        GetDebugLog().PrintString(sjis::kKeyInputSetDataFormatFailed);
        Status = 7;
        return;
    }
    CAppManager::EnsureInstance();
    CAppManager* manager = CAppManager::Instance.load();
    const platform::DWORD flags = platform::DISCL_NONEXCLUSIVE |
                                  (background ? platform::DISCL_BACKGROUND : platform::DISCL_FOREGROUND);
    if (Device->SetCooperativeLevel(manager->GetMyHWnd(), flags) != platform::DI_OK) {
        GetDebugLog().PrintString(sjis::kKeyInputSetCooperativeLevelFailed);
        Status = 8;
        return;
    }
    // Reached only with a usable status, so the destructor's IsUsable check removes the hook
    // exactly when it was added.
    manager->AddHookToMyWindow(this);
}

CKeyInput::~CKeyInput() noexcept(false) {
    if (IsUsable()) {
        if (CAppManager* manager = CAppManager::Instance.load()) manager->RemoveHookFromMyWindow(this);
    }
    // A device whose later set-up step failed is still released here.
    if (Device != nullptr) {
        if (Acquired) Device->Unacquire();
        Device->Release();
        Device = nullptr;
    }
}

std::int32_t CKeyInput::Fail(std::int32_t result) {
    std::memset(CurrentKeyStates(), 0, kKeyCount);
    return result;
}

std::int32_t CKeyInput::Poll() {
    if (!IsUsable()) return 1;
    // Flipping first keeps the last read as the previous buffer for IsKeyPressed.
    FlipKeyStates();
    if (!Acquired) {
        if (Device->Acquire() != platform::DI_OK) return Fail(1);
        Acquired = true;
    }
    platform::HRESULT result = Device->GetDeviceState(kKeyCount, CurrentKeyStates());
    // A lost device is acquired again and read once more before giving up.
    if (result == platform::DIERR_INPUTLOST) {
        if (Device->Acquire() != platform::DI_OK) {
            Acquired = false;
            return Fail(-1);
        }
        result = Device->GetDeviceState(kKeyCount, CurrentKeyStates());
    }
    if (result != platform::DI_OK) {
        // The next poll acquires again. The device may still count itself
        // acquired, and acquiring it then answers DI_NOEFFECT, which is no
        // success: it is given up first, or it would never be read again.
        Device->Unacquire();
        Acquired = false;
        return Fail(1);
    }
    return 0;
}

bool CKeyInput::IsKeyDown(std::int32_t key) { return IsKeyCode(key) && (CurrentKeyStates()[key] & 0x80) != 0; }

bool CKeyInput::IsKeyPressed(std::int32_t key) {
    return IsKeyCode(key) && (CurrentKeyStates()[key] & 0x80) != 0 && (PreviousKeyStates()[key] & 0x80) == 0;
}

platform::LRESULT CKeyInput::WndProc(platform::HWND, platform::UINT, platform::WPARAM, platform::LPARAM) {
    return 0;
}

}  // namespace tobikumoGameSDK3rd
