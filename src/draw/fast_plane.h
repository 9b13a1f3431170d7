#pragma once

#include <cstdint>
#include <string>

#include "draw/plane_base.h"
#include "platform/display/ddraw_types.h"

namespace tobikumoGameSDK3rd {

class CFastDraw;

// The one concrete plane: it belongs to a screen and keeps its pixels in a
// DirectDraw off-screen surface or in plain memory, by rules that depend on
// the display's pixel format. All drawing is done in software through the
// descriptor's pixel pointer. Planes with pixels are listed by their screen,
// which restores them after a lost surface or a display change.
class CFastPlane : public CPlaneBase {
public:
    // A null owner means the calling thread's screen, looked up at each use.
    explicit CFastPlane(CFastDraw* owner = nullptr);
    ~CFastPlane() override;

    std::int32_t GetKind() override { return 1; }
    // 0 with pixels, 1 without; the size is written either way.
    std::int32_t GetSize(std::int32_t* width, std::int32_t* height) override;
    std::int32_t Resize(std::int32_t width, std::int32_t height) override;
    std::int32_t CreateSurfaceOfType(std::int32_t width, std::int32_t height, SurfaceType type) override;
    // 0, -1 not read, -2 no loader, -3 no surface, -4 no DIB, -5 not drawn, or the final blit's result.
    std::int32_t Load(const std::string& fileName) override;
    std::int32_t Release() override;
    KTL::counted_ptr<CPlaneBase> CreateEmptyPlane() override;

    virtual std::int32_t CreateSurface(std::int32_t width, std::int32_t height, bool alpha);
    virtual std::int32_t Reserved(std::int32_t, std::int32_t) { return 0; }
    virtual bool IsAlpha() { return Alpha; }
    virtual std::int32_t Restore();
    virtual std::int32_t OnRestore() { return 0; }
    virtual std::int32_t InnerLoad(const std::string& fileName);
    // 0; 1 zero size or no DirectDraw; 2 DirectDraw refused the surface.
    virtual std::int32_t InnerCreateSurface(std::int32_t width, std::int32_t height, bool alpha, bool displayFormat);

    std::int32_t CreateMemorySurface(std::int32_t width, std::int32_t height, SurfaceType type, bool clear);
    std::int32_t CreatePrimary(bool* flipChain, std::int32_t width, std::int32_t height);
    std::int32_t CreateSecondary(CFastPlane* primary, bool* flipChain);
    std::int32_t UpdateSurfaceInfo();
    platform::HDC BeginPaint();
    void EndPaint();
    std::int32_t SetSystemMemory(bool systemMemory) {
        SystemMemory = systemMemory;
        return 0;
    }
    platform::IDirectDrawSurface* GetDDSurface() { return Surface; }
    void SetKeepContents(bool keep) { KeepContents = keep; }
    void SetUseDIB(bool useDib) { UseDIB = useDib; }
    const std::string& GetFileName() const { return FileName; }

private:
    CFastDraw* Owner() const;
    SurfaceType DisplayType() const;
    void JoinPlaneList();
    void LeavePlaneList();
    bool FitsDisplay(SurfaceType display) const;
    std::int32_t CopyPixels(CFastPlane& to, CSurfaceInfo* from);

    platform::IDirectDrawSurface* Surface = nullptr;
    platform::HBITMAP DIBSection = nullptr;
    platform::HDC DC = nullptr;
    bool LoadedForPal8 = false;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    std::string FileName;
    bool SystemMemory = true;
    bool Alpha = false;
    bool KeepContents = false;
    bool OwnsMemory = false;
    bool DisplayFormat = false;
    bool UseDIB = false;
    bool Primary = false;
    CFastDraw* OwnerDraw = nullptr;
    bool Restoring = false;
};

}  // namespace tobikumoGameSDK3rd
