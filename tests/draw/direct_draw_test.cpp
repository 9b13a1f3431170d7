/*
 * Tests CDirectDraw and CDirectDrawClipper on the headless backend with injected faults, where
 * each failing step gives its own status or return code and its own log message.
 * CDirectDrawSurfaceManager::GetSurfaceType is also checked: it returns Unknown for desktop
 * layouts it does not recognise and logs their bit count and masks. Each case clears its faults so
 * the next one starts clean.
 */
#include "draw/direct_draw.h"

#include "app/app_test_support.h"
#include "draw/surface_manager.h"
#include "draw_test_support.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {
namespace {

using testing_support::LogCapture;

class DirectDrawTest : public draw_test::HeadlessDrawTest {};

TEST_F(DirectDrawTest, StatusNamesTheStepThatFailed) {
    struct Case {
        const char* name;
        const char* fault;
        int count;
        std::int32_t status;
        bool hasInterface;
        const char* logged;
    };
    // With the Initialize fault armed at count 1 the object keeps its interface and reports 3; at
    // count 2 it has none and reports 4; a failed CoCreateInstance gives 1.
    const Case cases[] = {
        {"ready", nullptr, 0, 0, true, nullptr},
        {"not created", "CoCreateInstance(DirectDraw)", 1, 1, false, nullptr},
        {"emulation refused", "IDirectDraw::Initialize", 1, 3, true, sjis::kDirectDrawEmulationRefused},
        {"both refused", "IDirectDraw::Initialize", 2, 4, false, sjis::kDirectDrawHalFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture per case, so a message found belongs to that case.
        LogCapture log;
        if (c.fault) platform::InjectFault(c.fault, c.count);
        CDirectDraw directDraw(true);
        EXPECT_EQ(directDraw.GetStatus(), c.status);
        EXPECT_EQ(directDraw.Get() != nullptr, c.hasInterface);
        if (c.logged) {
            // Only presence is checked here, since other lines may be logged as well.
            EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), c.logged), log.lines.end());
        }
        platform::ClearFaults();
    }
}

TEST_F(DirectDrawTest, ClipperStepsReportTheirOwnCodes) {
    CDirectDraw directDraw(true);
    // A cooperative level and a primary surface are set up once, because Clip returns 1 without an
    // interface or a surface.
    ASSERT_EQ(directDraw.Get()->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL), platform::DD_OK);
    platform::IDirectDrawSurface* primary = nullptr;
    platform::DDSURFACEDESC desc;
    desc.dwSize = sizeof desc;
    desc.dwFlags = platform::DDSD_CAPS;
    desc.ddsCaps.dwCaps = platform::DDSCAPS_PRIMARYSURFACE;
    ASSERT_EQ(directDraw.Get()->CreateSurface(&desc, &primary, nullptr), platform::DD_OK);
    const platform::HWND window = reinterpret_cast<platform::HWND>(0x10);
    struct Case {
        const char* fault;
        std::int32_t result;
        const char* logged;
    };
    const Case cases[] = {
        {nullptr, 0, nullptr},
        {"IDirectDraw::CreateClipper", 2, sjis::kClipperCreateFailed},
        {"IDirectDrawClipper::SetHWnd", 3, sjis::kClipperSetHWndFailed},
        {"IDirectDrawSurface::SetClipper", 4, sjis::kClipperSetClipperFailed},
    };
    // The same clipper serves every case, so after one failed step the next call must still return
    // its own code.
    CDirectDrawClipper clipper;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        LogCapture log;
        if (c.fault) platform::InjectFault(c.fault);
        EXPECT_EQ(clipper.Clip(directDraw.Get(), primary, window), c.result);
        if (c.logged) {
            // Here the log must hold exactly the one message of the failing step.
            EXPECT_EQ(log.lines, std::vector<std::string>{c.logged});
        }
        platform::ClearFaults();
    }
    // A null interface or a null surface gives 1, a code apart from the three step codes.
    EXPECT_EQ(clipper.Clip(nullptr, primary, window), 1);
    EXPECT_EQ(clipper.Clip(directDraw.Get(), nullptr, window), 1);
    EXPECT_EQ(CDirectDrawSurfaceManager::GetSurfaceType(nullptr), SurfaceType::None);
    primary->Release();
}

TEST_F(DirectDrawTest, UnknownFormatsAreLoggedWithTheirMasks) {
    struct Case {
        platform::PixelLayout layout;
        std::vector<std::string> lines;
    };
    // Each layout is a bit count then three masks. The log prints the masks in the layout's order
    // as lowercase hex without leading zeros, each under the label BMask. An unsupported count is
    // printed first as nBpp.
    const Case cases[] = {
        {{16, 0x0F00, 0x00F0, 0x000F}, {sjis::kSurfaceManagerUnknown16, "BMask=0xf00 BMask=0xf0 BMask=0xf"}},
        {{24, 0xFF, 0xFF0000, 0xFF00}, {sjis::kSurfaceManagerUnknown24, "BMask=0xff BMask=0xff0000 BMask=0xff00"}},
        {{32, 0xFF00, 0xFF, 0xFF0000}, {sjis::kSurfaceManagerUnknown32, "BMask=0xff00 BMask=0xff BMask=0xff0000"}},
        {{12, 0xF00, 0x0F0, 0x00F}, {sjis::kSurfaceManagerUnknownBpp, "nBpp=12 BMask=0xf00 BMask=0xf0 BMask=0xf"}},
    };
    for (const Case& c : cases) {
        // The desktop layout is set before CDirectDraw is made, so the primary created next takes
        // this format.
        platform::SetDesktop(64, 64, c.layout);
        CDirectDraw directDraw(true);
        directDraw.Get()->SetCooperativeLevel(nullptr, platform::DDSCL_NORMAL);
        platform::IDirectDrawSurface* primary = nullptr;
        platform::DDSURFACEDESC desc;
        desc.dwSize = sizeof desc;
        desc.dwFlags = platform::DDSD_CAPS;
        desc.ddsCaps.dwCaps = platform::DDSCAPS_PRIMARYSURFACE;
        ASSERT_EQ(directDraw.Get()->CreateSurface(&desc, &primary, nullptr), platform::DD_OK);
        // Captured only after the primary exists, so the lines compared come from GetSurfaceType
        // alone.
        LogCapture log;
        EXPECT_EQ(CDirectDrawSurfaceManager::GetSurfaceType(primary), SurfaceType::Unknown);
        EXPECT_EQ(log.lines, c.lines);
        primary->Release();
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
