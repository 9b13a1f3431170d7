/*
 * Tests text rendering: CTextFont's setters and how they affect one another, how text is measured
 * and long lines cut, where the shadow falls, how a CFontPlane sizes itself and turns for vertical
 * writing, how antialiased and supersampled renders fill alpha, and that a CTextDIBSurface gives
 * its font's settings back unchanged after rendering, a failed render included. Canvas gives a
 * 32-bit DIB cleared to kBackground for CTextFont::Draw, and Find returns the bounding box of one
 * colour so tests compare text and shadow by position. TextPlaneTest makes a window and a
 * CFastDrawOwner before each test and destroys them after.
 */
#include <algorithm>

#include "draw/font_plane.h"
#include "draw/plane_factory.h"
#include "draw/text_dib_surface.h"
#include "draw/text_font.h"
#include "draw_test_support.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/text/font_face.h"

namespace tobikumoGameSDK3rd {
namespace {

using draw_test::PixelOf;

const char kSquare[] = "\x81\xA1";                  // ■, a glyph that fills its box
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";  // 日本語
// Differs from the white text 0xFFFFFF, the grey shadow 0x808080 and black, so Find never confuses
// the canvas with any of them.
constexpr platform::DWORD kBackground = 0x203040;

// The bounding box of the pixels of one colour.
struct Box {
    // left and top start above any coordinate and right and bottom at -1, so the first match sets
    // all four; right still at -1 means no pixel matched.
    int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};
// Alpha is masked off before comparing, so the same box is found on XRGB and ARGB surfaces;
// colours must match exactly.
Box Find(CSurfaceInfo* s, platform::DWORD colour) {
    Box b;
    for (int y = 0; y < s->GetHeight(); ++y)
        for (int x = 0; x < s->GetWidth(); ++x)
            if ((PixelOf(s, x, y) & 0xFFFFFF) == colour) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x);
                b.bottom = std::max(b.bottom, y);
            }
    return b;
}

// A 32-bit DIB cleared to the background, for CTextFont::Draw.
struct Canvas {
    CDIBSurface dib;
    Canvas(int w, int h) {
        dib.CreateSurface(w, h, 32, false);
        dib.GetSurfaceInfo()->SetFillColor(kBackground);
        // Clear fills with the fill colour set on the line before, so every pixel starts as
        // kBackground.
        dib.Clear(nullptr);
    }
    CSurfaceInfo* info() { return dib.GetSurfaceInfo(); }
};

TEST(TextFont, SettersAndTheirOrder) {
    CTextFont font;
    EXPECT_EQ(font.GetSize(), 16);
    EXPECT_EQ(font.GetLineHeight(), 20) << "the constructor sets the line height after the size";
    font.SetLineHeight(30);
    // SetSize overrides an earlier SetLineHeight: the 30 set just before becomes 24, the new size.
    font.SetSize(24);
    EXPECT_EQ(font.GetLineHeight(), 24);
    // Indexes 0 to 2 keep their value, 3 and 4 swap, and 5 or -1, out of that range, give 3.
    const std::pair<int, int> qualities[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}, {5, 3}, {-1, 3}};
    for (const auto& [index, value] : qualities) {
        font.SetQuality(index);
        EXPECT_EQ(font.GetQuality(), value) << "index " << index;
    }
    font.SetFace(2);
    const std::string mincho = font.GetFaceName();
    // Vertical writing puts '@' in front of the face name; face 7 has an empty name here, so only
    // "@" is left.
    font.SetVertical(true);
    EXPECT_EQ(font.GetFaceName(), "@" + mincho);
    font.SetFace(7);
    EXPECT_EQ(font.GetFaceName(), "@");
    // Setting the face after SetVertical must still give a single '@', none past the first byte.
    CTextFont atFace;
    atFace.SetVertical(true);
    atFace.SetFace(0);
    const std::string once = atFace.GetFaceName();
    EXPECT_EQ(once.find('@', 1), std::string::npos);
}

