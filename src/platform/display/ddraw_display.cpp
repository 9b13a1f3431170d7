/*
 * Emulates DirectDraw over plain memory. A DirectDraw object records its window and cooperative
 * level; while it holds exclusive mode it may change the shared display mode through EnterMode. It
 * hands out surfaces and clippers. The primary surface wraps the shared memory block of the
 * current mode, while each offscreen surface gets its own block in the same layout. Drawing into
 * the primary, whether by Blt, BltFast or releasing a GDI DC, ends in Presented, which gives the
 * whole surface and the window's client rectangle to the active presenter. Every surface stays
 * registered in the shared display state, read under its lock, for its whole life.
 */
#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/display/ddraw_types.h"
#include "platform/display/display_desktop.h"
#include "platform/display/display_presenter.h"
#include "platform/display/display_state.h"
#include "platform/fault_injection.h"
#include "platform/gdi/gdi_dc.h"

namespace platform {
namespace {

using namespace display_detail;

// Overlap of two rectangles; when they are disjoint the result has right <= left or bottom <= top,
// which Empty reports.
RECT Intersect(const RECT& a, const RECT& b) {
    return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                std::min(a.bottom, b.bottom)};
}
// Zero-width, zero-height and inverted rectangles all count as empty.
bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Starts from a zeroed record so dwSize keeps its default and unused masks stay 0; 8-bit layouts
// are reported as palette-indexed with no color masks.
void FillPixelFormat(const PixelLayout& l, DDPIXELFORMAT* pf) {
    *pf = DDPIXELFORMAT{};
    pf->dwRGBBitCount = static_cast<DWORD>(l.bitCount);
    if (l.bitCount == 8) {
        pf->dwFlags = DDPF_RGB | DDPF_PALETTEINDEXED8;
    } else {
        pf->dwFlags = DDPF_RGB;
        pf->dwRBitMask = l.redMask;
        pf->dwGBitMask = l.greenMask;
        pf->dwBBitMask = l.blueMask;
    }
}

// Only stores a window: surfaces read window() to limit primary Blts to that window's client
// rectangle and to choose where to present.
class Clipper final : public IDirectDrawClipper {
public:
    ULONG AddRef() override { return ++refs_; }
    // Deletes itself when the last reference goes, so the creator's initial reference of 1 must
    // eventually be released.
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }
    HRESULT SetHWnd(DWORD, HWND window) override {
        if (ShouldFail("IDirectDrawClipper::SetHWnd")) return DDERR_GENERIC;
        window_ = window;
        return DD_OK;
    }
    HRESULT GetHWnd(HWND* window) override {
        if (!window) return DDERR_INVALIDPARAMS;
        *window = window_;
        return DD_OK;
    }
    HWND window() const { return window_; }

private:
    std::atomic<ULONG> refs_{1};
    HWND window_ = nullptr;
};

