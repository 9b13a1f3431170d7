/*
 * Tests the thread's screen (CFastDraw) and its planes (CFastPlane) on the headless backend. It
 * covers the formats chosen for each desktop layout, Present's copy to the window's client area,
 * full-screen switching and its fallback, restoring lost surfaces, image loading, painting through
 * a device context and the per-thread plane factory. Every test opens the screen through
 * HeadlessScreenTest::OpenScreen, and planes made afterwards are counted by GetPlaneCount and
 * restored or remade when surfaces are lost or the format changes. Loops over desktops reset
 * owner_ after each pass, because destroying a screen clears the thread's screen and factory.
 */
#include "draw/fast_draw.h"

#include <algorithm>

#include "app/app_test_support.h"
#include "draw/plane_factory.h"
#include "draw_test_support.h"
#include "foundation/sjis_messages.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/message_queue.h"

namespace tobikumoGameSDK3rd {
namespace {

using draw_test::PixelOf;
using testing_support::LogCapture;

// Exact whole-line match; a substring does not count.
bool Logged(const LogCapture& log, const char* message) {
    for (const std::string& line : log.lines)
        if (line == message) return true;
    return false;
}

// Fills a plane so that the pixel at (x, y) has red x and green y.
void FillCoordinates(CFastPlane* plane) {
    // These ASSERTs leave only this helper, not the calling test, since a gtest fatal assertion
    // returns from the enclosing void function.
    CSurfaceInfo* s = plane->GetSurfaceInfo();
    ASSERT_TRUE(s->IsValid());
    ASSERT_EQ(s->GetType(), SurfaceType::XRGB8888);
    for (int y = 0; y < s->GetHeight(); ++y)
        for (int x = 0; x < s->GetWidth(); ++x) {
            // XRGB8888 stores B, G, R, X in memory, so byte 2 is red and byte 1 green; coordinates
            // above 255 wrap, e.g. x 300 stores red 44.
            platform::BYTE* p = s->GetPixels() + y * s->GetPitch() + x * 4;
            p[0] = 0;
            p[1] = static_cast<platform::BYTE>(y);
            p[2] = static_cast<platform::BYTE>(x);
            p[3] = 0;
        }
}

class ScreenTest : public draw_test::HeadlessScreenTest {};

TEST_F(ScreenTest, DetectsEveryDesktopFormatAndMakesPlanesInIt) {
    struct Desktop {
        const char* name;
        platform::PixelLayout layout;
        SurfaceType display, plane, alphaPlane;
        size_t logLines;
    };
    // PAL8 desktops get RGB555 planes; unknown layouts cannot make memory planes; Error in
    // alphaPlane means the alpha plane's type is not checked.
    const Desktop desktops[] = {
        {"PAL8", platform::kLayoutPal8, SurfaceType::PAL8, SurfaceType::RGB555, SurfaceType::ARGB4555, 0},
        {"RGB565", platform::kLayoutRgb565, SurfaceType::RGB565, SurfaceType::RGB565, SurfaceType::ARGB4565, 0},
        {"RGB555", platform::kLayoutRgb555, SurfaceType::RGB555, SurfaceType::RGB555, SurfaceType::ARGB4555, 0},
        {"RGB888", platform::kLayoutRgb24, SurfaceType::RGB888, SurfaceType::RGB888, SurfaceType::ARGB8888, 0},
        {"BGR888", platform::kLayoutBgr24, SurfaceType::BGR888, SurfaceType::BGR888, SurfaceType::ABGR8888, 0},
        {"XRGB8888", platform::kLayoutXrgb32, SurfaceType::XRGB8888, SurfaceType::XRGB8888, SurfaceType::ARGB8888, 0},
        {"XBGR8888", platform::kLayoutXbgr32, SurfaceType::XBGR8888, SurfaceType::XBGR8888, SurfaceType::ABGR8888, 0},
        {"unknown 16-bit masks", {16, 0x0F00, 0x00F0, 0x000F}, SurfaceType::Unknown, SurfaceType::Unknown,
         SurfaceType::Error, 2},
        {"unknown bit count", {12, 0xF00, 0x0F0, 0x00F}, SurfaceType::Unknown, SurfaceType::Unknown,
         SurfaceType::Error, 2},
    };
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.name);
        platform::SetDesktop(1024, 768, d.layout);
        LogCapture log;
        CFastDraw* screen = OpenScreen();
        EXPECT_EQ(screen->GetPrimary()->GetSurfaceType(), d.display);
        EXPECT_EQ(screen->GetSecondary()->GetSurfaceType(), d.plane);
        // A lower bound: unknown layouts must log at least two lines, known ones are not limited.
        EXPECT_GE(log.lines.size(), d.logLines);
        CFastPlane plane;
        EXPECT_EQ(plane.CreateSurface(8, 8, false), 0);
        EXPECT_EQ(plane.GetSurfaceType(), d.plane);
        // Only on PAL8, where planes are RGB555 and the primary is 8-bit, is an 8 x 8 plane left
        // without a DirectDraw surface.
        EXPECT_EQ(plane.GetDDSurface() != nullptr, d.display != SurfaceType::PAL8) << "fits the primary";
        CFastPlane wide;
        const bool drawable = d.display != SurfaceType::Unknown;
        // 2000 is wider than the 1024 desktop, so the plane needs plain memory, which an Unknown
        // format cannot give, hence 1.
        EXPECT_EQ(wide.CreateSurface(2000, 4, false), drawable ? 0 : 1) << "no memory plane of an unknown format";
        EXPECT_EQ(wide.GetDDSurface(), nullptr) << "wider than the primary: plain memory";
        CFastPlane alpha;
        EXPECT_EQ(alpha.CreateSurface(8, 8, true), 0);
        EXPECT_TRUE(alpha.IsAlpha());
        if (d.alphaPlane != SurfaceType::Error) {
            EXPECT_EQ(alpha.GetSurfaceType(), d.alphaPlane);
        }
        // Reset before the next OpenScreen: that call would build the new screen before this one
        // is destroyed, and this one's destruction would then clear the thread's screen and
        // factory.
        owner_.reset();
    }
    // With the GetSurfaceDesc fault armed, the new primary's type is Error and the failure is
    // logged.
    platform::InjectFault("IDirectDrawSurface::GetSurfaceDesc", -1);
    LogCapture log;
    EXPECT_EQ(OpenScreen()->GetPrimary()->GetSurfaceType(), SurfaceType::Error);
    EXPECT_TRUE(Logged(log, sjis::kSurfaceManagerGetSurfaceDescFailed));
}

