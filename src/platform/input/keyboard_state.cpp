/*
 * Keeps one process-wide 256-byte key table behind a mutex. Writers set or clear one key's byte,
 * and readers copy the whole table under the same lock, so a read never sees a reset half done.
 */
#include "platform/input/keyboard_state.h"

#include <array>
#include <cstring>
#include <mutex>

namespace platform {
namespace {

struct KeyboardState {
    std::mutex lock;
    std::array<BYTE, 256> keys{};
};

KeyboardState& State() {
    static KeyboardState state;
    return state;
}

}  // namespace

void SetKeyboardKey(BYTE scanCode, bool down) {
    KeyboardState& state = State();
    std::lock_guard guard(state.lock);
    // Any BYTE scan code indexes one of the 256 entries.
    state.keys[scanCode] = down ? 0x80 : 0;
}

void ReleaseAllKeyboardKeys() {
    KeyboardState& state = State();
    std::lock_guard guard(state.lock);
    state.keys.fill(0);
}

void ReadKeyboardState(BYTE out[256]) {
    KeyboardState& state = State();
    std::lock_guard guard(state.lock);
    std::memcpy(out, state.keys.data(), state.keys.size());
}

}  // namespace platform