TEST(TextFont, MeasuresLinesByTheirRules) {
    CTextFont font;
    std::int32_t w = -1, h = -1;
    EXPECT_EQ(font.GetSize(&w, &h), 1);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);

    font.SetSize(20);
    font.SetLineHeight(26);
    font.SetText("ab\nwider line");
    ASSERT_EQ(font.GetSize(&w, &h), 0);
    // A font made with the arguments CTextFont is expected to use for size 20 gives the extent of
    // the widest line to check against.
    platform::HFONT reference = platform::CreateFontA(20, 0, 0, 0, 300, 0, 0, 0, platform::SHIFTJIS_CHARSET, 0, 0,
                                                      platform::PROOF_QUALITY, 0x30, font.GetFaceName().c_str());
    platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    platform::HGDIOBJ old = platform::SelectObject(dc, reference);
    platform::SIZE wide{};
    platform::GetTextExtentPoint32A(dc, "wider line", 10, &wide);
    platform::SelectObject(dc, old);
    platform::DeleteDC(dc);
    platform::DeleteObject(reference);
    // Width is the widest line plus 3; height is the line height 26 for the first line, the last
    // line's own height and 3 more.
    EXPECT_EQ(w, wide.cx + 3);
    EXPECT_EQ(h, 26 + wide.cy + 3);

    // Italic must widen each line by about size / 4: at size 20 at least 4 more pixels, one below
    // 5 to allow for rounding.
    font.SetItalic(true);
    std::int32_t italicW = 0;
    font.GetSize(&italicW, &h);
    EXPECT_GE(italicW, w + 20 / 4 - 1) << "size / 4 more per line";
}

TEST(TextFont, LongLinesAreCutTheSameWayForDrawingAndMeasuring) {
    CTextFont font;
    font.SetText(std::string(300, 'W'));
    std::int32_t longW = 0, h = 0;
    font.GetSize(&longW, &h);
    font.SetText(std::string(255, 'W'));
    std::int32_t cutW = 0;
    font.GetSize(&cutW, &h);
    // 300 and 255 'W' measure the same, so what lies past the cut is not measured.
    EXPECT_EQ(longW, cutW);
    // 254 'a' plus the two-byte character would need 256 bytes, past that cut, and the character
    // is dropped whole rather than split into a lone lead byte.
    EXPECT_EQ(CTextFont::SplitLines(std::string(254, 'a') + "\x82\xA0" + "\nb"),
              (std::vector<std::string>{std::string(254, 'a'), "b"}))
        << "a double-byte character that does not fit whole is left out";
    // Drawing two 1000-character lines into a 64 by 32 canvas only has to finish; its pixels are
    // not checked.
    Canvas canvas(64, 32);
    font.SetText(std::string(1000, 'W') + "\n" + std::string(1000, 'W'));
    font.Draw(canvas.dib.GetDC(), 0, 0);

    // 600 'x' and "-7" make more than kFormatBytes, and the text is cut to exactly that many
    // bytes.
    font.SetTextFormat("%s-%d", std::string(600, 'x').c_str(), 7);
    EXPECT_EQ(font.GetText().size(), CTextFont::kFormatBytes);
    font.SetTextFormat("%d/%d", 3, 4);
    EXPECT_EQ(font.GetText(), "3/4");
}

TEST(TextFont, ShadowUnderTheTextOnATransparentBackground) {
    CTextFont font;
    font.SetText(kSquare);
    Canvas canvas(40, 40);
    font.Draw(canvas.dib.GetDC(), 5, 6);
    Box text = Find(canvas.info(), 0xFFFFFF);
    Box shadow = Find(canvas.info(), 0x808080);
    ASSERT_FALSE(text.Empty());
    ASSERT_FALSE(shadow.Empty());
    EXPECT_EQ(shadow.right, text.right + 2);
    EXPECT_EQ(shadow.bottom, text.bottom + 2);
    EXPECT_EQ(PixelOf(canvas.info(), 0, 0), kBackground);
    EXPECT_EQ(PixelOf(canvas.info(), text.left - 1, text.top), kBackground) << "transparent background";

    font.SetBackColor(0);  // black box under the shadow pass only
    Canvas boxed(40, 40);
    font.Draw(boxed.dib.GetDC(), 5, 6);
    // Text drawn at (5, 6) with the shadow 2 pixels right and 2 down puts the shadow's origin at
    // (7, 8).
    const Box black = Find(boxed.info(), 0);
    ASSERT_FALSE(black.Empty());
    EXPECT_GE(black.left, 7) << "the box starts at the shadow's origin: the text pass drew none";
    EXPECT_GE(black.top, 8);

    // A COLORREF of -1 leaves out a pass, so with both set nothing, not even the back box, is
    // drawn.
    font.SetColor(static_cast<platform::COLORREF>(-1));
    font.SetShadowColor(static_cast<platform::COLORREF>(-1));
    Canvas none(40, 40);
    font.Draw(none.dib.GetDC(), 5, 6);
    // Background reaching column 0 and row 39 and no black anywhere shows that no pass drew.
    EXPECT_TRUE(Find(none.info(), kBackground).left == 0 && Find(none.info(), kBackground).bottom == 39);
    EXPECT_TRUE(Find(none.info(), 0).Empty());
}