class Surface final : public IDirectDrawSurface, public LosableSurface {
public:
    Surface(bool primary, PixelBlock block, int width, int height, LONG pitch, const PixelLayout& layout,
            HWND window)
        : primary_(primary), block_(std::move(block)), width_(width), height_(height), pitch_(pitch),
          layout_(layout), window_(window) {
        // Each live surface is added to the shared set under the display lock, and the destructor
        // removes it, so the set holds exactly the surfaces not yet destroyed.
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        s.surfaces.insert(this);
    }
    ~Surface() override {
        // Runs before the clipper reference is dropped below, because Window() still reads the
        // clipper's window here.
        if (primary_) {
            if (DisplayPresenter* p = ActiveDisplayPresenter()) {
                if (HWND window = Window()) p->Forget(window);
            }
        }
        if (clipper_) clipper_->Release();
        if (dc_) DeleteDC(dc_);
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        s.surfaces.erase(this);
    }

    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        if (ShouldFail("IDirectDrawSurface::GetSurfaceDesc")) return DDERR_GENERIC;
        // Describe rewrites the caller's record but keeps its dwSize; the pixel pointer is handed
        // out only by Lock.
        Describe(desc);
        desc->lpSurface = nullptr;
        return DD_OK;
    }

    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        // Checks run in a fixed order: a lost surface fails before any injected fault, and only
        // then is a second Lock refused with DDERR_SURFACEBUSY.
        if (lost_) return DDERR_SURFACELOST;
        if (ShouldFail("IDirectDrawSurface::Lock:WasStillDrawing")) return DDERR_WASSTILLDRAWING;
        if (ShouldFail("IDirectDrawSurface::Lock")) return DDERR_GENERIC;
        if (locked_) return DDERR_SURFACEBUSY;
        RECT whole{0, 0, width_, height_};
        RECT r = rect ? *rect : whole;
        // The rectangle must be non-empty and lie wholly inside the surface; it is never clipped.
        if (Empty(r) || r.left < 0 || r.top < 0 || r.right > width_ || r.bottom > height_) return DDERR_INVALIDRECT;
        Describe(desc);
        // Points at the rectangle's top-left pixel, e.g. top 3, left 10, pitch 1280 and 2 bytes
        // per pixel give offset 3 * 1280 + 10 * 2 = 3860; rows still lie lPitch bytes apart.
        desc->lpSurface = Pixels() + static_cast<std::ptrdiff_t>(r.top) * pitch_ +
                          static_cast<std::ptrdiff_t>(r.left) * layout_.BytesPerPixel();
        locked_ = true;
        return DD_OK;
    }

    HRESULT Unlock(void*) override {
        if (ShouldFail("IDirectDrawSurface::Unlock")) return DDERR_GENERIC;
        // The rectangle argument is ignored; Unlock only clears the single lock flag.
        if (!locked_) return DDERR_NOTLOCKED;
        locked_ = false;
        return DD_OK;
    }

    HRESULT IsLost() override {
        if (ShouldFail("IDirectDrawSurface::IsLost")) return DDERR_SURFACELOST;
        return lost_ ? DDERR_SURFACELOST : DD_OK;
    }

    HRESULT Restore() override {
        if (ShouldFail("IDirectDrawSurface::Restore")) return DDERR_GENERIC;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        // Restoring a surface that is not lost succeeds without looking at the mode.
        if (!lost_) return DD_OK;
        // A surface made in another display mode cannot come back.
        if (!(layout_ == s.current.layout)) return DDERR_WRONGMODE;
        // A primary must also still wrap the current display memory block, since that memory is
        // what it shows.
        if (primary_ && (block_ != s.memory)) return DDERR_WRONGMODE;
        lost_ = false;
        return DD_OK;
    }

    HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD, void*) override {
        if (ShouldFail("IDirectDrawSurface::Blt")) return DDERR_GENERIC;
        auto* src = static_cast<Surface*>(source);
        if (!src) return DDERR_INVALIDPARAMS;
        // Missing rectangles default to the whole destination and the whole source; unequal sizes
        // make Copy stretch.
        RECT d = destRect ? *destRect : RECT{0, 0, width_, height_};
        RECT sr = sourceRect ? *sourceRect : RECT{0, 0, src->width_, src->height_};
        return Copy(d, *src, sr, true);
    }

    HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD) override {
        if (ShouldFail("IDirectDrawSurface::BltFast")) return DDERR_GENERIC;
        auto* src = static_cast<Surface*>(source);
        if (!src) return DDERR_INVALIDPARAMS;
        RECT sr = sourceRect ? *sourceRect : RECT{0, 0, src->width_, src->height_};
        // The destination takes the source rectangle's size, so BltFast never stretches, and it
        // passes false so the clipper is not applied.
        RECT d{static_cast<LONG>(x), static_cast<LONG>(y), static_cast<LONG>(x) + (sr.right - sr.left),
               static_cast<LONG>(y) + (sr.bottom - sr.top)};
        return Copy(d, *src, sr, false);
    }

    HRESULT GetDC(HDC* dc) override {
        if (!dc) return DDERR_INVALIDPARAMS;
        *dc = nullptr;
        if (lost_) return DDERR_SURFACELOST;
        if (ShouldFail("IDirectDrawSurface::GetDC")) return DDERR_GENERIC;
        // Only one DC per surface at a time; it stays in dc_ until ReleaseDC or the destructor
        // deletes it.
        if (dc_) return DDERR_DCALREADYCREATED;
        PixelTarget t;
        t.rowZero = Pixels();
        t.stride = pitch_;
        t.width = width_;
        t.height = height_;
        t.layout = layout_;
        // An 8-bit surface draws through a 256-entry color table copied from the system palette,
        // reordered from PALETTEENTRY's red-green-blue into RGBQUAD's blue-green-red.
        if (layout_.bitCount == 8) {
            PALETTEENTRY pal[256];
            GetSystemPalette(pal);
            for (const PALETTEENTRY& e : pal) t.colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
        }
        // If GDI cannot draw over this target, no DC is created and *dc stays null.
        if (!t.Drawable()) return DDERR_INVALIDPIXELFORMAT;
        dc_ = CreateDcOverPixels(t);
        *dc = dc_;
        return DD_OK;
    }

    HRESULT ReleaseDC(HDC dc) override {
        if (ShouldFail("IDirectDrawSurface::ReleaseDC")) return DDERR_GENERIC;
        // The handle must be the one GetDC returned; any other, or a call when no DC is out, fails
        // with DDERR_NODC.
        if (!dc_ || dc != dc_) return DDERR_NODC;
        DeleteDC(dc_);
        dc_ = nullptr;
        // GDI drawing on the primary reaches the presenter only now, as one present of the whole
        // surface.
        if (primary_) Presented(RECT{0, 0, width_, height_});
        return DD_OK;
    }

    HRESULT SetClipper(IDirectDrawClipper* clipper) override {
        if (ShouldFail("IDirectDrawSurface::SetClipper")) return DDERR_GENERIC;
        // AddRef comes before Release so that re-attaching the clipper already set does not drop
        // its count to 0 and free it; null detaches.
        if (clipper) clipper->AddRef();
        if (clipper_) clipper_->Release();
        clipper_ = static_cast<Clipper*>(clipper);
        return DD_OK;
    }

    void MarkLost() override { lost_ = true; }
    bool primary() const { return primary_; }