TEST_F(ScreenTest, OddWidthsOnATwentyFourBitDisplayAreAskedOneWider) {
    platform::SetDesktop(1024, 768, platform::kLayoutRgb24);
    OpenScreen();
    CFastPlane plane;
    // On the RGB888 desktop a 7-wide plane gets an 8-wide DirectDraw surface, while GetSize and
    // the descriptor still report 7.
    ASSERT_EQ(plane.CreateSurface(7, 3, false), 0);
    std::int32_t w = 0, h = 0;
    EXPECT_EQ(plane.GetSize(&w, &h), 0);
    EXPECT_EQ(w, 7);
    platform::DDSURFACEDESC desc;
    desc.dwSize = sizeof desc;
    ASSERT_EQ(plane.GetDDSurface()->GetSurfaceDesc(&desc), platform::DD_OK);
    EXPECT_EQ(desc.dwWidth, 8u);
    EXPECT_EQ(plane.GetSurfaceInfo()->GetWidth(), 7);
}

TEST_F(ScreenTest, PresentCopiesTheSecondaryToTheClientOrigin) {
    CFastDraw* screen = OpenScreen();
    FillCoordinates(screen->GetSecondary());
    RECT part{10, 20, 110, 120};
    ASSERT_EQ(screen->Present(&part, true), platform::DD_OK);
    // (10, 20)-(110, 120) of the secondary lands on (310, 220)-(410, 320).
    EXPECT_EQ(platform::ReadDesktopColor(310, 220), 0x0A1400u);
    // (409, 319) is the last pixel inside, secondary (109, 119): red 0x6D, green 0x77; the right
    // and bottom edges are exclusive.
    EXPECT_EQ(platform::ReadDesktopColor(409, 319), 0x6D7700u);
    EXPECT_EQ(platform::ReadDesktopColor(410, 320), 0u);
    EXPECT_EQ(platform::ReadDesktopColor(309, 219), 0u);
    ASSERT_EQ(screen->Present(nullptr, true), platform::DD_OK);
    // The client origin is (300, 200): desktop (300, 200) shows secondary (0, 0), all zero, and
    // (555, 300) shows (255, 100), red 0xFF, green 0x64.
    EXPECT_EQ(platform::ReadDesktopColor(300, 200), 0u);
    EXPECT_EQ(platform::ReadDesktopColor(300 + 255, 200 + 100), 0xFF6400u);
    EXPECT_EQ(platform::ReadDesktopColor(299, 200), 0u) << "outside the window";
}

