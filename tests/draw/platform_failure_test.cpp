// Platform failures the drawing classes must report instead of reading them
// as success, and recover from.
#include "draw/dib_surface.h"
#include "draw/fast_draw.h"
#include "draw/font_plane.h"
#include "draw/plane_factory.h"
#include "draw/text_dib_surface.h"
#include "draw/text_font.h"
#include "draw_test_support.h"
#include "platform/gdi/gdi_dc.h"

namespace tobikumoGameSDK3rd {
namespace {

using draw_test::PixelOf;

// Each test here injects a platform fault, checks the result the drawing class reports, then
// clears the faults and checks that the same object works again.
class PlatformFailure : public draw_test::HeadlessScreenTest {};

TEST_F(PlatformFailure, PaintingRecoversAfterOneFailedRelease) {
    OpenScreen();
    CFastPlane plane;
    ASSERT_EQ(plane.CreateSurface(8, 8, false), 0);
    ASSERT_NE(plane.BeginPaint(), nullptr);
    // Only the next ReleaseDC fails, inside EndPaint; after that one failure BeginPaint must hand
    // out a DC again, and RGB(1, 2, 3) written through it reads back from the surface as 0x010203,
    // red in the high byte.
    platform::InjectFault("IDirectDrawSurface::ReleaseDC");
    plane.EndPaint();
    platform::HDC dc = plane.BeginPaint();
    ASSERT_NE(dc, nullptr) << "one failed release must not refuse painting for good";
    platform::SetPixel(dc, 1, 2, platform::RGB(1, 2, 3));
    plane.EndPaint();
    EXPECT_EQ(PixelOf(plane.GetSurfaceInfo(), 1, 2), 0x010203u);
    EXPECT_NE(plane.BeginPaint(), nullptr);
    plane.EndPaint();
}

// A DIB-section plane or surface whose DC cannot be made or take its
// bitmap reports failure and holds no pixels.
TEST_F(PlatformFailure, PlanesWithoutTheirDcAreNotMade) {
    // CreateCompatibleDC fails while the DC is made and SelectObject while the bitmap is put into
    // it; both must end in the same state.
    for (const char* call : {"CreateCompatibleDC", "SelectObject"}) {
        CFastPlane plane;
        plane.SetUseDIB(true);
        platform::InjectFault(call);
        EXPECT_EQ(plane.CreateSurfaceOfType(8, 8, SurfaceType::RGB555), 1) << call;
        platform::ClearFaults();
        EXPECT_FALSE(plane.GetSurfaceInfo()->IsValid()) << call;
        EXPECT_EQ(plane.BeginPaint(), nullptr) << call;
        // With the faults cleared the same object must build its surface again and return 0, so a
        // failed attempt leaves nothing behind that blocks the next one.
        ASSERT_EQ(plane.CreateSurfaceOfType(8, 8, SurfaceType::RGB555), 0) << call << ": made again";
        EXPECT_NE(plane.BeginPaint(), nullptr) << call;

        CDIBSurface dib;
        platform::InjectFault(call);
        EXPECT_EQ(dib.CreateSurface(8, 8, 32, false), 1) << call;
        platform::ClearFaults();
        EXPECT_EQ(dib.GetDC(), nullptr) << call;
        EXPECT_EQ(dib.CreateSurface(8, 8, 32, false), 0) << call;
    }
}

TEST_F(PlatformFailure, TextThatWasNotDrawnOrMeasuredIsReported) {
    CTextFont font;
    font.SetText("ab\ncd");
    CDIBSurface dib;
    ASSERT_EQ(dib.CreateSurface(64, 64, 32, false), 0);
    ASSERT_EQ(font.Draw(dib.GetDC(), 0, 0), 0);
    struct Case {
        const char* call;
        int after;  // calls let through first
    } draws[] = {{"TextOutA", 0}, {"TextOutA", 3}, {"SelectObject", 0}, {"CreateFontA", 0}};
    for (const Case& c : draws) {
        platform::InjectFault(c.call, 1, c.after);
        EXPECT_EQ(font.Draw(dib.GetDC(), 0, 0), 1) << c.call << " after " << c.after;
        platform::ClearFaults();
    }
    for (const char* call : {"GetTextExtentPoint32A", "SelectObject", "CreateCompatibleDC"}) {
        // Both outputs start at -1 so that a failed GetSize that left them unwritten would show;
        // each fault must make it return 1 and zero both.
        std::int32_t w = -1, h = -1;
        platform::InjectFault(call);
        EXPECT_EQ(font.GetSize(&w, &h), 1) << call;
        platform::ClearFaults();
        EXPECT_EQ(w, 0) << call;
        EXPECT_EQ(h, 0) << call;
    }

    CTextDIBSurface text;
    text.SetFont(font);
    // With -1 the fault lasts through all three renders until ClearFaults; CTextDIBSurface reports
    // 3 from the plain, 2x and vertical paths alike.
    platform::InjectFault("TextOutA", -1);
    EXPECT_EQ(text.RenderText(), 3);
    EXPECT_EQ(text.RenderText2x(), 3);
    text.SetVertical(true);
    EXPECT_EQ(text.RenderText(), 3);
    platform::ClearFaults();
    EXPECT_EQ(text.RenderText(), 0);
}

TEST_F(PlatformFailure, AFontPlaneReportsTextItCouldNotRender) {
    OpenScreen();
    CFontPlane plane;
    plane.GetFont()->SetText("ab");
    platform::InjectFault("TextOutA", -1);
    // CFontPlane reports the same kind of failure as 2, from both the plain and the antialiased
    // update.
    EXPECT_EQ(plane.UpdateText(), 2);
    EXPECT_EQ(plane.UpdateTextAntialiased(), 2);
    platform::ClearFaults();
    EXPECT_EQ(plane.UpdateText(), 0);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
