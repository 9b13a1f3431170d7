/*
 * A single process-wide HeadlessJoysticks serves two roles: it is the JoystickBackend that the
 * joystick functions read, and it is the store that the headless:: scripting calls change. Its
 * mutex covers every read and change. The map is keyed by handle, so AttachedJoysticks lists
 * handles in ascending order. The keyboard calls forward straight to the shared keyboard state.
 */
#include "platform/input/headless/input_headless.h"

#include <map>
#include <mutex>

#include "platform/input/joystick.h"
#include "platform/input/keyboard_state.h"

namespace platform {
namespace {

struct VirtualJoystick {
    JoystickDescription description;
    JoystickReading reading;
};

class HeadlessJoysticks final : public JoystickBackend {
public:
    std::vector<std::uint64_t> AttachedJoysticks() override {
        std::lock_guard guard(lock_);
        std::vector<std::uint64_t> keys;
        for (const auto& [handle, joystick] : joysticks_) keys.push_back(handle);
        return keys;
    }

    bool DescribeJoystick(std::uint64_t key, JoystickDescription* description) override {
        std::lock_guard guard(lock_);
        // The 64-bit key is narrowed to the map's 32-bit handle before lookup.
        auto it = joysticks_.find(static_cast<std::uint32_t>(key));
        if (it == joysticks_.end()) return false;
        *description = it->second.description;
        return true;
    }

    bool ReadJoystick(std::uint64_t key, JoystickReading* reading) override {
        std::lock_guard guard(lock_);
        auto it = joysticks_.find(static_cast<std::uint32_t>(key));
        if (it == joysticks_.end()) return false;
        *reading = it->second.reading;
        return true;
    }

    // Handles come from a counter that neither Detach nor Reset lowers. Each axis starts at the
    // midpoint of its range; for example, min 0 and max 65535 gives 32767. Buttons and the POV
    // keep the JoystickReading defaults.
    std::uint32_t Attach(const JoystickDescription& description) {
        std::lock_guard guard(lock_);
        const std::uint32_t handle = ++lastHandle_;
        VirtualJoystick& joystick = joysticks_[handle];
        joystick.description = description;
        for (int axis = 0; axis < 6; ++axis) {
            joystick.reading.axes[axis] = (description.axisMin[axis] + description.axisMax[axis]) / 2;
        }
        return handle;
    }

    bool Detach(std::uint32_t handle) {
        std::lock_guard guard(lock_);
        return joysticks_.erase(handle) == 1;
    }

    // The change runs under the lock and only for an attached handle, so an unknown handle is
    // silently ignored.
    template <class Change>
    void Update(std::uint32_t handle, Change change) {
        std::lock_guard guard(lock_);
        auto it = joysticks_.find(handle);
        if (it != joysticks_.end()) change(it->second.reading);
    }

    void Reset() {
        std::lock_guard guard(lock_);
        joysticks_.clear();
    }

private:
    std::mutex lock_;
    std::uint32_t lastHandle_ = 0;
    std::map<std::uint32_t, VirtualJoystick> joysticks_;
};

HeadlessJoysticks& joysticks() {
    static HeadlessJoysticks* instance = new HeadlessJoysticks;  // read by threads that may outlive statics
    return *instance;
}

}  // namespace

JoystickBackend& HeadlessJoystickBackend() { return joysticks(); }

namespace headless {

void PressKey(BYTE scanCode) { SetKeyboardKey(scanCode, true); }
void ReleaseKey(BYTE scanCode) { SetKeyboardKey(scanCode, false); }
void ReleaseAllKeys() { ReleaseAllKeyboardKeys(); }

std::uint32_t AttachJoystick(const JoystickDescription& description) { return joysticks().Attach(description); }
bool DetachJoystick(std::uint32_t handle) { return joysticks().Detach(handle); }

void SetJoystickAxis(std::uint32_t handle, int axis, DWORD value) {
    if (axis < 0 || axis >= 6) return;
    joysticks().Update(handle, [&](JoystickReading& reading) { reading.axes[axis] = value; });
}

// Buttons outside 0 to 31 are ignored. Button i maps to bit i, so button 2 is 0x4.
void SetJoystickButton(std::uint32_t handle, int button, bool down) {
    if (button < 0 || button >= 32) return;
    const DWORD bit = DWORD{1} << button;
    joysticks().Update(handle, [&](JoystickReading& reading) {
        reading.buttons = down ? (reading.buttons | bit) : (reading.buttons & ~bit);
    });
}

void SetJoystickPov(std::uint32_t handle, DWORD pov) {
    joysticks().Update(handle, [&](JoystickReading& reading) { reading.pov = pov; });
}

void ResetJoysticks() {
    joysticks().Reset();
}

}  // namespace headless
}  // namespace platform