class TextPlaneTest : public draw_test::HeadlessDrawTest {
protected:
    void SetUp() override {
        HeadlessDrawTest::SetUp();
        app_ = std::make_unique<draw_test::WindowApp>();
        owner_ = std::make_unique<CFastDrawOwner>();
        (*owner_)->SetDisplay(false, 0, 0, 0);
    }
    void TearDown() override {
        // The owner is released before the window it was made with.
        owner_.reset();
        app_.reset();
        HeadlessDrawTest::TearDown();
    }
    std::unique_ptr<draw_test::WindowApp> app_;
    std::unique_ptr<CFastDrawOwner> owner_;
};

TEST_F(TextPlaneTest, PlaneSizesItselfToTheTextAndTurnsForVerticalWriting) {
    CFontPlane plane;
    plane.GetFont()->SetText("Teskar");
    std::int32_t fw = 0, fh = 0;
    plane.GetFont()->GetSize(&fw, &fh);
    ASSERT_EQ(plane.UpdateText(), 0);
    std::int32_t w = 0, h = 0;
    plane.GetSize(&w, &h);
    EXPECT_EQ(w, fw);
    EXPECT_EQ(h, fh);
    // Render mode is 1 after a successful plain UpdateText and 0 when the update found nothing to
    // render.
    EXPECT_EQ(plane.GetRenderMode(), 1);
    plane.SetVertical(true);
    ASSERT_EQ(plane.UpdateText(), 0);
    plane.GetSize(&w, &h);
    EXPECT_EQ(w, fh);
    EXPECT_EQ(h, fw);

    CFontPlane empty;
    EXPECT_EQ(empty.UpdateText(), 1) << "nothing to measure";
    EXPECT_EQ(empty.GetRenderMode(), 0);
}

TEST_F(TextPlaneTest, JapaneseMinchoAt24PixelsWithShadowAndAntiAliasing) {
    for (int mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        CFontPlane plane;
        CTextFont* font = plane.GetFont();
        font->SetFace(2);
        font->SetSize(24);
        font->SetText(kNihongo);
        font->SetColor(0x0000FF);  // red, as COLORREF
        plane.SetFillColor(0);
        ASSERT_EQ(mode == 1 ? plane.UpdateText() : mode == 2 ? plane.UpdateTextAntialiased() : plane.UpdateTextAntialiased4x(), 0);
        CSurfaceInfo* s = plane.GetSurfaceInfo();
        // The plain update gives XRGB8888; both antialiased updates give ARGB8888 with partial
        // alpha on the edges.
        EXPECT_EQ(s->GetType(), mode == 1 ? SurfaceType::XRGB8888 : SurfaceType::ARGB8888);
        int opaqueText = 0, partial = 0, shadowOnly = 0;
        for (int y = 0; y < s->GetHeight(); ++y)
            for (int x = 0; x < s->GetWidth(); ++x) {
                platform::DWORD c = PixelOf(s, x, y);
                platform::DWORD alpha = c >> 24;
                // COLORREF 0x0000FF reads back from the surface as 0xFF0000; in the alpha modes
                // only fully opaque red counts as text.
                if ((c & 0xFFFFFF) == 0xFF0000 && (mode == 1 || alpha == 255)) ++opaqueText;
                if (mode != 1 && alpha > 0 && alpha < 255) ++partial;
                if ((c & 0xFFFFFF) == 0x808080) ++shadowOnly;
            }
        EXPECT_GT(opaqueText, 50);
        EXPECT_GT(shadowOnly, 10) << "the shadow shows beside the text";
        if (mode != 1) {
            EXPECT_GT(partial, 20) << "edges are partly covered";
        }
    }
}

