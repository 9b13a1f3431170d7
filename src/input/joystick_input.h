#pragma once

#include <cstdint>

#include "foundation/ktl/counted_ptr.h"
#include "input/key_state_base.h"

// A joystick as a key-state device. Key codes: 0 up, 1 down, 2 left,
// 3 right, 4 + i button i; an entry is 1 while pushed or held.
namespace tobikumoGameSDK3rd {

class CJoystickDevice : public CKeyStateBase {
public:
    // 0 selected; other codes are the device's own.
    virtual std::int32_t SelectJoystick(std::int32_t id) = 0;
    virtual std::int32_t SetButtonCount(std::int32_t count) = 0;
    virtual std::int32_t GetButtonCount() = 0;
    virtual bool IsReady() = 0;
};

// Every key up, always ready; stands in until a joystick is selected.
class CNullJoystickDevice : public CJoystickDevice {
public:
    std::int32_t Poll() override { return 0; }
    bool IsKeyDown(std::int32_t) override { return false; }
    bool IsKeyPressed(std::int32_t) override { return false; }
    std::int32_t SelectJoystick(std::int32_t) override { return 0; }
    std::int32_t SetButtonCount(std::int32_t) override { return 0; }
    std::int32_t GetButtonCount() override { return 0; }
    bool IsReady() override { return true; }
};

// Holds one joystick device and forwards every query to it. Its own key
// buffers are never read; ClearKeyStates clears only them.
class CJoystickInput : public CKeyStateBase {
public:
    CJoystickInput();
    ~CJoystickInput() noexcept(false) override;

    // A new null device replaces (and so deletes) the current one.
    void UseNullDevice();
    // id below 0: the null device, 1. Otherwise a new winmm joystick
    // replaces the device, selected (0) or, failing that, left in place
    // not ready (1).
    std::int32_t SelectJoystick(std::int32_t id);

    std::int32_t Poll() override;
    bool IsKeyDown(std::int32_t key) override;
    bool IsKeyPressed(std::int32_t key) override;
    std::uint8_t* GetKeyStates() override;
    std::int32_t SetButtonCount(std::int32_t count);
    std::int32_t GetButtonCount();
    bool IsReady();
    KTL::counted_ptr<CJoystickDevice> GetDevice() { return Device; }

private:
    KTL::counted_ptr<CJoystickDevice> Device;
};

}  // namespace tobikumoGameSDK3rd
