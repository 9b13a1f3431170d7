#pragma once

#include <functional>

#include "app/threaded_app.h"
#include "platform/win_types.h"

namespace tobikumoGameSDK3rd {

// The game's application: its window options, and a main body that builds
// the game's frame on the application thread's stack and runs it.
class CGameApp : public CThreadedApp {
public:
    ~CGameApp() noexcept(false) override;

    int MainThread() override;
    // "Teskar 4", class "SKELETON", 512 x 352, centred.
    int GetWindowOptions(CWindowSettings& settings) override;
    // Refuses to go on when no display shows the window: without one the
    // game would run unseen until killed.
    int OnCreate() override;
};

// The process entry: the start-up object, the single-instance check (a
// second copy raises the running window and ends), the application thread,
// and the wait for it. 0, or 1 when no display could show the window.
int WinMain(platform::HINSTANCE instance, platform::HINSTANCE prevInstance, char* commandLine, int showCommand);

// WinMain's body with the maker of the application object given, so that a
// test can run the game's start and end around a scripted copy. The maker
// is called only by the first copy; the thread registry owns what it makes.
int RunGameApp(const std::function<CGameApp*()>& createApp, platform::HINSTANCE instance,
               platform::HINSTANCE prevInstance, char* commandLine, int showCommand);

}  // namespace tobikumoGameSDK3rd