TEST_F(TextPlaneTest, TextPlaneRendersAgainAfterTheDisplayChanged) {
    CFontPlane plane;
    plane.GetFont()->SetText(kSquare);
    ASSERT_EQ(plane.UpdateTextAntialiased(), 0);
    const Box before = Find(plane.GetSurfaceInfo(), 0xFFFFFF);
    ASSERT_EQ((*owner_)->SetDisplay(true, 640, 480, 16), 0);
    EXPECT_EQ(plane.GetSurfaceType(), SurfaceType::ARGB4565);
    // In 16-bit colour white is stored with 5, 6 and 5 bits and reads back as 0xF8FCF8, since 255
    // becomes 248 in 5 bits and 252 in 6; finding the box in the same place shows the text was
    // rendered again.
    const Box after = Find(plane.GetSurfaceInfo(), 0xF8FCF8);
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(TextPlaneTest, SupersamplingCoversInteriorsFullyAndPutsTheTextOverItsShadow) {
    CTextDIBSurface dib;
    CTextFont* font = dib.GetFont();
    font->SetText(kSquare);
    font->SetSize(32);
    ASSERT_EQ(dib.RenderText4x(), 0);
    CSurfaceInfo* s = dib.GetSurfaceInfo();
    const Box text = Find(s, 0xFFFFFF);
    ASSERT_FALSE(text.Empty());
    const int cx = (text.left + text.right) / 2, cy = (text.top + text.bottom) / 2;
    // The centre of the filled square is fully covered at 4x, so it reads as opaque white.
    EXPECT_EQ(PixelOf(s, cx, cy), 0xFFFFFFFFu) << "text alpha 255 stays as it is over its shadow";
    int shadowOnly = 0;
    for (int y = 0; y < s->GetHeight(); ++y)
        for (int x = 0; x < s->GetWidth(); ++x) shadowOnly += PixelOf(s, x, y) == 0xFF808080u;
    EXPECT_GT(shadowOnly, 10) << "text alpha 0 over the shadow shows the shadow";
    EXPECT_EQ(PixelOf(s, 0, 0) >> 24, 0u);
}

TEST_F(TextPlaneTest, VerticalRenderingIsTheHorizontalPictureTurnedClockwise) {
    CTextDIBSurface across, down;
    for (CTextDIBSurface* dib : {&across, &down}) {
        dib->GetFont()->SetText("Tx");  // half-width letters are not turned by the vertical face
        // Shadows are turned off so only the text pixels are compared.
        dib->GetFont()->SetShadowColor(static_cast<platform::COLORREF>(-1));
    }
    down.SetVertical(true);
    ASSERT_EQ(across.RenderText(), 0);
    ASSERT_EQ(down.RenderText(), 0);
    std::int32_t w = 0, h = 0, dw = 0, dh = 0;
    across.GetSize(&w, &h);
    down.GetSize(&dw, &dh);
    ASSERT_EQ(dw, h);
    ASSERT_EQ(dh, w);
    int ink = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const platform::DWORD a = PixelOf(across.GetSurfaceInfo(), x, y);
            // Turning clockwise sends across pixel (x, y) to down pixel (dw - 1 - y, x): the
            // top-left pixel goes to the top-right.
            ASSERT_EQ(PixelOf(down.GetSurfaceInfo(), dw - 1 - y, x), a) << x << "," << y;
            ink += a == 0xFFFFFF;
        }
    EXPECT_GT(ink, 10);
}

TEST_F(TextPlaneTest, FontIsPutBackAfterEveryRenderingAlsoAFailedOne) {
    CTextDIBSurface dib;
    CTextFont* font = dib.GetFont();
    font->SetText(kNihongo);
    font->SetSize(18);
    font->SetLineHeight(22);
    font->SetColor(0x112233);
    font->SetShadowColor(0x445566);
    font->SetQuality(2);
    font->SetShadowOffset(3, 1);
    // Checks every setting the test changed, and that the font is not left vertical after the
    // vertical render.
    auto same = [&] {
        std::int32_t dx, dy;
        font->GetShadowOffset(&dx, &dy);
        return font->GetSize() == 18 && font->GetLineHeight() == 22 && font->GetColor() == 0x112233 &&
               font->GetShadowColor() == 0x445566 && font->GetQuality() == 2 && dx == 3 && dy == 1 &&
               !font->IsVertical();
    };
    for (bool vertical : {false, true}) {
        dib.SetVertical(vertical);
        EXPECT_EQ(dib.RenderText2x(), 0);
        EXPECT_TRUE(same());
        platform::InjectFault("CreateDIBSection", 1, 1);  // this surface is made, the working one is not
        // RenderText4x reports 2 when its working surface cannot be made.
        EXPECT_EQ(dib.RenderText4x(), 2);
        EXPECT_TRUE(same()) << "vertical " << vertical;
        platform::ClearFaults();
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
