#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "app/test_window_app.h"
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

using WindowApp = app_test::TestWindowApp;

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
