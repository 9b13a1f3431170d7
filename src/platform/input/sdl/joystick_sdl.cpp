#include <SDL.h>

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/input/joystick_backend.h"

namespace platform {
namespace {

// SDL's joysticks, opened as they come. Their state is brought up to date
// whenever the layer asks which are attached (before every read), so a
// joystick reads without a window, without the focus and without the
// window's event pump; SDL's joystick events are switched off, nobody would
// take them off the queue.
class SdlJoysticks final : public JoystickBackend {
public:
    std::vector<std::uint64_t> AttachedJoysticks() override {
        std::lock_guard guard(lock_);
        std::vector<std::uint64_t> keys;
        if (!EnsureStarted()) return keys;
        SDL_JoystickUpdate();
        for (auto it = opened_.begin(); it != opened_.end();) {
            if (SDL_JoystickGetAttached(it->second)) {
                ++it;
            } else {
                SDL_JoystickClose(it->second);
                it = opened_.erase(it);
            }
        }
        const int count = SDL_NumJoysticks();
        for (int index = 0; index < count; ++index) {
            const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
            if (id < 0) continue;
            if (opened_.find(id) == opened_.end()) {
                SDL_Joystick* joystick = SDL_JoystickOpen(index);
                if (joystick == nullptr) continue;
                opened_[id] = joystick;
            }
            keys.push_back(static_cast<std::uint64_t>(id));
        }
        return keys;
    }

    bool DescribeJoystick(std::uint64_t key, JoystickDescription* description) override {
        std::lock_guard guard(lock_);
        SDL_Joystick* joystick = Find(key);
        if (joystick == nullptr) return false;
        const char* name = SDL_JoystickName(joystick);
        description->name = name != nullptr ? name : "";
        description->vendor = SDL_JoystickGetVendor(joystick);
        description->product = SDL_JoystickGetProduct(joystick);
        description->axes = std::clamp(SDL_JoystickNumAxes(joystick), 2, 6);
        description->buttons = std::clamp(SDL_JoystickNumButtons(joystick), 0, 32);
        description->hasPov = SDL_JoystickNumHats(joystick) > 0;
        return true;
    }

    bool ReadJoystick(std::uint64_t key, JoystickReading* reading) override {
        std::lock_guard guard(lock_);
        SDL_Joystick* joystick = Find(key);
        if (joystick == nullptr) return false;
        const int axes = std::min(SDL_JoystickNumAxes(joystick), 6);
        // SDL's -32768..32767 becomes 0..65535.
        for (int axis = 0; axis < axes; ++axis) {
            reading->axes[axis] = static_cast<DWORD>(SDL_JoystickGetAxis(joystick, axis) + 32768);
        }
        const int buttons = std::min(SDL_JoystickNumButtons(joystick), 32);
        reading->buttons = 0;
        for (int button = 0; button < buttons; ++button) {
            if (SDL_JoystickGetButton(joystick, button)) reading->buttons |= DWORD{1} << button;
        }
        reading->pov = SDL_JoystickNumHats(joystick) > 0 ? Pov(SDL_JoystickGetHat(joystick, 0)) : 0xFFFF;
        return true;
    }

private:
    bool EnsureStarted() {
        if (started_) return true;
        // Without it SDL drops a joystick's changes while no window of ours
        // has the keyboard focus.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return false;
        SDL_JoystickEventState(SDL_IGNORE);
        started_ = true;
        return true;
    }

    SDL_Joystick* Find(std::uint64_t key) {
        auto it = opened_.find(static_cast<SDL_JoystickID>(key));
        return it == opened_.end() || !SDL_JoystickGetAttached(it->second) ? nullptr : it->second;
    }

    // Hundredths of a degree clockwise from up.
    static DWORD Pov(Uint8 hat) {
        switch (hat) {
            case SDL_HAT_UP: return 0;
            case SDL_HAT_RIGHTUP: return 4500;
            case SDL_HAT_RIGHT: return 9000;
            case SDL_HAT_RIGHTDOWN: return 13500;
            case SDL_HAT_DOWN: return 18000;
            case SDL_HAT_LEFTDOWN: return 22500;
            case SDL_HAT_LEFT: return 27000;
            case SDL_HAT_LEFTUP: return 31500;
            default: return 0xFFFF;
        }
    }

    std::mutex lock_;
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_Joystick*> opened_;
};

}  // namespace

JoystickBackend& SdlJoystickBackend() {
    static SdlJoysticks* instance = new SdlJoysticks;  // read by threads that may outlive statics
    return *instance;
}

}  // namespace platform