TEST_F(ScreenTest, PresentReachesTheDesktopInEveryFormat) {
    struct Desktop {
        const char* name;
        platform::PixelLayout layout;
        platform::DWORD red;  // 0xFF0000 as the format stores it
    };
    // A 640 x 480 client at (300, 200) ends at (939, 679). The 16-bit formats keep five bits of
    // red, so 0xFF reads back as 0xF8.
    const Desktop desktops[] = {
        {"PAL8", platform::kLayoutPal8, 0xFF0000},       {"RGB565", platform::kLayoutRgb565, 0xF80000},
        {"RGB555", platform::kLayoutRgb555, 0xF80000},   {"RGB888", platform::kLayoutRgb24, 0xFF0000},
        {"BGR888", platform::kLayoutBgr24, 0xFF0000},    {"XRGB8888", platform::kLayoutXrgb32, 0xFF0000},
        {"XBGR8888", platform::kLayoutXbgr32, 0xFF0000},
    };
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.name);
        platform::SetDesktop(1024, 768, d.layout);
        CFastDraw* screen = OpenScreen();
        screen->GetSecondary()->SetFillColor(0xFF0000);
        screen->GetSecondary()->Clear(nullptr);
        ASSERT_EQ(screen->Present(nullptr, true), platform::DD_OK);
        EXPECT_EQ(platform::ReadDesktopColor(300, 200), d.red);
        EXPECT_EQ(platform::ReadDesktopColor(939, 679), d.red);
        EXPECT_EQ(platform::ReadDesktopColor(940, 680), 0u);
        owner_.reset();
    }
}

