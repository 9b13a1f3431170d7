#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "app/test_window_app.h"
#include "draw/fast_draw.h"
#include "draw/plane_factory.h"
#include "file/file_path.h"
#include "platform/backend.h"
#include "platform/display/display_desktop.h"
#include "platform/fault_injection.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/kernel/headless/virtual_clock.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/window.h"
#include "surface/surface_info.h"

// What the drawing tests share: an application with a window on the test's
// thread (the screen finds it through CAppManager), image files built in
// memory, and pixel helpers.
namespace draw_test {

using namespace tobikumoGameSDK3rd;

// The least an application must be for the screen: a window and an entry in
// the application manager for the calling thread.
class WindowApp : public app_test::TestWindowApp {
public:
    explicit WindowApp(platform::POINT clientOrigin = {300, 200}, int width = 640, int height = 480)
        : TestWindowApp(Settings(width, height)) {
        PlaceClient(clientOrigin);
    }
    void PlaceClient(platform::POINT origin) {
        platform::POINT client{0, 0};
        platform::ClientToScreen(GetHWnd(), &client);
        platform::RECT outer;
        platform::GetWindowRect(GetHWnd(), &outer);
        Window()->SetPos(origin.x - (client.x - outer.left), origin.y - (client.y - outer.top));
    }

private:
    static CWindowSettings Settings(int width, int height) {
        CWindowSettings settings;
        settings.Width = width;
        settings.Height = height;
        return settings;
    }
};

// Headless backend, in-memory files under C:\game\, a 1024 x 768 XRGB8888
// desktop, virtual time, no faults.
class HeadlessDrawTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SelectBackend(platform::BackendKind::Headless);
        platform::headless::ResetFileSystem();
        platform::headless::ResetDesktop();
        platform::ClearFaults();
        SetBaseDirectory("C:\\game\\");
        platform::SetDesktop(1024, 768, platform::kLayoutXrgb32);
        previousClock_ = platform::SetClock(&clock_);
        CWindow::FullScreenFlag = false;
    }
    void TearDown() override {
        platform::ClearFaults();
        platform::SetClock(previousClock_);
        CWindow::FullScreenFlag = false;
    }
    platform::VirtualClock clock_;
    platform::Clock* previousClock_ = nullptr;
};

// The headless set-up plus an application window and, once OpenScreen is
// called, the thread's screen in windowed mode at the window's size.
class HeadlessScreenTest : public HeadlessDrawTest {
protected:
    void SetUp() override {
        HeadlessDrawTest::SetUp();
        app_ = std::make_unique<WindowApp>(platform::POINT{300, 200});
    }
    void TearDown() override {
        owner_.reset();
        app_.reset();
        HeadlessDrawTest::TearDown();
    }
    CFastDraw* OpenScreen() {
        owner_ = std::make_unique<CFastDrawOwner>();
        (*owner_)->SetDisplay(false, 0, 0, 0);
        return owner_->Get();
    }
    std::unique_ptr<WindowApp> app_;
    std::unique_ptr<CFastDrawOwner> owner_;
};

inline void Put16(std::vector<std::uint8_t>& v, std::uint32_t x) {
    v.push_back(static_cast<std::uint8_t>(x));
    v.push_back(static_cast<std::uint8_t>(x >> 8));
}
inline void Put32(std::vector<std::uint8_t>& v, std::uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back(static_cast<std::uint8_t>(x >> (8 * i)));
}

// A BMP file: headers, colour table, then the rows exactly as given.
inline std::vector<std::uint8_t> MakeBmp(std::int32_t width, std::int32_t height, int bitCount,
                                         const std::vector<std::uint8_t>& rows, std::uint32_t compression = 0,
                                         const std::vector<std::uint32_t>& colors = {}) {
    std::vector<std::uint8_t> f = {'B', 'M'};
    const std::uint32_t offset = 54 + static_cast<std::uint32_t>(colors.size()) * 4;
    Put32(f, offset + static_cast<std::uint32_t>(rows.size()));
    Put32(f, 0);
    Put32(f, offset);
    Put32(f, 40);
    Put32(f, static_cast<std::uint32_t>(width));
    Put32(f, static_cast<std::uint32_t>(height));
    Put16(f, 1);
    Put16(f, static_cast<std::uint32_t>(bitCount));
    Put32(f, compression);
    Put32(f, compression ? static_cast<std::uint32_t>(rows.size()) : 0);
    Put32(f, 3780);
    Put32(f, 3780);
    Put32(f, static_cast<std::uint32_t>(colors.size()));
    Put32(f, 0);
    for (std::uint32_t c : colors) Put32(f, c);  // 0x00RRGGBB is B, G, R, 0 in memory
    f.insert(f.end(), rows.begin(), rows.end());
    return f;
}

// A tbg file of ARGB8888 pixels (B, G, R, A bytes), plain.
inline std::vector<std::uint8_t> MakeTbg(std::int32_t width, std::int32_t height,
                                         const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> f = {'t', 'b', 'g', 0};
    Put32(f, static_cast<std::uint32_t>(width));
    Put32(f, static_cast<std::uint32_t>(height));
    Put32(f, 0);
    Put32(f, static_cast<std::uint32_t>(pixels.size()));
    Put32(f, static_cast<std::uint32_t>(pixels.size()));
    f.insert(f.end(), pixels.begin(), pixels.end());
    return f;
}

// The 0x00RRGGBB (alpha formats: 0xAARRGGBB) value of a descriptor's pixel.
inline platform::DWORD PixelOf(CSurfaceInfo* s, int x, int y) {
    platform::DWORD c = 0xDEADBEEF;
    s->GetPixel(x, y, &c);
    return c;
}

}  // namespace draw_test
