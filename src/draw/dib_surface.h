#pragma once

#include <cstdint>
#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "platform/gdi/gdi_types.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

// A GDI DIB section with its memory DC and its own surface descriptor: GDI
// draws into it (text, pictures) and the blitters read it as a surface. The
// bridge from GDI drawing to the planes.
class CDIBSurfaceBase {
public:
    virtual std::int32_t Load(const std::string& fileName, std::int32_t bpp) = 0;
    virtual std::int32_t CopyFromDC(platform::HDC src, const RECT* rect, std::int32_t bpp) = 0;
    virtual std::int32_t SaveBitmap(const std::string& fileName, const RECT* rect) = 0;
    virtual std::int32_t CreateSurface(std::int32_t width, std::int32_t height, std::int32_t bpp, bool alpha) = 0;
    virtual std::int32_t Clear(const RECT* rect) = 0;
    virtual std::int32_t Release() = 0;
    virtual platform::HDC GetDC() = 0;
    virtual platform::HBITMAP GetBitmap() = 0;
    virtual std::int32_t GetSize(std::int32_t* width, std::int32_t* height) = 0;
    virtual void* GetBits() = 0;
    virtual CSurfaceInfo* GetSurfaceInfo() = 0;
    virtual ~CDIBSurfaceBase() = default;
};

class CDIBSurface : public CDIBSurfaceBase {
public:
    CDIBSurface();
    ~CDIBSurface() override;
    CDIBSurface(const CDIBSurface&) = delete;
    CDIBSurface& operator=(const CDIBSurface&) = delete;

    // 0; 1 the file was not read or no loader accepted it; 2 no size; 3 no
    // bitmap; 4 not drawn.
    std::int32_t Load(const std::string& fileName, std::int32_t bpp) override;
    // Copies the rectangle of another DC pixel by pixel: 0, or 1.
    std::int32_t CopyFromDC(platform::HDC src, const RECT* rect, std::int32_t bpp) override;
    std::int32_t SaveBitmap(const std::string& fileName, const RECT* rect) override;
    // A top-down DIB section of bpp bits (32 with alpha): 0, or 1.
    std::int32_t CreateSurface(std::int32_t width, std::int32_t height, std::int32_t bpp, bool alpha) override;
    // Fills with the descriptor's fill colour.
    std::int32_t Clear(const RECT* rect) override;
    std::int32_t Release() override;
    platform::HDC GetDC() override { return MemoryDC; }
    platform::HBITMAP GetBitmap() override { return Bitmap; }
    std::int32_t GetSize(std::int32_t* width, std::int32_t* height) override;
    void* GetBits() override { return Bits; }
    CSurfaceInfo* GetSurfaceInfo() override { return SurfaceInfo.checked_get(); }

private:
    void* Bits = nullptr;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::int32_t BitsPerPixel = 0;
    platform::HBITMAP Bitmap = nullptr;
    platform::HDC MemoryDC = nullptr;
    KTL::counted_ptr<CSurfaceInfo> SurfaceInfo;
};

}  // namespace tobikumoGameSDK3rd
