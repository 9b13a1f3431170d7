/*
 * Checks the platform's DirectDraw-style display: surfaces take the desktop's pixel layout,
 * locking follows busy and lost rules over memory that stays in place, full-screen mode changes
 * pick the layout by depth and lose surfaces, blits onto the primary are clipped to the window's
 * client area, a surface's DC draws into its memory, and each call can be made to fail. The
 * fixture sets an 800x600 XRGB32 desktop with a 100x100 client area at (300, 200) and creates an
 * emulation-only IDirectDraw at the normal cooperative level. Each test releases its own surfaces.
 * Faults are cleared in both SetUp and TearDown.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "platform/display/ddraw_types.h"
#include "platform/display/display_desktop.h"
#include "platform/fault_injection.h"
#include "platform/gdi/gdi_dc.h"

using namespace platform;

namespace {

// Any non-null handle serves as the window; the clipper bound to it clips to the client area set
// in SetUp.
HWND const kWindow = reinterpret_cast<HWND>(0x1234);

// dwSize must be the full structure size, since GetSurfaceDesc rejects a smaller size with
// DDERR_INVALIDPARAMS.
DDSURFACEDESC Desc(DWORD flags = 0, DWORD caps = 0, DWORD w = 0, DWORD h = 0) {
    DDSURFACEDESC d;
    d.dwSize = sizeof d;
    d.dwFlags = flags;
    d.ddsCaps.dwCaps = caps;
    d.dwWidth = w;
    d.dwHeight = h;
    return d;
}

class Display : public testing::Test {
protected:
    void SetUp() override {
        ClearFaults();
        SetDesktop(800, 600, kLayoutXrgb32);
        SetClientOrigin(POINT{300, 200});
        SetClientSize(SIZE{100, 100});
        ASSERT_EQ(CreateDirectDrawInstance(&dd_), S_OK);
        ASSERT_EQ(dd_->Initialize(DDCREATE_EMULATIONONLY), DD_OK);
        ASSERT_EQ(dd_->SetCooperativeLevel(kWindow, DDSCL_NORMAL), DD_OK);
    }
    void TearDown() override {
        ClearFaults();
        if (dd_) dd_->Release();
    }
    IDirectDrawSurface* Primary() {
        IDirectDrawSurface* s = nullptr;
        DDSURFACEDESC d = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }
    IDirectDrawSurface* Offscreen(DWORD w, DWORD h) {
        IDirectDrawSurface* s = nullptr;
        DDSURFACEDESC d = Desc(DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT, DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY, w, h);
        EXPECT_EQ(dd_->CreateSurface(&d, &s, nullptr), DD_OK);
        return s;
    }
    IDirectDraw* dd_ = nullptr;
};

TEST_F(Display, PrimaryAndOffscreenSurfacesTakeTheDesktopFormat) {
    struct Format {
        PixelLayout layout;
        DWORD flags;
    };
    // Only the 8-bit palette layout adds DDPF_PALETTEINDEXED8. The unusual 16-bit 4-4-4 and 12-bit
    // layouts must pass their masks through unchanged.
    const Format formats[] = {
        {kLayoutPal8, DDPF_RGB | DDPF_PALETTEINDEXED8}, {kLayoutRgb565, DDPF_RGB}, {kLayoutRgb555, DDPF_RGB},
        {kLayoutRgb24, DDPF_RGB},  {kLayoutBgr24, DDPF_RGB},   {kLayoutXrgb32, DDPF_RGB},
        {kLayoutXbgr32, DDPF_RGB}, {PixelLayout{16, 0x0F00, 0x00F0, 0x000F}, DDPF_RGB},
        {PixelLayout{12, 0xF00, 0x0F0, 0x00F}, DDPF_RGB},
    };
    for (const Format& f : formats) {
        SCOPED_TRACE(f.layout.bitCount);
        SetDesktop(640, 480, f.layout);
        for (IDirectDrawSurface* s : {Primary(), Offscreen(7, 3)}) {
            DDSURFACEDESC d = Desc();
            ASSERT_EQ(s->GetSurfaceDesc(&d), DD_OK);
            EXPECT_EQ(d.ddpfPixelFormat.dwRGBBitCount, static_cast<DWORD>(f.layout.bitCount));
            EXPECT_EQ(d.ddpfPixelFormat.dwFlags, f.flags);
            EXPECT_EQ(d.ddpfPixelFormat.dwRBitMask, f.layout.redMask);
            EXPECT_EQ(d.ddpfPixelFormat.dwGBitMask, f.layout.greenMask);
            EXPECT_EQ(d.ddpfPixelFormat.dwBBitMask, f.layout.blueMask);
            // Rows may be padded, but the pitch never falls below width times bytes per pixel.
            EXPECT_GE(d.lPitch, static_cast<LONG>(d.dwWidth) * f.layout.BytesPerPixel());
            s->Release();
        }
    }
    IDirectDrawSurface* s = Primary();
    DDSURFACEDESC d = Desc();
    EXPECT_EQ(s->GetSurfaceDesc(&d), DD_OK);
    // The primary's width follows the desktop, which the last loop iteration left at 640.
    EXPECT_EQ(d.dwWidth, 640u);
    InjectFault("IDirectDrawSurface::GetSurfaceDesc");
    EXPECT_EQ(s->GetSurfaceDesc(&d), DDERR_GENERIC);
    d.dwSize = 12;
    EXPECT_EQ(s->GetSurfaceDesc(&d), DDERR_INVALIDPARAMS);
    s->Release();
}

TEST_F(Display, LockAnswersAndMemoryThatNeverMoves) {
    IDirectDrawSurface* s = Offscreen(10, 10);
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DD_OK);
    void* first = d.lpSurface;
    // A second lock while locked is refused, and unlocking twice answers DDERR_NOTLOCKED.
    EXPECT_EQ(s->Lock(nullptr, &d, DDLOCK_WAIT, nullptr), DDERR_SURFACEBUSY);
    EXPECT_EQ(s->Unlock(nullptr), DD_OK);
    EXPECT_EQ(s->Unlock(nullptr), DDERR_NOTLOCKED);

    // Without DDLOCK_WAIT, each of the two injected faults makes one lock answer
    // DDERR_WASSTILLDRAWING; the third lock gets the same memory as before.
    InjectFault("IDirectDrawSurface::Lock:WasStillDrawing", 2);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_WASSTILLDRAWING);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_WASSTILLDRAWING);
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(d.lpSurface, first);
    s->Unlock(nullptr);

    RECT part{2, 3, 5, 6};
    ASSERT_EQ(s->Lock(&part, &d, 0, nullptr), DD_OK);
    // The surface takes the XRGB32 desktop format, so a rectangle at (2, 3) starts at base + 3 *
    // pitch + 2 * 4 bytes.
    EXPECT_EQ(static_cast<BYTE*>(d.lpSurface), static_cast<BYTE*>(first) + 3 * d.lPitch + 2 * 4);
    s->Unlock(nullptr);
    RECT outside{5, 5, 11, 6};
    // A right edge of 11 lies past the width of 10.
    EXPECT_EQ(s->Lock(&outside, &d, 0, nullptr), DDERR_INVALIDRECT);

    LoseSurfaces();
    EXPECT_EQ(s->IsLost(), DDERR_SURFACELOST);
    EXPECT_EQ(s->Lock(nullptr, &d, 0, nullptr), DDERR_SURFACELOST);
    // Restore brings a lost surface back at its old address.
    EXPECT_EQ(s->Restore(), DD_OK);
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    EXPECT_EQ(d.lpSurface, first) << "restored in place";
    s->Unlock(nullptr);
    s->Release();
}

TEST_F(Display, FullScreenModesChooseTheFormatByDepth) {
    // Changing the mode needs the exclusive full-screen cooperative level.
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16), DDERR_NOEXCLUSIVEMODE);
    ASSERT_EQ(dd_->SetCooperativeLevel(kWindow, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
    IDirectDrawSurface* before = Primary();
    const std::pair<DWORD, PixelLayout> modes[] = {
        {8, kLayoutPal8}, {16, kLayoutRgb565}, {24, kLayoutRgb24}, {32, kLayoutXrgb32}};
    for (const auto& [bpp, layout] : modes) {
        SCOPED_TRACE(bpp);
        ASSERT_EQ(dd_->SetDisplayMode(320, 240, bpp), DD_OK);
        int w, h;
        PixelLayout l;
        GetDesktop(&w, &h, &l);
        EXPECT_EQ(w, 320);
        EXPECT_EQ(l, layout);
    }
    EXPECT_EQ(dd_->SetDisplayMode(320, 240, 15), DDERR_INVALIDMODE);
    // A mode change loses every surface, and a restore answers DDERR_WRONGMODE while the mode
    // differs from the one the surface was made in.
    EXPECT_EQ(before->IsLost(), DDERR_SURFACELOST) << "a mode change loses every surface";
    EXPECT_EQ(before->Restore(), DDERR_WRONGMODE);
    // Restoring the mode brings back the 800-wide XRGB32 desktop from SetUp.
    EXPECT_EQ(dd_->RestoreDisplayMode(), DD_OK);
    int w, h;
    PixelLayout l;
    GetDesktop(&w, &h, &l);
    EXPECT_EQ(w, 800);
    EXPECT_EQ(l, kLayoutXrgb32);
    before->Release();
    InjectFault("IDirectDraw::SetDisplayMode");
    EXPECT_EQ(dd_->SetDisplayMode(640, 480, 16), DDERR_GENERIC);
}

// Fills an off-screen XRGB surface with the value (y << 16) | x.
void FillCoordinates(IDirectDrawSurface* s, int w, int h) {
    DDSURFACEDESC d;
    d.dwSize = sizeof d;
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Packing y into the high 16 bits and x into the low bits lets a desktop pixel name
            // the source pixel that landed there.
            DWORD v = (static_cast<DWORD>(y) << 16) | static_cast<DWORD>(x);
            std::memcpy(static_cast<BYTE*>(d.lpSurface) + y * d.lPitch + x * 4, &v, 4);
        }
    s->Unlock(nullptr);
}

TEST_F(Display, BltOntoThePrimaryIsClippedToTheWindow) {
    IDirectDrawSurface* primary = Primary();
    IDirectDrawSurface* back = Offscreen(200, 200);
    FillCoordinates(back, 200, 200);
    IDirectDrawClipper* clipper = nullptr;
    ASSERT_EQ(dd_->CreateClipper(0, &clipper, nullptr), DD_OK);
    ASSERT_EQ(clipper->SetHWnd(0, kWindow), DD_OK);
    ASSERT_EQ(primary->SetClipper(clipper), DD_OK);
    // The clipper is released right away to show that the surface holds its own reference.
    clipper->Release();  // the surface keeps its own reference

    // Source and destination are both 100x100, so the copy is one to one. Desktop (310, 220) gets
    // source (10, 20), and (399, 299) gets source (10 + 89, 20 + 79) = (99, 99).
    RECT dest{310, 220, 410, 320}, src{10, 20, 110, 120};
    ResetPresentCount();
    ASSERT_EQ(primary->Blt(&dest, back, &src, DDBLT_WAIT, nullptr), DD_OK);
    // Each blit onto the primary counts as one present.
    EXPECT_EQ(PresentCount(), 1);
    // The mask drops the unused top byte of the XRGB pixel.
    EXPECT_EQ(ReadDesktopPixel(310, 220) & 0xFFFFFF, (20u << 16) | 10u);
    EXPECT_EQ(ReadDesktopPixel(399, 299) & 0xFFFFFF, (99u << 16) | 99u);
    // The destination runs to x 410, but the client area ends at 400, so the clipped columns stay
    // 0.
    EXPECT_EQ(ReadDesktopPixel(400, 299), 0u) << "right of the client area";
    EXPECT_EQ(ReadDesktopPixel(399, 300), 0u) << "below the client area";

    // Stretching doubles each source pixel; BltFast ignores the clipper.
    RECT small{0, 0, 50, 50};
    RECT big{300, 200, 400, 300};
    // Stretching 50x50 to 100x100 maps desktop (303, 205), offset (3, 5), to source (1, 2).
    ASSERT_EQ(primary->Blt(&big, back, &small, DDBLT_WAIT, nullptr), DD_OK);
    EXPECT_EQ(ReadDesktopPixel(303, 205) & 0xFFFFFF, (2u << 16) | 1u);
    // BltFast writes at (0, 0), well outside the client area, which shows that it ignores the
    // clipper.
    ASSERT_EQ(primary->BltFast(0, 0, back, &small, DDBLTFAST_WAIT), DD_OK);
    EXPECT_EQ(ReadDesktopPixel(49, 49) & 0xFFFFFF, (49u << 16) | 49u);
    // At (790, 590) only 10x10 of the source fits on the desktop, so (799, 599) gets source (9,
    // 9).
    ASSERT_EQ(primary->BltFast(790, 590, back, &small, DDBLTFAST_WAIT), DD_OK) << "cut at the desktop's edge";
    EXPECT_EQ(ReadDesktopPixel(799, 599) & 0xFFFFFF, (9u << 16) | 9u);

    RECT badSource{150, 150, 250, 250};
    // The source rectangle runs past the 200x200 back surface.
    EXPECT_EQ(primary->Blt(&dest, back, &badSource, DDBLT_WAIT, nullptr), DDERR_INVALIDRECT);
    LoseSurfaces();
    EXPECT_EQ(primary->Blt(&dest, back, &src, DDBLT_WAIT, nullptr), DDERR_SURFACELOST);
    back->Release();
    primary->Release();
}

TEST_F(Display, SurfaceDcDrawsIntoTheSurfaceMemory) {
    IDirectDrawSurface* s = Offscreen(4, 4);
    HDC dc = nullptr;
    ASSERT_EQ(s->GetDC(&dc), DD_OK);
    HDC second = nullptr;
    // A surface hands out only one DC at a time, and releasing it twice answers DDERR_NODC.
    EXPECT_EQ(s->GetDC(&second), DDERR_DCALREADYCREATED);
    SetPixel(dc, 1, 2, RGB(0x11, 0x22, 0x33));
    EXPECT_EQ(s->ReleaseDC(dc), DD_OK);
    EXPECT_EQ(s->ReleaseDC(dc), DDERR_NODC);
    DDSURFACEDESC d = Desc();
    ASSERT_EQ(s->Lock(nullptr, &d, 0, nullptr), DD_OK);
    DWORD v;
    // Pixel (1, 2) starts at 2 * pitch + 1 * 4 bytes. RGB(0x11, 0x22, 0x33) is stored with red in
    // the high byte, giving 0x112233.
    std::memcpy(&v, static_cast<BYTE*>(d.lpSurface) + 2 * d.lPitch + 4, 4);
    EXPECT_EQ(v & 0xFFFFFF, 0x112233u);
    s->Unlock(nullptr);
    s->Release();
}

TEST_F(Display, EveryCallCanBeMadeToFail) {
    IDirectDrawSurface* primary = Primary();
    IDirectDrawSurface* back = Offscreen(8, 8);
    IDirectDrawClipper* clipper = nullptr;
    dd_->CreateClipper(0, &clipper, nullptr);
    DDSURFACEDESC d = Desc();
    IDirectDrawSurface* made = nullptr;
    IDirectDrawClipper* madeClipper = nullptr;
    IDirectDraw* other = nullptr;
    HDC dc = nullptr;
    struct Call {
        const char* fault;
        std::function<HRESULT()> call;
    };
    // Each entry pairs a fault name with the one call it makes fail; faults are cleared after each
    // entry so only that call is affected.
    const Call calls[] = {
        {"CoCreateInstance(DirectDraw)", [&] { return CreateDirectDrawInstance(&other); }},
        {"IDirectDraw::Initialize", [&] { return dd_->Initialize(nullptr); }},
        {"IDirectDraw::SetCooperativeLevel", [&] { return dd_->SetCooperativeLevel(kWindow, DDSCL_NORMAL); }},
        {"IDirectDraw::SetDisplayMode", [&] { return dd_->SetDisplayMode(640, 480, 16); }},
        {"IDirectDraw::RestoreDisplayMode", [&] { return dd_->RestoreDisplayMode(); }},
        {"IDirectDraw::CreateSurface", [&] {
             DDSURFACEDESC p = Desc(DDSD_CAPS, DDSCAPS_PRIMARYSURFACE);
             return dd_->CreateSurface(&p, &made, nullptr);
         }},
        {"IDirectDraw::CreateClipper", [&] { return dd_->CreateClipper(0, &madeClipper, nullptr); }},
        {"IDirectDrawClipper::SetHWnd", [&] { return clipper->SetHWnd(0, kWindow); }},
        {"IDirectDrawSurface::SetClipper", [&] { return primary->SetClipper(clipper); }},
        {"IDirectDrawSurface::Lock", [&] { return back->Lock(nullptr, &d, 0, nullptr); }},
        {"IDirectDrawSurface::Unlock", [&] { return back->Unlock(nullptr); }},
        {"IDirectDrawSurface::IsLost", [&] { return back->IsLost(); }},
        {"IDirectDrawSurface::Restore", [&] { return back->Restore(); }},
        {"IDirectDrawSurface::Blt", [&] { return primary->Blt(nullptr, back, nullptr, 0, nullptr); }},
        {"IDirectDrawSurface::BltFast", [&] { return primary->BltFast(0, 0, back, nullptr, 0); }},
        {"IDirectDrawSurface::GetDC", [&] { return back->GetDC(&dc); }},
    };
    for (const Call& c : calls) {
        SCOPED_TRACE(c.fault);
        InjectFault(c.fault);
        // FAILED accepts any failing HRESULT, because these calls answer with different error
        // codes.
        EXPECT_TRUE(FAILED(c.call()));
        ClearFaults();
    }
    // Failed creations must leave their out-pointers null.
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(madeClipper, nullptr);
    EXPECT_EQ(other, nullptr);
    clipper->Release();
    back->Release();
    primary->Release();
}

}  // namespace
