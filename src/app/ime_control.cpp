/*
 * Holds the input-method on/off state of the calling thread's window. The single instance is
 * created lazily under its own singleton lock, and its destruction is registered once for program
 * exit. Enable and Disable go through Switch, which records the wanted state and calls
 * WINNLSEnableIME on the window that CThreadValue holds for the calling thread.
 */
#include "app/ime_control.h"

#include "foundation/thread/singleton_lock.h"
#include "foundation/thread/thread_value.h"
#include "platform/window/window.h"

namespace tobikumoGameSDK3rd {

std::atomic<CImeControl*> CImeControl::Instance{nullptr};

namespace {

std::atomic<bool> g_destroyerRegistered{false};

void Switch(int& state, int wanted, platform::BOOL enable) {
    // A call that repeats the recorded state does nothing, so switching in every frame does not
    // call the system each time.
    if (state == wanted) return;
    // The state is recorded even with no window stored, so a later call with the same state will
    // not reach a window that appears afterwards.
    state = wanted;
    platform::HWND window = CThreadValue::GetInstance()->Get();
    if (window != nullptr) platform::WINNLSEnableIME(window, enable);
}

}  // namespace

void CImeControl::EnsureInstance() {
    singleton_detail::ensure(Instance, SingletonLockId::ImeControl, [] {
        auto* control = new CImeControl;
        // The shared flag makes the exit destroyer be registered only once, however often the
        // instance is made.
        singleton_detail::at_exit_once(g_destroyerRegistered, DestroyAtExit);
        return control;
    });
}

void CImeControl::DestroyAtExit() { singleton_detail::destroy(Instance, SingletonLockId::ImeControl); }

void CImeControl::Enable() { Switch(State, 1, platform::TRUE); }

void CImeControl::Disable() { Switch(State, 2, platform::FALSE); }

}  // namespace tobikumoGameSDK3rd
