/*
 * Shows the virtual desktop in SDL windows. Presented clips the client rectangle to the desktop,
 * uploads that region into a per-window streaming texture and presents it through the window's
 * renderer. Each HWND maps to a cached WindowOutput under one mutex, and Prepare rebuilds its
 * renderer or texture when the window, renderer, format or size changes. Desktop formats SDL can
 * read as they are get uploaded directly; others are converted pixel by pixel to XRGB8888. A
 * failed upload or draw drops every output and loses every surface, and SDL objects are destroyed
 * only for windows Alive still confirms.
 */
#include <SDL.h>

#include <map>
#include <mutex>

#include "platform/display/display_desktop.h"
#include "platform/display/sdl/display_sdl.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/window/sdl/window_sdl.h"

namespace platform {
namespace {

// Per handle: the SDL window the objects were made for, its renderer, and the texture with the
// format and size Prepare compares to decide on a new one.
struct WindowOutput {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    Uint32 format = 0;
    int width = 0;
    int height = 0;
};

// The SDL format whose memory layout equals the desktop's; 0 for formats
// (8-bit, unknown masks) that are converted to XRGB8888 first.
Uint32 MatchingFormat(const PixelLayout& l) {
    if (l == kLayoutRgb565) return SDL_PIXELFORMAT_RGB565;
    if (l == kLayoutRgb555) return SDL_PIXELFORMAT_RGB555;
    if (l == kLayoutRgb24) return SDL_PIXELFORMAT_BGR24;  // bytes B, G, R
    if (l == kLayoutBgr24) return SDL_PIXELFORMAT_RGB24;  // bytes R, G, B
    if (l == kLayoutXrgb32) return SDL_PIXELFORMAT_RGB888;
    if (l == kLayoutXbgr32) return SDL_PIXELFORMAT_BGR888;
    return 0;
}

class SdlPresenter final : public DisplayPresenter {
public:
    bool QueryDesktop(int* width, int* height, PixelLayout* layout) override {
        // Without SDL video there is no device desktop, and the display keeps its own default
        // mode.
        if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) != 0 || mode.w <= 0 || mode.h <= 0) return false;
        *width = mode.w;
        *height = mode.h;
        switch (mode.format) {
        case SDL_PIXELFORMAT_RGB565: *layout = kLayoutRgb565; break;
        case SDL_PIXELFORMAT_RGB555: *layout = kLayoutRgb555; break;
        case SDL_PIXELFORMAT_BGR24: *layout = kLayoutRgb24; break;
        case SDL_PIXELFORMAT_RGB24: *layout = kLayoutBgr24; break;
        case SDL_PIXELFORMAT_BGR888: *layout = kLayoutXbgr32; break;
        // SDL formats without a match here are reported as XRGB32.
        default: *layout = kLayoutXrgb32; break;
        }
        return true;
    }

    void Presented(HWND window, const PixelTarget& desktop, const RECT& client) override {
        std::lock_guard guard(lock_);
        SDL_Window* sdlWindow = sdl::GetSdlWindow(window);
        if (!sdlWindow) return;
        // Clips the client rectangle to the desktop: client {-10, 0, 700, 480} on a 640x480
        // desktop gives {0, 0, 640, 480}, a 640x480 upload.
        RECT r{std::max<LONG>(client.left, 0), std::max<LONG>(client.top, 0),
               std::min<LONG>(client.right, desktop.width), std::min<LONG>(client.bottom, desktop.height)};
        int w = r.right - r.left, h = r.bottom - r.top;
        if (w <= 0 || h <= 0) return;
        Uint32 format = MatchingFormat(desktop.layout);
        WindowOutput& out = outputs_[window];
        if (out.window != sdlWindow) out = WindowOutput{};  // a new window under an old handle
        out.window = sdlWindow;
        // Unmatched formats get an RGB888 texture, filled from the converted buffer below at 4
        // bytes per pixel.
        if (!Prepare(sdlWindow, out, format ? format : static_cast<Uint32>(SDL_PIXELFORMAT_RGB888), w, h)) return;
        int bpp = desktop.layout.BytesPerPixel();
        const BYTE* first = desktop.rowZero + r.top * desktop.stride + static_cast<std::ptrdiff_t>(r.left) * bpp;
        int status;
        if (format) {
            // The texture is exactly the clipped region, so SDL reads h rows of w pixels from
            // first, stepping by the desktop's stride.
            status = SDL_UpdateTexture(out.texture, nullptr, first, static_cast<int>(desktop.stride));
        } else {
            std::vector<Uint32> converted(static_cast<std::size_t>(w) * h);
            PixelTarget source = desktop;
            // An 8-bit desktop with no colour table of its own is read through the system palette,
            // copied in RGBQUAD order: blue, green, red, reserved.
            if (desktop.layout.bitCount == 8 && source.colors.empty()) {
                PALETTEENTRY pal[256];
                GetSystemPalette(pal);
                for (const PALETTEENTRY& e : pal) source.colors.push_back(RGBQUAD{e.peBlue, e.peGreen, e.peRed, 0});
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    COLORREF c = ReadPixel(source, r.left + x, r.top + y);
                    converted[static_cast<std::size_t>(y) * w + x] =
                        (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                }
            status = SDL_UpdateTexture(out.texture, nullptr, converted.data(), w * 4);
        }
        // Any failure drops all outputs and marks every surface lost, so the SDK restores its
        // surfaces and the next present builds renderer and texture anew.
        if (status != 0 || SDL_RenderClear(out.renderer) != 0 ||
            SDL_RenderCopy(out.renderer, out.texture, nullptr, nullptr) != 0) {
            DropLocked();
            LoseSurfaces();
            return;
        }
        SDL_RenderPresent(out.renderer);
    }

    // Locking entry to DropLocked for callers outside the class.
    void Drop() {
        std::lock_guard guard(lock_);
        DropLocked();
    }

    // SDL leaves a renderer's memory to its owner even when the window goes
    // first, so the renderer is destroyed while its window still exists.
    void Forget(HWND window) override {
        std::lock_guard guard(lock_);
        auto it = outputs_.find(window);
        if (it == outputs_.end()) return;
        // Objects of a window SDL has already destroyed, or of a replaced renderer, are left
        // alone; the entry is erased either way.
        if (Alive(window, it->second)) {
            if (it->second.texture) SDL_DestroyTexture(it->second.texture);
            if (it->second.renderer) SDL_DestroyRenderer(it->second.renderer);
        }
        outputs_.erase(it);
    }

    bool Read(HWND window, int* width, int* height, std::vector<DWORD>* pixels) {
        std::lock_guard guard(lock_);
        auto it = outputs_.find(window);
        if (it == outputs_.end() || !it->second.renderer || !Alive(window, it->second)) return false;
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(it->second.renderer, &w, &h) != 0 || w <= 0 || h <= 0) return false;
        std::vector<Uint32> argb(static_cast<std::size_t>(w) * h);
        // Reads back as ARGB8888 and then clears the alpha byte, leaving 0x00RRGGBB values row by
        // row.
        if (SDL_RenderReadPixels(it->second.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), w * 4) != 0)
            return false;
        pixels->assign(argb.begin(), argb.end());
        for (DWORD& p : *pixels) p &= 0xFFFFFF;
        *width = w;
        *height = h;
        return true;
    }

