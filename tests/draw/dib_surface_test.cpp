/*
 * Tests CDIBSurface. The requested bit depth and alpha flag decide the pitch and SurfaceType. The
 * GDI device context and the surface descriptor share one pixel buffer. Load reports unreadable
 * files and DIB failures by distinct return codes.
 */
#include "draw/dib_surface.h"

#include "draw_test_support.h"
#include "platform/gdi/gdi_dc.h"

namespace tobikumoGameSDK3rd {
namespace {

using draw_test::PixelOf;

TEST(DIBSurface, DepthDecidesPitchAndFormat) {
    struct Made {
        int w, h, bpp;
        bool alpha;
        std::int32_t pitch;
        SurfaceType type;
    };
    // Pitch is the row's bytes rounded up to four: 3 pixels of 3 bytes give 9, so 12; 3 of 2 bytes
    // give 6, so 8; 5 of 1 byte give 8. Eight-bit depth maps to no known SurfaceType.
    const Made cases[] = {
        {3, 2, 24, false, 12, SurfaceType::RGB888},   {3, 2, 16, false, 8, SurfaceType::RGB555},
        {5, 5, 8, false, 8, SurfaceType::Unknown},    {3, 2, 32, false, 12, SurfaceType::XRGB8888},
        {3, 2, 24, true, 12, SurfaceType::ARGB8888},
    };
    for (const Made& c : cases) {
        SCOPED_TRACE(c.bpp);
        CDIBSurface dib;
        ASSERT_EQ(dib.CreateSurface(c.w, c.h, c.bpp, c.alpha), 0);
        CSurfaceInfo* s = dib.GetSurfaceInfo();
        EXPECT_TRUE(s->IsValid());
        EXPECT_EQ(s->GetPitch(), c.pitch);
        EXPECT_EQ(s->GetType(), c.type);
        EXPECT_EQ(s->GetPixels(), dib.GetBits());
        std::int32_t w = 0, h = 0;
        EXPECT_EQ(dib.GetSize(&w, &h), 0);
        EXPECT_EQ(w, c.w);
    }
    CDIBSurface none;
    // A zero width fails with 1, leaving an object with no bitmap and an invalid descriptor.
    EXPECT_EQ(none.CreateSurface(0, 10, 32, false), 1);
    std::int32_t w = 7, h = 7;
    EXPECT_EQ(none.GetSize(&w, &h), 1);
    EXPECT_EQ(w, 7) << "nothing written without a DC";
    EXPECT_EQ(none.GetBitmap(), nullptr);
    EXPECT_FALSE(none.GetSurfaceInfo()->IsValid());
}

TEST(DIBSurface, GdiAndTheBlittersSeeTheSamePixels) {
    CDIBSurface dib;
    ASSERT_EQ(dib.CreateSurface(4, 3, 24, false), 0);
    dib.GetSurfaceInfo()->SetFillColor(0x0000FF);
    ASSERT_EQ(dib.Clear(nullptr), 0);
    // The fill written through the descriptor is read back through GDI, and a GDI SetPixel is read
    // through the descriptor, so both views address the same bits.
    EXPECT_EQ(platform::GetPixel(dib.GetDC(), 3, 2), platform::RGB(0, 0, 255));
    platform::SetPixel(dib.GetDC(), 1, 2, platform::RGB(1, 2, 3));
    EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 1, 2), 0x010203u);

    CDIBSurface copy;
    RECT part{1, 1, 3, 3};
    // Rectangle (1, 1)-(3, 3) becomes the copy's origin, so source pixel (1, 2) is the copy's (0,
    // 1); without a rectangle CopyFromDC returns 1.
    ASSERT_EQ(copy.CopyFromDC(dib.GetDC(), &part, 32), 0);
    EXPECT_EQ(PixelOf(copy.GetSurfaceInfo(), 0, 1), 0x010203u);
    EXPECT_EQ(copy.CopyFromDC(dib.GetDC(), nullptr, 32), 1);
    ASSERT_EQ(dib.Release(), 0);
    EXPECT_FALSE(dib.GetSurfaceInfo()->IsValid());
}

class DIBSurfaceFiles : public draw_test::HeadlessDrawTest {};

TEST_F(DIBSurfaceFiles, LoadRendersAnyImageAndStopsAtAFileItCannotRead) {
    platform::headless::PutFile("/game/p.bmp", draw_test::MakeBmp(1, 1, 24, {9, 8, 7, 0}));
    CDIBSurface dib;
    ASSERT_EQ(dib.Load("p.bmp", 32), 0);
    // The file's bytes are B 9, G 8, R 7, read back as 0x070809.
    EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 0, 0), 0x070809u);
    EXPECT_EQ(dib.Load("missing.bmp", 32), 1);
    platform::headless::PutFile("/game/junk.bmp", std::string("not a picture"));
    EXPECT_EQ(dib.Load("junk.bmp", 32), 1);
    // With DIB creation failing, a readable image yields 3, not the 1 of an unreadable file.
    platform::InjectFault("CreateDIBSection");
    EXPECT_EQ(dib.Load("p.bmp", 32), 3);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
