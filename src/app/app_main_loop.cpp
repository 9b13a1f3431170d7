/*
 * Ties a main-loop frame to the calling thread's entry in the application manager: construction
 * registers the frame, destruction clears it, and Run looks up that thread's application before
 * MainThread.
 */
#include "app/app_main_loop.h"

#include "app/app_manager.h"
#include "app/timer.h"

namespace tobikumoGameSDK3rd {

CAppMainLoopBase::CAppMainLoopBase() {
    CAppManager::EnsureInstance();
    CAppManager::Instance.load()->SetMyFrame(this);
}

CAppMainLoopBase::~CAppMainLoopBase() noexcept(false) {
    CAppManager::EnsureInstance();
    CAppManager::Instance.load()->ClearFrame(this);
}

int CAppMainLoop::Run() {
    App = CAppManager::Instance.load()->GetMyApp();
    return MainThread();
}

void CAppMainLoop::Wait(platform::DWORD ms) {
    CTimer timer;
    // Polls in 10 ms sleeps, so a wait can overrun `ms` by up to one sleep, and it stops early
    // once the application's thread is no longer valid.
    while (IsThreadValid()) {
        if (timer.Get() >= ms) break;
        GetApp()->GetThread()->Sleep(10);
    }
}

}  // namespace tobikumoGameSDK3rd
