#pragma once

#include <memory>

#include "platform/gdi/gdi_pixel_format.h"
#include "platform/gdi/gdi_types.h"

// The objects behind the GDI handles, shared by the DC and the text services.
namespace platform {

struct GdiObject {
    enum class Kind { Bitmap, Font };
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
    int selections = 0;  // DCs that hold it selected; a selected object is not deleted
};

// Handles are checked against the live objects before use, so a stale or
// made-up handle is refused instead of followed.
void RegisterGdiObject(GdiObject* object);
void UnregisterGdiObject(GdiObject* object);
bool IsLiveGdiObject(const void* object);
bool IsLiveDc(HDC dc);

}  // namespace platform

struct platform::HBITMAP__ : platform::GdiObject {
    HBITMAP__() : GdiObject(Kind::Bitmap) {}
    std::unique_ptr<BYTE[]> memory;
    PixelTarget pixels;
};

struct platform::HDC__ {
    enum class Kind { Screen, Memory, OverPixels };
    Kind kind = Kind::Memory;
    HBITMAP__* bitmap = nullptr;  // selected into a memory DC
    PixelTarget borrowed;         // the pixels of an over-pixels DC
    GdiObject* font = nullptr;  // the selected HFONT__
    COLORREF textColor = 0;
    COLORREF backColor = 0xFFFFFF;
    int backMode = OPAQUE;
};
