/*
 * Wraps a GDI DIB section selected into its own memory DC and mirrors its pixels in a surface
 * descriptor, so GDI can draw into memory that the blitters then read. CreateSurface is the one
 * place that makes the bitmap, the DC and the descriptor together. Load and CopyFromDC call it and
 * then draw through the DC, and Release undoes all three. Each creation first releases what the
 * object held, so it holds at most one bitmap at a time.
 */
#include "draw/dib_surface.h"

#include <vector>

#include "file/image_loader.h"
#include "file/memory_file.h"
#include "platform/gdi/gdi_dc.h"

namespace tobikumoGameSDK3rd {

CDIBSurface::CDIBSurface() { SurfaceInfo.attach(new CSurfaceInfo); }

CDIBSurface::~CDIBSurface() { Release(); }

// The image is read into memory, handed to a loader from the factory, sized, and then rendered
// into the DC of a fresh surface of that size. A failure after CreateSurface leaves the new,
// undrawn surface in place.
std::int32_t CDIBSurface::Load(const std::string& fileName, std::int32_t bpp) {
    CMemoryFile file;
    // A file that cannot be read has no image to offer the loaders.
    if (file.Read(fileName) != 0) return 1;
    KTL::counted_ptr<CImageLoaderBase> loader = KTL::create_product_ptr(ImageLoaderFactory);
    if (!loader.get() || loader->Load(&file) != 0) return 1;
    std::int32_t w = 0, h = 0;
    if (loader->GetSize(&w, &h) != 0) return 2;
    if (CreateSurface(w, h, bpp, false) != 0) return 3;
    if (loader->Render(MemoryDC) != 0) return 4;
    return 0;
}

// Example: rect (10,20)-(13,22) makes a 3 by 2 surface, and source pixel (10,20) lands at (0,0).
std::int32_t CDIBSurface::CopyFromDC(platform::HDC src, const RECT* rect, std::int32_t bpp) {
    if (!rect) return 1;
    if (CreateSurface(rect->right - rect->left, rect->bottom - rect->top, bpp, false) != 0) return 1;
    for (platform::LONG y = rect->top; y < rect->bottom; ++y)
        for (platform::LONG x = rect->left; x < rect->right; ++x)
            platform::SetPixel(MemoryDC, x - rect->left, y - rect->top, platform::GetPixel(src, x, y));
    return 0;
}

std::int32_t CDIBSurface::SaveBitmap(const std::string& fileName, const RECT* rect) {
    return GetSurfaceInfo()->SaveBitmap(fileName, rect);
}

// Release comes first, so any failed return leaves the object without a bitmap or DC.
std::int32_t CDIBSurface::CreateSurface(std::int32_t width, std::int32_t height, std::int32_t bpp, bool alpha) {
    Release();
    if (width <= 0 || height <= 0) return 1;
    const std::int32_t bits = alpha ? 32 : bpp;
    // An 8-bit section carries the static-colour table; others need none.
    std::vector<platform::BYTE> block(bits == 8 ? 1068 : 44, 0);
    auto* info = reinterpret_cast<platform::BITMAPINFO*>(block.data());
    if (bits == 8) BuildDibColorTable(info);
    info->bmiHeader = platform::BITMAPINFOHEADER{};
    info->bmiHeader.biSize = 40;
    info->bmiHeader.biWidth = width;
    // A negative height puts row 0 at the top of the memory.
    info->bmiHeader.biHeight = -height;
    info->bmiHeader.biPlanes = 1;
    info->bmiHeader.biBitCount = static_cast<platform::WORD>(bits);
    info->bmiHeader.biCompression = platform::BI_RGB;

    // The screen DC is only borrowed for the creation and given back at once.
    platform::HDC screen = platform::GetDC(nullptr);
    if (!screen) return 1;
    void* pixels = nullptr;
    platform::HBITMAP bitmap =
        platform::CreateDIBSection(screen, info, platform::DIB_RGB_COLORS, &pixels, nullptr, 0);
    platform::ReleaseDC(nullptr, screen);
    if (!bitmap) return 1;
    platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    // A bitmap that cannot be selected into a DC is deleted together with the DC, so nothing half
    // made is kept.
    if (!dc || !platform::SelectObject(dc, bitmap)) {
        if (dc) platform::DeleteDC(dc);
        platform::DeleteObject(bitmap);
        return 1;
    }
    Bitmap = bitmap;
    MemoryDC = dc;
    Bits = pixels;
    Width = width;
    Height = height;
    BitsPerPixel = bits;

    // Depths other than 8, 15, 16, 24 and 32 keep the Error type and get a pitch of 0.
    SurfaceType type = SurfaceType::Error;
    std::int32_t bytes = 0;
    switch (bits) {
    case 8: type = SurfaceType::Unknown; bytes = 1; break;
    case 15:
    case 16: type = SurfaceType::RGB555; bytes = 2; break;
    case 24: type = SurfaceType::RGB888; bytes = 3; break;
    case 32: type = alpha ? SurfaceType::ARGB8888 : SurfaceType::XRGB8888; bytes = 4; break;
    default: break;
    }
    // Rows are padded to 4 bytes: width 5 at 24 bits gives 15 + 3 = 18, masked down to 16.
    GetSurfaceInfo()->SetSurface(pixels, (width * bytes + 3) & ~3, width, height, type);
    return 0;
}

std::int32_t CDIBSurface::Clear(const RECT* rect) {
    return GetSurfaceInfo()->GeneralEffect(EffectKind::Fill, rect, nullptr);
}

// The DC is deleted before the bitmap selected into it. Width and Height are left as they were,
// and GetSize reports failure through the missing DC instead.
std::int32_t CDIBSurface::Release() {
    if (MemoryDC) platform::DeleteDC(MemoryDC);
    if (Bitmap) platform::DeleteObject(Bitmap);
    MemoryDC = nullptr;
    Bitmap = nullptr;
    Bits = nullptr;
    GetSurfaceInfo()->ReleaseSurface();
    return 0;
}

std::int32_t CDIBSurface::GetSize(std::int32_t* width, std::int32_t* height) {
    if (!MemoryDC) return 1;
    *width = Width;
    *height = Height;
    return 0;
}

}  // namespace tobikumoGameSDK3rd