TEST_F(ScreenTest, PresentSkipsWhileMinimizedAndOnceAfterActivation) {
    CFastDraw* screen = OpenScreen();
    platform::ResetPresentCount();
    // The message loop must run for the window to see the minimize; Present then skips and the
    // present count stays 0.
    platform::ShowWindow(app_->GetHWnd(), platform::SW_MINIMIZE);
    platform::MSG msg;
    while (platform::PeekMessageA(&msg, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessageA(&msg);
    ASSERT_TRUE(app_->Window()->IsMinimized());
    screen->Present(nullptr, true);
    EXPECT_EQ(platform::PresentCount(), 0);
    platform::ShowWindow(app_->GetHWnd(), platform::SW_RESTORE);
    while (platform::PeekMessageA(&msg, nullptr, 0, 0, platform::PM_REMOVE)) platform::DispatchMessageA(&msg);

    // After WM_ACTIVATEAPP with wParam 1, the first Present only restores and the second reaches
    // the screen.
    screen->WndProc(app_->GetHWnd(), platform::WM_ACTIVATEAPP, 1, 0);
    screen->Present(nullptr, true);
    EXPECT_EQ(platform::PresentCount(), 0) << "the activation's frame only restores";
    screen->Present(nullptr, true);
    EXPECT_EQ(platform::PresentCount(), 1);
}

TEST_F(ScreenTest, EightBitDisplayPresentsThroughTheIntermediatePlane) {
    platform::SetDesktop(1024, 768, platform::kLayoutPal8);
    CFastDraw* screen = OpenScreen();
    CFastPlane* secondary = screen->GetSecondary();
    // On an 8-bit desktop the secondary is an RGB555 plane, and Present with false goes through
    // the intermediate plane to the palette.
    ASSERT_EQ(secondary->GetSurfaceType(), SurfaceType::RGB555);
    ASSERT_NE(secondary->BeginPaint(), nullptr) << "an RGB555 DIB section";
    secondary->SetFillColor(0xFF0000);
    secondary->Clear(nullptr);
    ASSERT_EQ(screen->Present(nullptr, false), platform::DD_OK);
    EXPECT_EQ(platform::ReadDesktopColor(300, 200), 0xFF0000u) << "the system palette's red";
    EXPECT_EQ(platform::ReadDesktopColor(939, 679), 0xFF0000u);
}

TEST_F(ScreenTest, FullScreenFailureFallsBackToWindowed) {
    CFastDraw* screen = OpenScreen();
    platform::InjectFault("IDirectDraw::SetDisplayMode", -1);
    LogCapture log;
    // SetDisplay still returns 0 after a refused mode switch: it logs, stays windowed, and the
    // primary keeps the desktop's XRGB8888 with a DirectDraw-backed secondary.
    EXPECT_EQ(screen->SetDisplay(true, 640, 480, 16), 0);
    EXPECT_FALSE(screen->IsFullScreen());
    EXPECT_TRUE(Logged(log, sjis::kFastDrawSetDisplayModeFailed));
    EXPECT_EQ(screen->GetPrimary()->GetSurfaceType(), SurfaceType::XRGB8888);
    EXPECT_NE(screen->GetSecondary()->GetDDSurface(), nullptr);
    platform::ClearFaults();

    // With the fault cleared the same request succeeds, and primary and secondary both take
    // RGB565.
    ASSERT_EQ(screen->SetDisplay(true, 640, 480, 16), 0);
    EXPECT_TRUE(screen->IsFullScreen());
    EXPECT_EQ(screen->GetPrimary()->GetSurfaceType(), SurfaceType::RGB565);
    EXPECT_EQ(screen->GetSecondary()->GetSurfaceType(), SurfaceType::RGB565);
}

TEST_F(ScreenTest, FullScreenKeepsTheMenuBarWhileTheCursorIsOnIt) {
    CFastDraw* screen = OpenScreen();
    ASSERT_EQ(screen->SetDisplay(true, 640, 480, 32), 0);
    ASSERT_TRUE(screen->IsFullScreen());
    const platform::HWND hwnd = app_->GetHWnd();
    ASSERT_EQ(platform::GetActiveWindow(), hwnd);
    const int menuHeight = screen->GetMenuHeight();
    ASSERT_GT(menuHeight, 0);
    // The address of a static object serves as a non-null menu handle.
    static char menuObject;
    const platform::HMENU menu = reinterpret_cast<platform::HMENU>(&menuObject);
    // The cases that keep the bar come first, while the new mode's desktop is still black.
    struct Case {
        bool hasMenu;
        int cursorY;
        bool keepsBar;
    };
    // The bar is kept only with a menu set and the cursor's y between 0 and menuHeight - 1.
    const Case cases[] = {
        {true, 0, true},
        {true, menuHeight - 1, true},
        {true, menuHeight, false},
        {false, 0, false},
    };
    for (const Case& c : cases) {
        platform::SetMenu(hwnd, c.hasMenu ? menu : nullptr);
        platform::headless::SetCursorPosition({100, c.cursorY});
        FillCoordinates(screen->GetSecondary());
        // Cleared just before Present, so a DrawMenuBar found afterwards came from this frame.
        platform::ClearRecordedCalls();
        ASSERT_EQ(screen->Present(nullptr, true), platform::DD_OK);
        const auto calls = platform::RecordedCalls();
        const bool drewBar = std::find(calls.begin(), calls.end(), "DrawMenuBar") != calls.end();
        EXPECT_EQ(drewBar, c.keepsBar) << "menu " << c.hasMenu << " cursor y " << c.cursorY;
        // (x, y) of the secondary has red x and green y; rows under the bar stay as they were.
        EXPECT_EQ(platform::ReadDesktopColor(5, menuHeight - 1), c.keepsBar ? 0u : 0x050000u + ((menuHeight - 1) << 8))
            << "menu " << c.hasMenu << " cursor y " << c.cursorY;
        // Row menuHeight is below any bar and always shows the secondary: red 5, green menuHeight.
        EXPECT_EQ(platform::ReadDesktopColor(5, menuHeight), 0x050000u + (menuHeight << 8));
    }
    platform::SetMenu(hwnd, nullptr);
    platform::headless::SetCursorPosition({0, 0});
}

TEST_F(ScreenTest, SleepsHalfASecondOnlyWhenTheModeSwitched) {
    CFastDraw* screen = OpenScreen();
    struct Step {
        bool fullScreen;
        std::uint64_t slept;
    };
    // Windowed to windowed sleeps 0; the first full-screen call, the repeated full-screen call and
    // the return to windowed each sleep 500 ms; a second windowed call sleeps 0. The virtual clock
    // advances instead of waiting.
    const Step steps[] = {{false, 0}, {true, 500}, {true, 500}, {false, 500}, {false, 0}};
    for (const Step& s : steps) {
        const std::uint64_t before = clock_.NowMilliseconds();
        ASSERT_EQ(screen->SetDisplay(s.fullScreen, 0, 0, 16), 0);
        EXPECT_EQ(screen->IsFullScreen(), s.fullScreen);
        EXPECT_EQ(clock_.NowMilliseconds() - before, s.slept) << "to full screen " << s.fullScreen;
    }
}

TEST_F(ScreenTest, SecondaryFailureIsReportedByTheDisplayChange) {
    CFastDraw* screen = OpenScreen();
    LogCapture log;
    platform::InjectFault("IDirectDraw::CreateSurface", 1, 1);  // the primary is made, the secondary is not
    // ChangeDisplay returns 2 and logs the plane's, the screen's and the display change's
    // messages.
    EXPECT_EQ(screen->ChangeDisplay(false), 2);
    EXPECT_TRUE(Logged(log, sjis::kFastPlaneCreateSecondaryFailed));
    EXPECT_TRUE(Logged(log, sjis::kFastDrawCreateSecondaryFailed));
    EXPECT_TRUE(Logged(log, sjis::kFastDrawChangeDisplayFailed));
    EXPECT_EQ(screen->ChangeDisplay(false), 0) << "the lock was left: the next change runs";
}

TEST_F(ScreenTest, PlanesAreRemadeFromAFileAndFromAMemoryName) {
    CFastDraw* screen = OpenScreen();
    // Rows are bottom-up, so the second row in the bytes is y 0: (0, 0) is B 0, G 0, R 255, red,
    // and (1, 1) is G 255, green.
    const std::vector<std::uint8_t> bmp =
        draw_test::MakeBmp(2, 2, 24, {255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0});
    platform::headless::PutFile("/game/tile.bmp", bmp);
    CFastPlane fromFile, fromMemory, empty;
    ASSERT_EQ(fromFile.Load("tile.bmp"), 0);
    // The memory name lets the plane be reloaded from the same bytes later, as a file name does.
    ASSERT_EQ(fromMemory.Load(MakeMemoryFileName(bmp.data(), static_cast<platform::DWORD>(bmp.size()))), 0);
    ASSERT_EQ(empty.CreateSurface(4, 4, false), 0);
    ASSERT_NE(empty.GetDDSurface(), nullptr);
    const size_t planes = screen->GetPlaneCount();
    for (CFastPlane* plane : {&fromFile, &fromMemory}) {
        EXPECT_EQ(PixelOf(plane->GetSurfaceInfo(), 0, 0), 0xFF0000u);
        plane->SetFillColor(0x123456);
        plane->Clear(nullptr);
    }
    // A lost primary re-runs the display change; memory planes that still fit
    // keep their pixels, a lost off-screen surface is made again.
    platform::LoseSurfaces();
    // Restoring without a format change keeps fromFile's cleared 0x123456 instead of reloading the
    // file.
    ASSERT_EQ(screen->RestoreIfLost(), 0);
    EXPECT_EQ(PixelOf(fromFile.GetSurfaceInfo(), 0, 0), 0x123456u);
    EXPECT_EQ(empty.GetDDSurface()->IsLost(), platform::DD_OK);
    EXPECT_EQ(screen->GetPrimary()->GetDDSurface()->IsLost(), platform::DD_OK);
    // In another format they no longer fit: both are loaded again, by name.
    ASSERT_EQ(screen->SetDisplay(true, 640, 480, 16), 0);
    for (CFastPlane* plane : {&fromFile, &fromMemory}) {
        EXPECT_EQ(plane->GetSurfaceType(), SurfaceType::RGB565);
        // RGB565 keeps five bits of red, 0xF8, and six of green, 0xFC, and these are the file's
        // colours, not the earlier clear.
        EXPECT_EQ(PixelOf(plane->GetSurfaceInfo(), 0, 0), 0xF80000u);
        EXPECT_EQ(PixelOf(plane->GetSurfaceInfo(), 1, 1), 0x00FC00u);
    }
    EXPECT_EQ(empty.GetSurfaceType(), SurfaceType::RGB565);
    EXPECT_EQ(screen->GetPlaneCount(), planes) << "each plane keeps its one entry";
}

TEST_F(ScreenTest, DisplayChangeCarriesPlanesIntoTheNewFormat) {
    CFastDraw* screen = OpenScreen();
    CFastPlane* secondary = screen->GetSecondary();
    secondary->SetFillColor(0x00FF00);
    secondary->Clear(nullptr);
    CFastPlane empty;
    ASSERT_EQ(empty.CreateSurface(16, 16, false), 0);
    // The switch to 16-bit remakes both the empty plane and the secondary in RGB565; 0x00FF00
    // becomes 0x00FC00 as green keeps six bits.
    ASSERT_EQ(screen->SetDisplay(true, 640, 480, 16), 0);
    EXPECT_EQ(empty.GetSurfaceType(), SurfaceType::RGB565);
    EXPECT_EQ(secondary->GetSurfaceType(), SurfaceType::RGB565);
    EXPECT_EQ(PixelOf(secondary->GetSurfaceInfo(), 5, 5), 0x00FC00u) << "made again, cleared with its fill colour";
}

TEST_F(ScreenTest, ALostPlaneThatKeepsItsContentsIsMadeAgainWithThem) {
    CFastDraw* screen = OpenScreen();
    CFastPlane* secondary = screen->GetSecondary();
    FillCoordinates(secondary);
    secondary->SetFillColor(0x0000FF);  // a re-made plane that lost its pixels would show this
    platform::IDirectDrawSurface* before = secondary->GetDDSurface();
    const size_t planes = screen->GetPlaneCount();
    platform::LoseSurfaces();
    ASSERT_NE(before->IsLost(), platform::DD_OK);
    EXPECT_EQ(secondary->Restore(), 0);
    ASSERT_NE(secondary->GetDDSurface(), nullptr);
    EXPECT_EQ(secondary->GetDDSurface()->IsLost(), platform::DD_OK);
    // Coordinates survive: (37, 21) holds red 0x25 and green 0x15, (200, 100) red 0xC8 and green
    // 0x64.
    EXPECT_EQ(PixelOf(secondary->GetSurfaceInfo(), 37, 21), 0x251500u);
    EXPECT_EQ(PixelOf(secondary->GetSurfaceInfo(), 200, 100), 0xC86400u);
    EXPECT_EQ(screen->GetPlaneCount(), planes) << "one entry, and the temporary copy is gone";
}

// A plane whose restore destroys another plane and makes a new one.
class MeddlingPlane : public CFastPlane {
public:
    std::unique_ptr<CFastPlane>* victim = nullptr;
    std::unique_ptr<CFastPlane> made;
    // Restoring this plane destroys victim and creates a new plane, so the screen's plane list
    // changes during RestoreAllPlanes.
    std::int32_t OnRestore() override {
        victim->reset();
        made = std::make_unique<CFastPlane>();
        made->CreateSurface(4, 4, false);
        return 0;
    }
};

TEST_F(ScreenTest, RestoringWalksASnapshotOfThePlaneList) {
    CFastDraw* screen = OpenScreen();
    auto meddler = std::make_unique<MeddlingPlane>();
    auto victim = std::make_unique<CFastPlane>();
    meddler->victim = &victim;
    ASSERT_EQ(meddler->CreateSurface(4, 4, false), 0);
    ASSERT_EQ(victim->CreateSurface(4, 4, false), 0);
    platform::LoseSurfaces();
    // RestoreAllPlanes must survive its list changing mid-walk: afterwards the victim is gone and
    // the new plane exists.
    screen->RestoreAllPlanes();
    EXPECT_EQ(victim, nullptr);
    ASSERT_NE(meddler->made, nullptr);
    meddler.reset();
}

TEST_F(ScreenTest, ColourKeyFollowsPositionOrColourAcrossReloads) {
    OpenScreen();
    // 2 x 2 24-bit rows are bottom-up and padded to 8 bytes: in a.bmp the top-left is B 7, G 8, R
    // 9 and (1, 1) is B 4, G 5, R 6; in b.bmp they are R 92 and R 91.
    platform::headless::PutFile("/game/a.bmp", draw_test::MakeBmp(2, 2, 24, {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0}));
    platform::headless::PutFile("/game/b.bmp", draw_test::MakeBmp(2, 2, 24, {0, 0, 90, 0, 0, 91, 0, 0, 0, 0, 92, 0, 0, 93, 0, 0}));
    CFastPlane plane;
    ASSERT_EQ(plane.Load("a.bmp"), 0);
    EXPECT_EQ(plane.GetColorKey(), 0x090807u) << "top-left pixel";
    plane.SetColorKeyPos(1, 1);
    EXPECT_EQ(plane.GetColorKey(), 0x060504u);
    ASSERT_EQ(plane.Load("b.bmp"), 0);
    EXPECT_EQ(plane.GetColorKey(), 0x5C0000u) << "a load resets the key to the top-left pixel";
    plane.SetColorKeyPos(1, 1);
    EXPECT_EQ(plane.GetColorKey(), 0x5B0000u);
    // InnerLoad keeps the key position (1, 1) set on b.bmp and reads a.bmp's pixel there.
    ASSERT_EQ(plane.InnerLoad("a.bmp"), 0);
    EXPECT_EQ(plane.GetColorKey(), 0x060504u) << "a reload reads the key position again";
    // A key set as a colour stays 0x00FF00 across the next reload and is also held by the
    // descriptor.
    plane.SetColorKey(0x00FF00);
    ASSERT_EQ(plane.InnerLoad("b.bmp"), 0);
    EXPECT_EQ(plane.GetColorKey(), 0x00FF00u);
    EXPECT_EQ(plane.GetSurfaceInfo()->GetColorKey(), 0x00FF00u);
    // This name loads with 0 yet leaves no valid surface; the name is still stored.
    EXPECT_EQ(plane.Load("#notdefined#"), 0);
    EXPECT_EQ(plane.GetFileName(), "#notdefined#");
    EXPECT_FALSE(plane.GetSurfaceInfo()->IsValid());
    EXPECT_EQ(plane.Load("missing.bmp"), -1);
}

TEST_F(ScreenTest, LoadedImagesTakeTheDisplaysFormatAndTbgKeepsItsAlpha) {
    // 2 x 1: opaque-ish red then blue; the 8-bit picture is red, green over blue, white.
    platform::headless::PutFile("/game/a.tbg", draw_test::MakeTbg(2, 1, {0, 0, 255, 0x80, 255, 0, 0, 255}));
    platform::headless::PutFile("/game/p.bmp", draw_test::MakeBmp(2, 2, 8, {2, 3, 0, 0, 0, 1, 0, 0}, 0,
                                                                  {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    struct Desktop {
        const char* name;
        platform::PixelLayout layout;
        SurfaceType picture, alpha;
        platform::DWORD red, alphaRed, alphaBlue;
    };
    const Desktop desktops[] = {
        {"XRGB8888", platform::kLayoutXrgb32, SurfaceType::XRGB8888, SurfaceType::ARGB8888, 0xFF0000, 0x80FF0000,
         0xFF0000FF},
        {"RGB565", platform::kLayoutRgb565, SurfaceType::RGB565, SurfaceType::ARGB4565, 0xF80000, 0x80F80000,
         0xF00000F8},
        {"PAL8", platform::kLayoutPal8, SurfaceType::RGB555, SurfaceType::ARGB4555, 0xF80000, 0x80F80000,
         0xF00000F8},
    };
    for (const Desktop& d : desktops) {
        SCOPED_TRACE(d.name);
        platform::SetDesktop(1024, 768, d.layout);
        OpenScreen();
        CFastPlane tbg, picture;
        ASSERT_EQ(tbg.Load("a.tbg"), 0);
        // The tbg keeps its alpha in the desktop's alpha format; in ARGB4565 and ARGB4555 four
        // alpha bits turn 0xFF into 0xF0 and five blue bits turn 0xFF into 0xF8.
        EXPECT_EQ(tbg.GetSurfaceType(), d.alpha);
        EXPECT_TRUE(tbg.IsAlpha());
        EXPECT_EQ(PixelOf(tbg.GetSurfaceInfo(), 0, 0), d.alphaRed);
        EXPECT_EQ(PixelOf(tbg.GetSurfaceInfo(), 1, 0), d.alphaBlue);
        // An 8-bit picture is not converted by the loader: it is drawn through a DIB and copied in.
        ASSERT_EQ(picture.Load("p.bmp"), 0);
        EXPECT_EQ(picture.GetSurfaceType(), d.picture);
        EXPECT_FALSE(picture.IsAlpha());
        EXPECT_EQ(PixelOf(picture.GetSurfaceInfo(), 0, 0), d.red);
        // (1, 1) is the white entry; the mask ignores the low bits that 16-bit formats drop.
        EXPECT_EQ(PixelOf(picture.GetSurfaceInfo(), 1, 1) & 0xF8F8F8, 0xF8F8F8u);
        owner_.reset();
    }
}

TEST_F(ScreenTest, LoadFailuresNameTheirStep) {
    platform::headless::PutFile("/game/p.bmp", draw_test::MakeBmp(2, 2, 8, {2, 3, 0, 0, 0, 1, 0, 0}, 0,
                                                                  {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    platform::headless::PutFile("/game/junk.bmp", std::vector<std::uint8_t>(100, 0x5A));
    {
        CFastPlane screenless;
        // Without a screen there is no format to make the surface in, so Load returns -3.
        EXPECT_EQ(screenless.Load("p.bmp"), -3) << "no screen, no format to make the surface in";
    }
    OpenScreen();
    struct Failure {
        const char* name;
        const char* file;
        const char* fault;
        std::int32_t result;
    };
    const Failure failures[] = {
        {"file not read", "missing.bmp", nullptr, -1},
        {"no loader takes it", "junk.bmp", nullptr, -2},
        {"no DIB to draw into", "p.bmp", "CreateDIBSection", -4},
        {"drawing fails", "p.bmp", "SetDIBitsToDevice", -5},
    };
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.name);
        CFastPlane plane;
        // The fill colour shows what a failed drawing leaves behind.
        plane.SetFillColor(0x123456);
        if (f.fault) platform::InjectFault(f.fault, -1);
        EXPECT_EQ(plane.Load(f.file), f.result);
        platform::ClearFaults();
        EXPECT_EQ(plane.GetFileName(), f.file) << "kept for a later restore";
        if (f.result == -5) {
            EXPECT_EQ(PixelOf(plane.GetSurfaceInfo(), 1, 1), 0x123456u) << "a failed drawing leaves the plane cleared";
        }
    }
}

TEST_F(ScreenTest, PaintingADirectDrawPlaneNeedsBalancedCalls) {
    OpenScreen();
    CFastPlane plane;
    ASSERT_EQ(plane.CreateSurface(8, 8, false), 0);
    LogCapture log;
    platform::HDC dc = plane.BeginPaint();
    ASSERT_NE(dc, nullptr);
    // A second BeginPaint before EndPaint returns null and logs, while the first DC stays usable.
    EXPECT_EQ(plane.BeginPaint(), nullptr);
    EXPECT_TRUE(Logged(log, sjis::kFastPlaneBeginPaintTwice));
    platform::SetPixel(dc, 2, 3, platform::RGB(9, 8, 7));
    // After EndPaint, the SetPixel done on the DC reads back through the descriptor.
    plane.EndPaint();
    EXPECT_EQ(PixelOf(plane.GetSurfaceInfo(), 2, 3), 0x090807u);
    plane.EndPaint();
    EXPECT_TRUE(Logged(log, sjis::kFastPlaneEndPaintWithoutBegin));
}

TEST_F(ScreenTest, PlanesComeFromTheThreadsFactory) {
    try {
        // Constructing a CPlane with no factory on this thread throws CRuntimeException carrying
        // kPlaneFactoryNull.
        CPlane orphan;
        FAIL() << "no factory yet";
    } catch (const KTL::CRuntimeException& e) {
        EXPECT_EQ(e.GetErrorMessage(), sjis::kPlaneFactoryNull);
    }
    CFastDraw* first = OpenScreen();
    CPlane plane;
    std::int32_t w = -1, h = -1;
    // A default CPlane has no surface: GetSize returns 1 but, unlike CDIBSurface's, writes 0 to
    // the width.
    EXPECT_EQ(plane->GetSize(&w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(CFastDraw::GetThreadFastDraw(), first);

    // A newer screen takes over as the thread's screen and as its factory's draw.
    auto second = std::make_unique<CFastDrawOwner>();
    EXPECT_EQ(GetThreadPlaneFactory()->GetDraw(), second->Get());
    EXPECT_EQ(CFastDraw::GetThreadFastDraw(), second->Get());
    // Destroying it clears both even though the first screen still lives, so CPlane throws again.
    second.reset();
    EXPECT_EQ(CFastDraw::GetThreadFastDraw(), nullptr) << "a destroyed screen is forgotten";
    EXPECT_EQ(GetThreadPlaneFactory().get(), nullptr);
    EXPECT_THROW(CPlane(), KTL::CRuntimeException);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