private:
    BYTE* Pixels() const { return block_->data(); }

    void Describe(DDSURFACEDESC* desc) const {
        DWORD size = desc->dwSize;
        *desc = DDSURFACEDESC{};
        desc->dwSize = size;
        desc->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = static_cast<DWORD>(width_);
        desc->dwHeight = static_cast<DWORD>(height_);
        desc->lPitch = pitch_;
        desc->ddsCaps.dwCaps = primary_ ? DDSCAPS_PRIMARYSURFACE : (DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY);
        FillPixelFormat(layout_, &desc->ddpfPixelFormat);
    }

    // An attached clipper's window takes precedence over the cooperative window given at creation.
    HWND Window() const { return clipper_ ? clipper_->window() : window_; }

    // Same-format copy with nearest-pixel stretching. The destination is
    // limited to this surface and, with a clipper, to its window's client
    // rectangle; source pixels are read only inside the source surface.
    HRESULT Copy(const RECT& dest, Surface& src, const RECT& srcRect, bool useClipper) {
        if (lost_ || src.lost_) return DDERR_SURFACELOST;
        if (!(layout_ == src.layout_)) return DDERR_INVALIDPIXELFORMAT;
        if (Empty(dest) || Empty(srcRect)) return DDERR_INVALIDRECT;
        if (srcRect.left < 0 || srcRect.top < 0 || srcRect.right > src.width_ || srcRect.bottom > src.height_)
            return DDERR_INVALIDRECT;
        // Example: a 100x50 destination at left -10 on a 640x480 surface leaves visible columns 0
        // to 90, and CopyRows starts 10 columns into the source. The same-size test below uses the
        // unclipped rectangles.
        RECT visible = Intersect(dest, RECT{0, 0, width_, height_});
        HWND window = Window();
        if (useClipper && primary_ && clipper_ && window) visible = Intersect(visible, ClientRectOnDesktop(window));
        if (!Empty(visible)) {
            if (dest.right - dest.left == srcRect.right - srcRect.left &&
                dest.bottom - dest.top == srcRect.bottom - srcRect.top)
                CopyRows(visible, dest, src, srcRect);
            else
                Stretch(visible, dest, src, srcRect);
        }
        // Primary copies are presented even when nothing was visible.
        if (primary_) Presented(visible);
        return DD_OK;
    }

    // The present of every frame: plain row copies, no stepping.
    void CopyRows(const RECT& visible, const RECT& dest, const Surface& src, const RECT& srcRect) {
        const int bpp = layout_.BytesPerPixel();
        // Width and start come from the clipped rectangle; the source start is shifted by as much
        // as clipping moved the destination's top-left.
        const std::size_t rowBytes = static_cast<std::size_t>(visible.right - visible.left) * bpp;
        BYTE* d = Pixels() + static_cast<std::ptrdiff_t>(visible.top) * pitch_ +
                  static_cast<std::ptrdiff_t>(visible.left) * bpp;
        const BYTE* s = src.Pixels() + static_cast<std::ptrdiff_t>(srcRect.top + (visible.top - dest.top)) * src.pitch_ +
                        static_cast<std::ptrdiff_t>(srcRect.left + (visible.left - dest.left)) * bpp;
        for (LONG y = visible.top; y < visible.bottom; ++y, d += pitch_, s += src.pitch_) {
            // Rows of a window lie a desktop pitch apart, where the hardware
            // prefetcher starts cold on every row; fetch the next one early.
            if (y + 1 < visible.bottom)
                for (std::size_t k = 0; k < rowBytes; k += 64) {
                    __builtin_prefetch(d + pitch_ + k, 1);
                    __builtin_prefetch(s + src.pitch_ + k, 0);
                }
            // memmove keeps a row correct when a surface copies onto itself with overlapping
            // columns.
            std::memmove(d, s, rowBytes);
        }
    }

    void Stretch(const RECT& visible, const RECT& dest, const Surface& src, const RECT& srcRect) {
        const int bpp = layout_.BytesPerPixel();
        // 64-bit arithmetic keeps products such as (y - dest.top) * sh from overflowing a LONG.
        const long long dw = dest.right - dest.left, dh = dest.bottom - dest.top;
        const long long sw = srcRect.right - srcRect.left, sh = srcRect.bottom - srcRect.top;
        for (LONG y = visible.top; y < visible.bottom; ++y) {
            // Nearest row by truncation: a destination height of 200 over a source height of 100
            // maps offset 3 to 3 * 100 / 200 = 1. Because the offset is below dh, sy stays below
            // srcRect.bottom, which Copy checked against the source.
            long long sy = srcRect.top + (y - dest.top) * sh / dh;
            BYTE* d = Pixels() + static_cast<std::ptrdiff_t>(y) * pitch_;
            const BYTE* s = src.Pixels() + static_cast<std::ptrdiff_t>(sy) * src.pitch_;
            for (LONG x = visible.left; x < visible.right; ++x) {
                long long sx = srcRect.left + (x - dest.left) * sw / dw;
                std::memcpy(d + static_cast<std::ptrdiff_t>(x) * bpp, s + sx * bpp, static_cast<std::size_t>(bpp));
            }
        }
    }

    // The rectangle is ignored: the presenter always gets the whole surface and the window's
    // client rectangle on the desktop.
    void Presented(const RECT&) {
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        // Counted even when there is no presenter or window.
        ++s.presents;
        DisplayPresenter* p = ActiveDisplayPresenter();
        HWND window = Window();
        if (!p || !window) return;
        PixelTarget t;
        t.rowZero = Pixels();
        t.stride = pitch_;
        t.width = width_;
        t.height = height_;
        t.layout = layout_;
        p->Presented(window, t, ClientRectOnDesktop(window));
    }

    std::atomic<ULONG> refs_{1};
    bool primary_;
    PixelBlock block_;
    int width_, height_;
    LONG pitch_;
    PixelLayout layout_;
    HWND window_;  // the cooperative window, for presenting without a clipper
    // Set by MarkLost; while set, Lock, GetDC, Blt and BltFast fail with DDERR_SURFACELOST until
    // Restore clears it.
    bool lost_ = false;
    bool locked_ = false;
    HDC dc_ = nullptr;
    // Holds one reference, taken in SetClipper and dropped in SetClipper or the destructor.
    Clipper* clipper_ = nullptr;
};
class DirectDraw final : public IDirectDraw {
public:
    // Destroying the exclusive owner gives up exclusivity and puts back the desktop mode if
    // another mode is current.
    ~DirectDraw() override {
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        if (s.exclusiveOwner == this) {
            s.exclusiveOwner = nullptr;
            if (!(s.current == s.desktop)) EnterMode(s, s.desktop);
        }
    }
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override {
        ULONG left = --refs_;
        if (left == 0) delete this;
        return left;
    }

