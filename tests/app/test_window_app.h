#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "platform/window/window.h"

// The least an application must be for the subsystems that look one up: a
// window on the test's thread and an entry in the application manager for
// that thread. The input, sound and drawing tests share it.
namespace app_test {

class TestWindowApp : public tobikumoGameSDK3rd::CAppBase {
public:
    explicit TestWindowApp(const tobikumoGameSDK3rd::CWindowSettings& settings = {}) {
        EXPECT_EQ(window_->Create(settings, nullptr), 0);
        tobikumoGameSDK3rd::CAppManager::EnsureInstance();
        tobikumoGameSDK3rd::CAppManager::Instance.load()->Add(this);
    }
    ~TestWindowApp() noexcept(false) override {
        tobikumoGameSDK3rd::CAppManager::Instance.load()->Remove(this);
        if (window_->GetHWnd()) platform::DestroyWindow(window_->GetHWnd());
    }

    bool IsThreadValid() override { return true; }
    int Close() override { return 0; }
    tobikumoGameSDK3rd::CWindowBase* GetWindow() override { return window_.get(); }
    platform::HWND GetHWnd() override { return window_->GetHWnd(); }
    int Run() override { return 0; }
    platform::LRESULT ForceClose() override { return 0; }
    tobikumoGameSDK3rd::CTimerCallbackList* GetTimerCallbackList() override { return nullptr; }
    bool IsMainApp() override { return false; }
    void SetMainApp(bool) override {}
    tobikumoGameSDK3rd::CThreadObject* GetThread() override { return nullptr; }
    tobikumoGameSDK3rd::CWindow* Window() { return window_.get(); }

private:
    std::unique_ptr<tobikumoGameSDK3rd::CWindow> window_ = std::make_unique<tobikumoGameSDK3rd::CWindow>();
};

}  // namespace app_test