private:
    bool Prepare(SDL_Window* window, WindowOutput& out, Uint32 format, int w, int h) {
        // A cached renderer that is no longer the window's own makes every cached object stale, so
        // the output restarts with only the window set.
        if (out.renderer && SDL_GetRenderer(window) != out.renderer) out = WindowOutput{window};
        if (!out.renderer) {
            // One streaming upload and one copy per frame: the software
            // renderer does that without a GPU context.
            // The window's own surface is the software renderer's target, not
            // another (GPU) renderer behind it.
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            // A renderer already attached to the window is reused first, then a software renderer
            // is tried, then any renderer.
            out.renderer = SDL_GetRenderer(window);
            if (!out.renderer) out.renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
            if (!out.renderer) out.renderer = SDL_CreateRenderer(window, -1, 0);
            if (!out.renderer) return false;
        }
        // A texture of another format or size is replaced, as after a resize of the client area or
        // a change of desktop format.
        if (out.texture && (out.format != format || out.width != w || out.height != h)) {
            SDL_DestroyTexture(out.texture);
            out.texture = nullptr;
        }
        if (!out.texture) {
            out.texture = SDL_CreateTexture(out.renderer, format, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!out.texture) return false;
            out.format = format;
            out.width = w;
            out.height = h;
        }
        return true;
    }

    // A renderer belongs to its window: SDL tears it down with the window,
    // so only the outputs of windows still alive are destroyed here.
    static bool Alive(HWND window, const WindowOutput& out) {
        // The handle must still map to the same SDL window, and that window's renderer must be the
        // cached one.
        return out.window && sdl::GetSdlWindow(window) == out.window && SDL_GetRenderer(out.window) == out.renderer;
    }

    // Expects lock_ to be held.
    void DropLocked() {
        for (auto& [window, out] : outputs_) {
            if (!Alive(window, out)) continue;
            if (out.texture) SDL_DestroyTexture(out.texture);
            if (out.renderer) SDL_DestroyRenderer(out.renderer);
        }
        outputs_.clear();
    }

    std::mutex lock_;
    std::map<HWND, WindowOutput> outputs_;
};

SdlPresenter& Presenter() {
    // Never deleted, so the presenter outlives every static destructor.
    static SdlPresenter* presenter = new SdlPresenter;
    return *presenter;
}

}  // namespace

DisplayPresenter* SdlDisplayPresenter() { return &Presenter(); }

void NotifyRenderDeviceReset() {
    // Drops every output under the presenter's lock, then marks every surface lost under the
    // display's.
    Presenter().Drop();
    LoseSurfaces();
}

bool ReadWindowTexture(HWND window, int* width, int* height, std::vector<DWORD>* pixels) {
    // Null out-pointers are refused before the presenter is locked.
    if (!width || !height || !pixels) return false;
    return Presenter().Read(window, width, height, pixels);
}

}  // namespace platform
