#pragma once

#include <cstdint>

#include "app/window.h"
#include "input/direct_input.h"
#include "input/key_state_base.h"

// The keyboard as a key-state device: each poll copies DirectInput's
// 256-byte keyboard state (indexed by DIK scan code, bit 7 while a key is
// down) into the current buffer. A keyboard whose set-up failed reports
// every key up; after every failed poll every key reads up, so a key held
// through the failure is pressed anew at the next good poll.
namespace tobikumoGameSDK3rd {

// Status: CDirectInput's 0 to 5, then 6 CreateDevice, 7 SetDataFormat,
// 8 SetCooperativeLevel failed. 0 to 2 are usable.
class CKeyInput : public CKeyStateBase, public CWindowHookBase {
public:
    // Foreground (background false) reads only while the calling thread's
    // application window is active; background reads always.
    explicit CKeyInput(bool background);
    ~CKeyInput() noexcept(false) override;

    // 0 read; 1 unusable, or acquiring or reading failed; -1 input lost and
    // not acquired again.
    std::int32_t Poll() override;
    // Bit 7 of the byte.
    bool IsKeyDown(std::int32_t key) override;
    bool IsKeyPressed(std::int32_t key) override;

    // Joins the window's hooks but answers no message.
    platform::LRESULT WndProc(platform::HWND hwnd, platform::UINT msg, platform::WPARAM wParam,
                              platform::LPARAM lParam) override;

    std::int32_t GetStatus() const { return Status; }

private:
    bool IsUsable() const { return Status < 3; }
    std::int32_t Fail(std::int32_t result);

    CDirectInput DirectInput;
    platform::IDirectInputDeviceA* Device = nullptr;
    std::int32_t Status = 0;
    bool Acquired = false;
};

}  // namespace tobikumoGameSDK3rd
