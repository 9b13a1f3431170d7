#pragma once

#include <cstdint>
#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "surface/blit_records.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

struct MorphPolygon;

// The abstract drawing plane: it owns one surface descriptor and turns every
// blit and effect into a call of the effect blitters on it. The colour key is
// either a stored colour or the pixel at a stored position, read again after
// every load or re-creation.
class CPlaneBase {
public:
    CPlaneBase();
    virtual ~CPlaneBase();
    CPlaneBase(const CPlaneBase&) = delete;
    CPlaneBase& operator=(const CPlaneBase&) = delete;

    virtual std::int32_t GetKind() = 0;
    virtual BltResult Blt(BltKind kind, CSurfaceInfo* src, const BltPlacement* placement, platform::DWORD* params);
    virtual std::int32_t Effect(EffectKind kind, const RECT* rect, void* param);
    virtual std::int32_t FadeEffect(std::int32_t rate, const RECT* rect);
    virtual std::int32_t AddColorEffect(platform::DWORD colour, const RECT* rect);
    virtual std::int32_t SubColorEffect(platform::DWORD colour, const RECT* rect);
    virtual std::int32_t MosaicEffect(std::int32_t blockSize, const RECT* rect);
    virtual std::int32_t NegativeEffect(const RECT* rect);
    virtual BltResult MorphBlt(BltKind kind, CSurfaceInfo* src, const MorphPolygon* polygon, std::int32_t param);
    virtual std::int32_t SetColorKey(platform::DWORD colour);
    virtual platform::DWORD GetColorKey();
    virtual std::int32_t SetColorKeyPos(std::int32_t x, std::int32_t y);
    virtual std::int32_t SetColorKeyRGB(std::int32_t r, std::int32_t g, std::int32_t b);
    virtual std::int32_t GetSize(std::int32_t* width, std::int32_t* height) = 0;
    virtual std::int32_t Resize(std::int32_t width, std::int32_t height) = 0;
    virtual SurfaceType GetSurfaceType();
    virtual std::int32_t CreateSurfaceOfType(std::int32_t width, std::int32_t height, SurfaceType type) = 0;
    virtual std::int32_t LoadImageOfType(const std::string& fileName, SurfaceType type);
    virtual std::int32_t Clear(const RECT* rect);
    virtual void SetFillColor(platform::DWORD colour);
    virtual platform::DWORD GetFillColor();
    virtual std::int32_t Load(const std::string& fileName);
    virtual std::int32_t SaveBitmap(const std::string& fileName, const RECT* rect);
    virtual std::int32_t SaveTbg(const std::string& fileName, const RECT* rect, bool compress);
    virtual std::int32_t Release();
    virtual CSurfaceInfo* GetSurfaceInfo() const;
    virtual KTL::counted_ptr<CPlaneBase> CreateEmptyPlane() = 0;

    // Key by position at (0, 0): a new plane's key is its top-left pixel.
    void ResetColorKey();
    // Reads the key pixel again (key by position) and hands the key to the
    // descriptor; the pixel read's result, else 0.
    std::int32_t RefreshColorKey();
    static SurfaceType GetAlphaType(SurfaceType type);

protected:
    KTL::counted_ptr<CSurfaceInfo> SurfaceInfo;
    bool KeyByPosition = false;
    std::int32_t KeyX = 0;
    std::int32_t KeyY = 0;
    platform::DWORD KeyColor = 0;
};

}  // namespace tobikumoGameSDK3rd
