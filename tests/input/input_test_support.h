#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/module/headless/module_fake_library.h"
#include "platform/input/headless/input_headless.h"
#include "platform/window/window.h"

// What the input tests share: the headless backend with no keys down, no
// joystick, no faults, and an application with a visible (so active) window
// on the test's thread, which the keyboard finds through CAppManager.
namespace input_test {

using namespace tobikumoGameSDK3rd;

class WindowApp : public CAppBase {
public:
    WindowApp() {
        CWindowSettings settings;
        EXPECT_EQ(window_->Create(settings, nullptr), 0);
        CAppManager::EnsureInstance();
        CAppManager::Instance.load()->Add(this);
    }
    ~WindowApp() noexcept(false) override {
        CAppManager::Instance.load()->Remove(this);
        if (window_->GetHWnd()) platform::DestroyWindow(window_->GetHWnd());
    }

    bool IsThreadValid() override { return true; }
    int Close() override { return 0; }
    CWindowBase* GetWindow() override { return window_.get(); }
    platform::HWND GetHWnd() override { return window_->GetHWnd(); }
    int Run() override { return 0; }
    platform::LRESULT ForceClose() override { return 0; }
    CTimerCallbackList* GetTimerCallbackList() override { return nullptr; }
    bool IsMainApp() override { return false; }
    void SetMainApp(bool) override {}
    CThreadObject* GetThread() override { return nullptr; }
    CWindow* Window() { return window_.get(); }

private:
    std::unique_ptr<CWindow> window_ = std::make_unique<CWindow>();
};

class HeadlessInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::ClearFaults();
        platform::ClearRecordedCalls();
        platform::headless::ResetFileSystem();  // the current directory is C:\game
        platform::headless::ReleaseAllKeys();
        platform::headless::ResetJoysticks();
        platform::headless::ResetFakeModules();
    }
    void TearDown() override {
        platform::ClearFaults();
        platform::headless::ReleaseAllKeys();
        platform::headless::ResetJoysticks();
        platform::headless::ResetFakeModules();
    }
};

}  // namespace input_test
