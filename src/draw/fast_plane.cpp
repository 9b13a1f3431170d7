/*
 * Manages a plane's pixels, which live in a DirectDraw off-screen or primary surface, a GDI DIB
 * section with its DC, or heap memory; a surface descriptor describes whichever is current.
 * Creating pixels adds the plane to its screen's plane list and Release removes it. Neither
 * happens while Restore runs, so a plane rebuilt during a restore keeps its one entry and its file
 * name. Restore, called by the screen after a lost surface or a display change, copies the pixels
 * through a temporary plane, reloads the file, or makes the plane again and calls OnRestore.
 */
#include "draw/fast_plane.h"

#include <memory>

#include "draw/fast_draw.h"
#include "draw/surface_manager.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "platform/gdi/gdi_dc.h"

namespace tobikumoGameSDK3rd {

using platform::BYTE;

namespace {

// A plane larger than this is refused: its size in bytes would not fit the
// descriptor's 32-bit pitch arithmetic.
constexpr std::int64_t kMaxPlaneBytes = 0x7FFFFFFF;

// Lock answers "still drawing" while the platform is busy; a bounded number
// of retries keeps a device that never finishes from hanging the thread.
constexpr int kStillDrawingRetries = 100000;

}  // namespace

CFastPlane::CFastPlane(CFastDraw* owner) : OwnerDraw(owner) { ResetColorKey(); }

CFastPlane::~CFastPlane() { Release(); }

// A plane made without a screen uses the calling thread's screen at each call, and may get null.
CFastDraw* CFastPlane::Owner() const { return OwnerDraw ? OwnerDraw : CFastDraw::GetThreadFastDraw(); }

SurfaceType CFastPlane::DisplayType() const {
    CFastDraw* owner = Owner();
    return owner ? owner->GetPrimary()->GetSurfaceType() : SurfaceType::None;
}

void CFastPlane::JoinPlaneList() {
    if (CFastDraw* owner = Owner()) owner->AddPlane(this);
}

void CFastPlane::LeavePlaneList() {
    if (CFastDraw* owner = Owner()) owner->RemovePlane(this);
}

std::int32_t CFastPlane::GetSize(std::int32_t* width, std::int32_t* height) {
    if (width) *width = Width;
    if (height) *height = Height;
    // The sizes are written even for an invalid descriptor; the result tells which case applies.
    return GetSurfaceInfo()->IsValid() ? 0 : 1;
}

std::int32_t CFastPlane::Resize(std::int32_t width, std::int32_t height) {
    // A different size goes through CreateSurface, which drops the contents, resets the colour key
    // and makes the plane without alpha.
    if (width == Width && height == Height) return 0;
    return CreateSurface(width, height, false);
}

std::int32_t CFastPlane::CreateSurfaceOfType(std::int32_t width, std::int32_t height, SurfaceType type) {
    // Pixels made earlier are given back first, so the plane keeps one
    // plane-list entry and leaks nothing when it is made again.
    if (GetSurfaceInfo()->IsValid() || Surface || OwnsMemory || DIBSection) Release();
    return CreateMemorySurface(width, height, type, false);
}

std::int32_t CFastPlane::CreateMemorySurface(std::int32_t width, std::int32_t height, SurfaceType type, bool clear) {
    // The size is stored before the checks, so a refused size is still recorded.
    Width = width;
    Height = height;
    const std::int64_t bytes = BytesPerPixel(type);
    // Example: 50000 by 50000 at 2 bytes is 5,000,000,000 bytes, above the limit, so the result is
    // 1. Palettised memory planes are always refused.
    if (width <= 0 || height <= 0 || bytes == 0 || type == SurfaceType::PAL8 ||
        static_cast<std::int64_t>(width) * height * bytes > kMaxPlaneBytes)
        return 1;
    void* pixels = nullptr;
    std::int32_t pitch = static_cast<std::int32_t>(width * bytes);
    if (type == SurfaceType::RGB555 && UseDIB) {
        platform::BITMAPINFO info{};
        info.bmiHeader.biSize = 40;
        info.bmiHeader.biWidth = width;
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 16;
        info.bmiHeader.biCompression = platform::BI_RGB;
        platform::HDC screen = platform::GetDC(nullptr);
        DIBSection = platform::CreateDIBSection(screen, &info, platform::DIB_RGB_COLORS, &pixels, nullptr, 0);
        if (screen) platform::ReleaseDC(nullptr, screen);
        if (!DIBSection) return 1;
        DC = platform::CreateCompatibleDC(nullptr);
        // A plane without its DC could never be painted: no pixels either.
        if (!DC || !platform::SelectObject(DC, DIBSection)) {
            if (DC) platform::DeleteDC(DC);
            DC = nullptr;
            platform::DeleteObject(DIBSection);
            DIBSection = nullptr;
            return 1;
        }
        // DIB rows are padded to 4 bytes: width 3 gives 6 + 3 = 9, masked down to 8.
        pitch = (width * 2 + 3) & ~3;
    } else {
        pixels = new (std::nothrow) BYTE[static_cast<std::size_t>(width) * height * bytes];
        if (!pixels) return 1;
    }
    GetSurfaceInfo()->SetSurface(pixels, pitch, width, height, type);
    Alpha = HasAlphaChannel(type);
    // This is also set for a DIB section; Release clears it there before the heap delete is
    // reached.
    OwnsMemory = true;
    if (clear) Clear(nullptr);
    if (!Restoring) JoinPlaneList();
    return 0;
}

// The colour key is reset before creation and recomputed only after a successful one.
std::int32_t CFastPlane::CreateSurface(std::int32_t width, std::int32_t height, bool alpha) {
    ResetColorKey();
    std::int32_t result = InnerCreateSurface(width, height, alpha, false);
    if (result != 0) return result;
    RefreshColorKey();
    return 0;
}

std::int32_t CFastPlane::InnerCreateSurface(std::int32_t width, std::int32_t height, bool alpha, bool displayFormat) {
    // Whatever was held is released first, so any failure leaves the plane empty.
    Release();
    if (width == 0 || height == 0) return 1;
    const SurfaceType display = DisplayType();
    // An alpha plane on a listed display type gets memory in that display's alpha variant. On any
    // other display it gets no pixels, only the alpha mark and its list entry.
    if (alpha) {
        switch (display) {
        case SurfaceType::PAL8:
        case SurfaceType::RGB555:
        case SurfaceType::RGB565:
        case SurfaceType::RGB888:
        case SurfaceType::XRGB8888:
        case SurfaceType::BGR888:
        case SurfaceType::XBGR8888: return CreateMemorySurface(width, height, GetAlphaVariant(display), true);
        default:
            Clear(nullptr);
            Alpha = true;
            if (!Restoring) JoinPlaneList();
            return 0;
        }
    }
    // On a palettised display, planes not in display format get 16-bit memory (a DIB section when
    // UseDIB is set); display-format planes go on to a surface.
    if (display == SurfaceType::PAL8) {
        if (!displayFormat) return CreateMemorySurface(width, height, SurfaceType::RGB555, true);
        DisplayFormat = true;
    } else if (displayFormat) {
        DisplayFormat = true;
    }
    CFastDraw* owner = Owner();
    std::int32_t primaryWidth = 0, primaryHeight = 0;
    if (owner) owner->GetPrimary()->GetSize(&primaryWidth, &primaryHeight);
    // A plane larger than the primary in either direction gets memory in the display type instead.
    // Without a screen the primary size stays 0.
    if (width > primaryWidth || height > primaryHeight)
        return CreateMemorySurface(width, height, display, true);

    platform::IDirectDraw* directDraw = owner ? owner->GetDirectDraw() : nullptr;
    if (!directDraw) return 1;
    platform::DDSURFACEDESC desc;
    desc.dwSize = sizeof desc;
    desc.dwFlags = platform::DDSD_CAPS | platform::DDSD_HEIGHT | platform::DDSD_WIDTH;
    desc.dwHeight = static_cast<platform::DWORD>(height);
    // Odd 24-bit widths are asked one wider; the plane keeps its own width.
    const bool threeBytes = display == SurfaceType::RGB888 || display == SurfaceType::BGR888;
    // Example: width 5 on a 24-bit display asks for 6.
    desc.dwWidth = static_cast<platform::DWORD>(threeBytes && (width & 1) ? width + 1 : width);
    desc.ddsCaps.dwCaps = platform::DDSCAPS_OFFSCREENPLAIN | (SystemMemory ? platform::DDSCAPS_SYSTEMMEMORY : 0);
    if (platform::FAILED(directDraw->CreateSurface(&desc, &Surface, nullptr))) {
        Surface = nullptr;
        GetDebugLog().PrintString(sjis::kFastPlaneCreateSurfaceFailed);
        return 2;
    }
    Width = width;
    Height = height;
    UpdateSurfaceInfo();
    Clear(nullptr);
    Alpha = alpha;
    if (!Restoring) JoinPlaneList();
    return 0;
}

// Reads the pixel address and pitch by locking and then unlocking the whole surface; the address
// is kept in the descriptor after the unlock. Only the still-drawing answer is retried.
std::int32_t CFastPlane::UpdateSurfaceInfo() {
    CSurfaceInfo* info = GetSurfaceInfo();
    const SurfaceType type = CDirectDrawSurfaceManager::GetSurfaceType(Surface);
    platform::DDSURFACEDESC desc;
    desc.dwSize = sizeof desc;
    platform::HRESULT hr = platform::DDERR_GENERIC;
    if (Surface) {
        for (int i = 0; i < kStillDrawingRetries; ++i) {
            hr = Surface->Lock(nullptr, &desc, 0, nullptr);
            if (hr != platform::DDERR_WASSTILLDRAWING) break;
        }
    }
    if (platform::SUCCEEDED(hr)) {
        info->SetSurface(desc.lpSurface, desc.lPitch, Width, Height, type);
        Surface->Unlock(nullptr);
        return 0;
    }
    // A primary that cannot be locked keeps its size and type with no pixels and a locker that
    // denies access; other planes lose the descriptor.
    if (Primary) {
        info->SetSurface(nullptr, 0, Width, Height, type);
        KTL::counted_ptr<CSurfaceLockerBase> denied;
        denied.attach(new CDeniedSurfaceLocker);
        info->SetLocker(denied);
        return 1;
    }
    info->ReleaseSurface();
    return 1;
}

std::int32_t CFastPlane::CreatePrimary(bool* flipChain, std::int32_t width, std::int32_t height) {
    Primary = true;
    Release();
    ResetColorKey();
    CFastDraw* owner = Owner();
    platform::IDirectDraw* directDraw = owner ? owner->GetDirectDraw() : nullptr;
    if (!directDraw) return 1;
    if (flipChain) *flipChain = false;
    platform::DDSURFACEDESC desc;
    desc.dwSize = sizeof desc;
    desc.dwFlags = platform::DDSD_CAPS;
    desc.ddsCaps.dwCaps = platform::DDSCAPS_PRIMARYSURFACE;
    if (platform::FAILED(directDraw->CreateSurface(&desc, &Surface, nullptr))) {
        Surface = nullptr;
        GetDebugLog().PrintString(sjis::kFastPlaneCreatePrimaryFailed);
        return 1;
    }
    // A zero width or height takes the screen's stored display size instead.
    if (width != 0 && height != 0) {
        Width = width;
        Height = height;
    } else {
        owner->GetDisplaySize(&Width, &Height);
    }
    // A primary that locks again after a refused one draws again.
    if (UpdateSurfaceInfo() == 0) {
        KTL::counted_ptr<CSurfaceLockerBase> open;
        open.attach(new CNullSurfaceLocker);
        GetSurfaceInfo()->SetLocker(open);
    }
    if (GetSurfaceType() == SurfaceType::PAL8) DisplayFormat = true;
    RefreshColorKey();
    return 0;
}

// The flip-chain argument is unused. The secondary gets the primary's size and no alpha, so on a
// palettised display it becomes 16-bit memory.
std::int32_t CFastPlane::CreateSecondary(CFastPlane* primary, bool*) {
    Release();
    ResetColorKey();
    CFastDraw* owner = Owner();
    if (!owner || !owner->GetDirectDraw() || !primary) return 1;
    std::int32_t width = 0, height = 0;
    primary->GetSize(&width, &height);
    const std::int32_t result = InnerCreateSurface(width, height, false, false);
    if (result != 0) {
        GetDebugLog().PrintString(sjis::kFastPlaneCreateSecondaryFailed);
        return result;
    }
    RefreshColorKey();
    return 0;
}

std::int32_t CFastPlane::Release() {
    CSurfaceInfo* info = GetSurfaceInfo();
    // A DIB section is freed with its DC, and OwnsMemory is cleared so its pixels are not deleted
    // again below.
    if (DIBSection) {
        OwnsMemory = false;
        platform::DeleteDC(DC);
        platform::DeleteObject(DIBSection);
        DC = nullptr;
        DIBSection = nullptr;
    }
    if (OwnsMemory) {
        // Heap pixels are deleted only for a recognised pixel type; otherwise the release is only
        // logged.
        if (IsPixelFormat(info->GetType())) {
            delete[] info->GetPixels();
        } else {
            GetDebugLog().PrintString(sjis::kFastPlaneReleaseUnknown);
        }
        OwnsMemory = false;
    }
    if (Surface) {
        // A DC still held from BeginPaint is given back before the surface is released.
        if (DC) Surface->ReleaseDC(DC);
        DC = nullptr;
        Surface->Release();
        Surface = nullptr;
    }
    // A restore reloads by this name, so only a release outside one forgets it.
    if (!Restoring) FileName.clear();
    Width = 0;
    Height = 0;
    LoadedForPal8 = false;
    info->ReleaseSurface();
    if (!Restoring) LeavePlaneList();
    return 0;
}

std::int32_t CFastPlane::Load(const std::string& fileName) {
    Release();
    ResetColorKey();
    const std::int32_t result = InnerLoad(fileName);
    // The name is stored even when loading failed, so a restore tries the same file again.
    FileName = fileName;
    return result;
}

std::int32_t CFastPlane::InnerLoad(const std::string& fileName) {
    // The name and the key settings are carried across the Release below.
    const std::string keptName = FileName;
    const bool keyByPosition = KeyByPosition;
    const std::int32_t keyX = KeyX, keyY = KeyY;
    const platform::DWORD keyColor = KeyColor;
    Release();
    FileName = keptName;
    KeyByPosition = keyByPosition;
    KeyX = keyX;
    KeyY = keyY;
    KeyColor = keyColor;
    // The name "#notdefined#" yields an empty plane and result 0.
    if (fileName == "#notdefined#") return 0;
    SurfaceType type = DisplayType();
    LoadedForPal8 = false;
    // On a palettised display images load as 16-bit, and the plane remembers that.
    if (type == SurfaceType::PAL8) {
        type = SurfaceType::RGB555;
        LoadedForPal8 = true;
    }
    const std::int32_t result = LoadImageOfType(fileName, type);
    if (result != 0) return result;
    RefreshColorKey();
    return 0;
}

bool CFastPlane::FitsDisplay(SurfaceType display) const {
    const SurfaceType type = GetSurfaceInfo()->GetType();
    // Example: a file loaded as 16-bit for a palettised display no longer fits a 16-bit display,
    // so Restore reloads it. Display types not listed always fit.
    switch (display) {
    case SurfaceType::PAL8:
        return (type == SurfaceType::PAL8 && DisplayFormat) || type == SurfaceType::RGB555 ||
               type == SurfaceType::ARGB4555;
    case SurfaceType::RGB565: return type == SurfaceType::RGB565 || type == SurfaceType::ARGB4565;
    case SurfaceType::RGB555:
        if (LoadedForPal8 && !FileName.empty()) return false;
        return type == SurfaceType::RGB555 || type == SurfaceType::ARGB4555;
    case SurfaceType::RGB888:
    case SurfaceType::BGR888:
    case SurfaceType::XRGB8888:
    case SurfaceType::XBGR8888: return type == display || type == GetAlphaVariant(display);
    default: return true;
    }
}

// Copies the whole source to (0, 0) of the destination.
std::int32_t CFastPlane::CopyPixels(CFastPlane& to, CSurfaceInfo* from) {
    platform::POINT origin{0, 0};
    BltPlacement placement;
    placement.DstPoint = &origin;
    return static_cast<std::int32_t>(to.Blt(BltKind::Copy, from, &placement, nullptr));
}

std::int32_t CFastPlane::Restore() {
    // The guard clears Restoring on every return, so the calls below keep the name and the list
    // entry.
    Restoring = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{Restoring};
    if (GetSurfaceInfo()->GetType() == SurfaceType::Error) return 0;
    const bool lost = Surface && Surface->IsLost() != platform::DD_OK;
    if (!lost) {
        const SurfaceType display = DisplayType();
        const std::int32_t code = ToCode(display);
        // A surface that is not lost is left alone when the display code is outside 2 to 8 or the
        // pixels already fit it.
        if (code < 2 || code > 8 || FitsDisplay(display)) return 0;
    }
    const std::int32_t width = Width, height = Height;
    // With KeepContents, the pixels go to a temporary plane on the thread's screen, the plane is
    // made again, and the pixels are copied back. A failure at any step falls through to a reload
    // or a blank rebuild.
    if (KeepContents && width != 0 && height != 0) {
        auto temporary = std::make_unique<CFastPlane>(CFastDraw::GetThreadFastDraw());
        std::int32_t result = temporary->CreateSurface(width, height, IsAlpha());
        if (result == 0) result = CopyPixels(*temporary, GetSurfaceInfo());
        if (result == 0) {
            result = InnerCreateSurface(width, height, Alpha, DisplayFormat);
            if (result == 0) result = CopyPixels(*this, temporary->GetSurfaceInfo());
        }
        // Destroying the temporary plane here also takes it out of the plane list.
        temporary.reset();
        if (result == 0) {
            RefreshColorKey();
            return 0;
        }
    } else if (KeepContents) {
        RefreshColorKey();
        return 0;
    }
    std::int32_t result = 0;
    // A plane with a file is reloaded, and OnRestore is not called.
    if (!FileName.empty()) return InnerLoad(FileName);
    if (width != 0 && height != 0) result = InnerCreateSurface(width, height, Alpha, DisplayFormat);
    RefreshColorKey();
    result |= OnRestore();
    return result;
}

platform::HDC CFastPlane::BeginPaint() {
    // A DIB section's DC is held for the plane's life and returned on every call. A surface DC is
    // taken once, and a second call before EndPaint is refused.
    if (DIBSection) return DC;
    if (DC) {
        GetDebugLog().PrintString(sjis::kFastPlaneBeginPaintTwice);
        return nullptr;
    }
    if (!Surface || platform::FAILED(Surface->GetDC(&DC))) {
        DC = nullptr;
        return nullptr;
    }
    return DC;
}

void CFastPlane::EndPaint() {
    if (DIBSection) return;
    if (!DC) {
        GetDebugLog().PrintString(sjis::kFastPlaneEndPaintWithoutBegin);
        return;
    }
    // A failed release is tried once more; the DC is forgotten either way,
    // so one failure cannot refuse every later BeginPaint.
    if (Surface && platform::FAILED(Surface->ReleaseDC(DC))) Surface->ReleaseDC(DC);
    DC = nullptr;
}

KTL::counted_ptr<CPlaneBase> CFastPlane::CreateEmptyPlane() {
    KTL::counted_ptr<CPlaneBase> plane;
    plane.attach(new CFastPlane(Owner()));
    return plane;
}

}  // namespace tobikumoGameSDK3rd
