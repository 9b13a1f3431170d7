#pragma once

#include <cstdint>

// Every input device: polled once per frame, it then answers for each of
// 256 key codes whether the key is down and whether it went down since the
// poll before. Two buffers hold the latest read and the one before it; a
// poll swaps them and fills the new current one. What a nonzero entry holds
// is the device's own (0x80 for a keyboard key, 1 for a joystick, 0xFF for a
// virtual key).
namespace tobikumoGameSDK3rd {

class CKeyStateBase {
public:
    static constexpr int kKeyCount = 256;

    CKeyStateBase();
    CKeyStateBase(const CKeyStateBase&) = delete;
    CKeyStateBase& operator=(const CKeyStateBase&) = delete;

    // 0 when the device was read; otherwise a code of the device's own.
    virtual std::int32_t Poll() = 0;
    // A key code outside 0 to 255 is never down.
    virtual bool IsKeyDown(std::int32_t key);
    // Down now and up at the poll before.
    virtual bool IsKeyPressed(std::int32_t key);
    // The current buffer's 256 bytes, valid until the next poll.
    virtual std::uint8_t* GetKeyStates();
    virtual ~CKeyStateBase() noexcept(false) = default;
    // Zeroes both buffers; the current index stays.
    virtual void ClearKeyStates();

protected:
    static bool IsKeyCode(std::int32_t key) { return key >= 0 && key < kKeyCount; }
    void FlipKeyStates() { CurrentIndex ^= 1; }
    std::uint8_t* CurrentKeyStates() { return KeyStates[CurrentIndex]; }
    std::uint8_t* PreviousKeyStates() { return KeyStates[CurrentIndex ^ 1]; }

    std::int32_t CurrentIndex = 0;
    std::uint8_t KeyStates[2][kKeyCount];
};

}  // namespace tobikumoGameSDK3rd
