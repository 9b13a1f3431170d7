#pragma once

#include "app/threaded_app.h"
#include "platform/win_types.h"

// The frame of an application's main body, built on the application
// thread's stack: it registers itself as the thread's frame, finds the
// thread's application and runs the derived class's loop, which goes on
// while IsThreadValid answers true.
namespace tobikumoGameSDK3rd {

class CAppMainLoopBase {
public:
    CAppMainLoopBase();
    virtual int Run() = 0;
    virtual void Wait(platform::DWORD ms) = 0;
    virtual int Close() = 0;
    virtual CAppBase* GetApp() = 0;
    virtual bool IsThreadValid() = 0;
    virtual int MainThread() = 0;
    virtual bool IsMainApp() = 0;
    virtual void SetMainApp(bool mainApp) = 0;
    virtual ~CAppMainLoopBase() noexcept(false);
};

class CAppMainLoop : public CAppMainLoopBase {
public:
    int Run() override;
    // Keeps pumping for `ms` milliseconds, or until the application closes.
    void Wait(platform::DWORD ms) override;
    int Close() override { return GetApp()->Close(); }
    CAppBase* GetApp() override { return App; }
    bool IsThreadValid() override { return GetApp()->IsThreadValid(); }
    int MainThread() override = 0;
    bool IsMainApp() override { return GetApp()->IsMainApp(); }
    void SetMainApp(bool mainApp) override { GetApp()->SetMainApp(mainApp); }

    CAppBase* App = nullptr;
};

}  // namespace tobikumoGameSDK3rd
