/*
 * Implements the plane base by forwarding blits, effects, morph blits, fills and saves to the
 * owned CSurfaceInfo, and keeps the colour key in step with it. LoadImageOfType reads a file into
 * memory, lets the image loader decode it, and creates a surface of the image's size and type
 * through the derived class. It then fills that surface by direct conversion or, failing that, by
 * a GDI render followed by a copy blit. Every colour-key setter ends in RefreshColorKey, so the
 * descriptor is given the current key each time.
 */
#include "draw/plane_base.h"

#include <memory>

#include "draw/dib_surface.h"
#include "file/image_loader.h"
#include "file/memory_file.h"

namespace tobikumoGameSDK3rd {

// Each plane starts with a descriptor of its own.
CPlaneBase::CPlaneBase() { SurfaceInfo.attach(new CSurfaceInfo); }

CPlaneBase::~CPlaneBase() = default;

BltResult CPlaneBase::Blt(BltKind kind, CSurfaceInfo* src, const BltPlacement* placement, platform::DWORD* params) {
    return GetSurfaceInfo()->GeneralBlt(kind, src, placement, params);
}

std::int32_t CPlaneBase::Effect(EffectKind kind, const RECT* rect, void* param) {
    return GetSurfaceInfo()->GeneralEffect(kind, rect, param);
}

std::int32_t CPlaneBase::FadeEffect(std::int32_t rate, const RECT* rect) {
    // Only the low byte is used: a rate of 300 gives level 44.
    std::int32_t level = rate & 0xFF;
    return Effect(EffectKind::Fade, rect, &level);
}

std::int32_t CPlaneBase::AddColorEffect(platform::DWORD colour, const RECT* rect) {
    return Effect(EffectKind::AddColor, rect, &colour);
}

std::int32_t CPlaneBase::SubColorEffect(platform::DWORD colour, const RECT* rect) {
    return Effect(EffectKind::SubtractColor, rect, &colour);
}

std::int32_t CPlaneBase::MosaicEffect(std::int32_t blockSize, const RECT* rect) {
    return Effect(EffectKind::Mosaic, rect, &blockSize);
}

std::int32_t CPlaneBase::NegativeEffect(const RECT* rect) { return Effect(EffectKind::Negative, rect, nullptr); }

BltResult CPlaneBase::MorphBlt(BltKind kind, CSurfaceInfo* src, const MorphPolygon* polygon, std::int32_t param) {
    return GetSurfaceInfo()->GeneralMorph(kind, src, polygon, param);
}

std::int32_t CPlaneBase::SetColorKey(platform::DWORD colour) {
    KeyByPosition = false;
    KeyColor = colour;
    return RefreshColorKey();
}

platform::DWORD CPlaneBase::GetColorKey() { return KeyColor; }

std::int32_t CPlaneBase::SetColorKeyPos(std::int32_t x, std::int32_t y) {
    KeyByPosition = true;
    KeyX = x;
    KeyY = y;
    return RefreshColorKey();
}

std::int32_t CPlaneBase::SetColorKeyRGB(std::int32_t r, std::int32_t g, std::int32_t b) {
    // Packed as 0xRRGGBB: (255, 128, 0) becomes 0xFF8000.
    return SetColorKey(static_cast<platform::DWORD>((r << 16) | (g << 8) | b));
}

SurfaceType CPlaneBase::GetSurfaceType() { return GetSurfaceInfo()->GetType(); }

std::int32_t CPlaneBase::LoadImageOfType(const std::string& fileName, SurfaceType type) {
    CMemoryFile file;  // the loader points into it: it outlives the loader
    KTL::counted_ptr<CImageLoaderBase> loader = KTL::create_product_ptr(ImageLoaderFactory);
    // A missing loader and an unreadable file both give -1.
    if (!loader.get() || file.Read(fileName) != 0) return -1;
    if (loader->Load(&file) != 0) return -2;
    // When the loader reports a TBG image, the requested type is replaced by its alpha variant.
    if (loader->IsTbg()) type = GetAlphaType(type);
    std::int32_t w = 0, h = 0;
    loader->GetSize(&w, &h);
    if (CreateSurfaceOfType(w, h, type) != 0) return -3;
    CSurfaceInfo* info = GetSurfaceInfo();
    // This stays -1 when the lock fails, which sends the image down the GDI path below.
    std::int32_t converted = -1;
    if (info->Lock() == 0) {
        // The guard unlocks the descriptor when this block ends, before the blit further down
        // needs it.
        CSurfaceLockGuard guard(info);
        converted = loader->ConvertToSurface(info);
    }
    if (converted == 0) return 0;

    // What the loader cannot convert it draws through GDI, then the copy blit
    // brings it into this plane's format.
    auto dib = std::make_unique<CDIBSurface>();
    if (dib->CreateSurface(w, h, 24, false) != 0) return -4;
    if (loader->Render(dib->GetDC()) != 0) {
        // The surface already exists at the image's size, so it is cleared rather than left
        // holding undefined pixels.
        Clear(nullptr);
        return -5;
    }
    BltPlacement whole;
    // The copy blit converts the 24-bit DIB into this plane's format, and its result becomes the
    // load's result.
    return static_cast<std::int32_t>(Blt(BltKind::Copy, dib->GetSurfaceInfo(), &whole, nullptr));
}

std::int32_t CPlaneBase::Clear(const RECT* rect) { return Effect(EffectKind::Fill, rect, nullptr); }

void CPlaneBase::SetFillColor(platform::DWORD colour) { GetSurfaceInfo()->SetFillColor(colour); }

platform::DWORD CPlaneBase::GetFillColor() { return GetSurfaceInfo()->GetFillColor(); }

// The base plane loads nothing and reports success; CFastPlane overrides this.
std::int32_t CPlaneBase::Load(const std::string&) { return 0; }

std::int32_t CPlaneBase::SaveBitmap(const std::string& fileName, const RECT* rect) {
    return GetSurfaceInfo()->SaveBitmap(fileName, rect);
}

std::int32_t CPlaneBase::SaveTbg(const std::string& fileName, const RECT* rect, bool compress) {
    return GetSurfaceInfo()->SaveTbg(fileName, rect, compress);
}

std::int32_t CPlaneBase::Release() { return 0; }

CSurfaceInfo* CPlaneBase::GetSurfaceInfo() const { return SurfaceInfo.checked_get(); }

void CPlaneBase::ResetColorKey() {
    KeyByPosition = true;
    KeyX = 0;
    KeyY = 0;
    KeyColor = 0;
}

std::int32_t CPlaneBase::RefreshColorKey() {
    std::int32_t result = 0;
    // When the pixel read fails, the previous KeyColor is still handed to the descriptor; only the
    // returned result shows the failure.
    if (KeyByPosition) result = GetSurfaceInfo()->GetPixel(KeyX, KeyY, &KeyColor);
    GetSurfaceInfo()->SetColorKey(GetColorKey());
    return result;
}

SurfaceType CPlaneBase::GetAlphaType(SurfaceType type) { return GetAlphaVariant(type); }

}  // namespace tobikumoGameSDK3rd