    HRESULT Initialize(const void*) override {
        if (ShouldFail("IDirectDraw::Initialize")) return DDERR_GENERIC;
        // Only the first Initialize succeeds; GetDisplayMode and CreateSurface also set up the
        // shared state if needed.
        if (initialised_) return DDERR_ALREADYINITIALIZED;
        initialised_ = true;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        EnsureInitialised(s);
        return DD_OK;
    }

    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override {
        if (ShouldFail("IDirectDraw::SetCooperativeLevel")) return DDERR_GENERIC;
        bool exclusive = (flags & DDSCL_EXCLUSIVE) != 0;
        // Exclusive and fullscreen must be given together; otherwise DDSCL_NORMAL is required, so
        // DDSCL_FULLSCREEN alone or 0 fails with DDERR_INVALIDPARAMS.
        if (exclusive != ((flags & DDSCL_FULLSCREEN) != 0)) return DDERR_INVALIDPARAMS;
        if (!exclusive && !(flags & DDSCL_NORMAL)) return DDERR_INVALIDPARAMS;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        // Only one object holds exclusive mode; the owner may ask again, and switching the owner
        // to normal releases it.
        if (exclusive && s.exclusiveOwner && s.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
        window_ = window;
        level_ = flags;
        if (exclusive) s.exclusiveOwner = this;
        else if (s.exclusiveOwner == this) s.exclusiveOwner = nullptr;
        return DD_OK;
    }

    HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) override {
        if (ShouldFail("IDirectDraw::SetDisplayMode")) return DDERR_GENERIC;
        // level_ is nonzero only after a successful SetCooperativeLevel, since every accepted flag
        // set contains DDSCL_NORMAL or DDSCL_EXCLUSIVE.
        if (!level_) return DDERR_NOCOOPERATIVELEVELSET;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        if (s.exclusiveOwner != this) return DDERR_NOEXCLUSIVEMODE;
        Mode m;
        // Only 8, 16, 24 and 32 bits per pixel map to a layout; width and height must each be 1 to
        // 8192.
        switch (bitsPerPixel) {
        case 8: m.layout = kLayoutPal8; break;
        case 16: m.layout = kLayoutRgb565; break;
        case 24: m.layout = kLayoutRgb24; break;
        case 32: m.layout = kLayoutXrgb32; break;
        default: return DDERR_INVALIDMODE;
        }
        if (width == 0 || height == 0 || width > 8192 || height > 8192) return DDERR_INVALIDMODE;
        m.width = static_cast<int>(width);
        m.height = static_cast<int>(height);
        EnterMode(s, m);
        return DD_OK;
    }

