// Platform failures the application classes must not read as success.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/app_startup.h"
#include "app/window.h"
#include "platform/backend.h"
#include "platform/fault_injection.h"
#include "platform/process/headless/process_headless.h"
#include "platform/process/process_snapshot.h"
#include "platform/window/headless/window_headless.h"

namespace tobikumoGameSDK3rd {
namespace {

class AppPlatformFailure : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetDesktop();
        CWindow::FullScreenFlag = false;
    }
    void TearDown() override {
        platform::headless::SetOtherProcesses({});
        platform::headless::ResetDesktop();
        platform::ClearFaults();
    }
};

TEST_F(AppPlatformFailure, AFailedWindowEnumerationFindsNothing) {
    platform::headless::SetOtherProcesses({{200, 1, "puzzle.exe"}});
    platform::headless::SetForeignWindows({{12, 200}});
    CPrevInstanceFinder finder;
    finder.CreateToolhelp32Snapshot = &platform::CreateToolhelp32Snapshot;
    finder.Process32First = &platform::Process32First;
    finder.Process32Next = &platform::Process32Next;
    finder.ExeName = "puzzle.exe";
    platform::InjectFault("EnumWindows");
    EXPECT_EQ(finder.SearchWindows(), 1);
    EXPECT_TRUE(platform::headless::ForeignWindowCalls().empty());
    EXPECT_EQ(finder.SearchWindows(), 0) << "found once the enumeration works";
}

// A window whose object pointer was not stored would never reach its
// hooks: it is not made.
TEST_F(AppPlatformFailure, AWindowThatCannotKeepItsObjectIsNotMade) {
    struct Case {
        const char* call;
        int count;
    } cases[] = {{"SetWindowLongA", 1}, {"GetWindowLongA", -1}};
    for (const Case& c : cases) {
        CWindowSettings settings;
        auto window = std::make_unique<CWindow>();
        platform::InjectFault(c.call, c.count);
        EXPECT_EQ(window->Create(settings, nullptr), 1) << c.call;
        EXPECT_EQ(window->GetHWnd(), nullptr) << c.call;
        platform::ClearFaults();
        ASSERT_EQ(window->Create(settings, nullptr), 0) << c.call;
        platform::DestroyWindow(window->GetHWnd());
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