    HRESULT RestoreDisplayMode() override {
        if (ShouldFail("IDirectDraw::RestoreDisplayMode")) return DDERR_GENERIC;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        if (!(s.current == s.desktop)) EnterMode(s, s.desktop);
        return DD_OK;
    }

    HRESULT GetDisplayMode(DDSURFACEDESC* desc) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        EnsureInitialised(s);
        DWORD size = desc->dwSize;
        *desc = DDSURFACEDESC{};
        desc->dwSize = size;
        // DDSD_CAPS is not set because the display mode is not a surface.
        desc->dwFlags = DDSD_WIDTH | DDSD_HEIGHT | DDSD_PITCH | DDSD_PIXELFORMAT;
        desc->dwWidth = static_cast<DWORD>(s.current.width);
        desc->dwHeight = static_cast<DWORD>(s.current.height);
        desc->lPitch = Pitch(s.current.width, s.current.layout);
        FillPixelFormat(s.current.layout, &desc->ddpfPixelFormat);
        return DD_OK;
    }

    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void*) override {
        if (!surface) return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC) || !(desc->dwFlags & DDSD_CAPS)) return DDERR_INVALIDPARAMS;
        if (ShouldFail("IDirectDraw::CreateSurface")) return DDERR_OUTOFMEMORY;
        if (!level_) return DDERR_NOCOOPERATIVELEVELSET;
        DisplayState& s = State();
        std::lock_guard guard(s.lock);
        EnsureInitialised(s);
        // The primary shares the current mode's memory block and takes its size and layout from
        // that mode; any size in desc is ignored.
        if (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) {
            *surface = new Surface(true, s.memory, s.current.width, s.current.height,
                                   Pitch(s.current.width, s.current.layout), s.current.layout, window_);
            return DD_OK;
        }
        if ((desc->dwFlags & (DDSD_WIDTH | DDSD_HEIGHT)) != (DDSD_WIDTH | DDSD_HEIGHT)) return DDERR_INVALIDPARAMS;
        if (desc->dwWidth == 0 || desc->dwHeight == 0 || desc->dwWidth > 16384 || desc->dwHeight > 16384)
            return DDERR_INVALIDPARAMS;
        // Offscreen surfaces use the current mode's pixel layout, so copies between them and the
        // primary pass the same-format check while the mode is unchanged.
        Mode m{static_cast<int>(desc->dwWidth), static_cast<int>(desc->dwHeight), s.current.layout};
        *surface = new Surface(false, NewBlock(m), m.width, m.height, Pitch(m.width, m.layout), m.layout, window_);
        return DD_OK;
    }

    HRESULT CreateClipper(DWORD, IDirectDrawClipper** clipper, void*) override {
        if (!clipper) return DDERR_INVALIDPARAMS;
        *clipper = nullptr;
        if (ShouldFail("IDirectDraw::CreateClipper")) return DDERR_GENERIC;
        *clipper = new Clipper;
        return DD_OK;
    }

private:
    std::atomic<ULONG> refs_{1};
    // Guards only against a second Initialize.
    bool initialised_ = false;
    HWND window_ = nullptr;
    DWORD level_ = 0;
};
}  // namespace

HRESULT CreateDirectDrawInstance(IDirectDraw** directDraw) {
    if (!directDraw) return E_INVALIDARG;
    *directDraw = nullptr;
    // On success the caller owns the single initial reference.
    if (ShouldFail("CoCreateInstance(DirectDraw)")) return E_FAIL;
    *directDraw = new DirectDraw;
    return S_OK;
}
}  // namespace platform
