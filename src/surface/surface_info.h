#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "platform/win_types.h"
#include "surface/blit_records.h"
#include "surface/surface_type.h"

namespace tobikumoGameSDK3rd {

struct MorphPolygon;

// Decides whether a pixel buffer may be touched now. 0 = yes.
class CSurfaceLockerBase {
public:
    virtual std::int32_t Lock() = 0;
    virtual std::int32_t Unlock() = 0;
    virtual ~CSurfaceLockerBase() = default;
};

// Every descriptor starts with this one: memory that is always there.
class CNullSurfaceLocker : public CSurfaceLockerBase {
public:
    std::int32_t Lock() override { return 0; }
    std::int32_t Unlock() override { return 0; }
};

// For a surface that can never be locked: every blit onto or from it is refused.
class CDeniedSurfaceLocker : public CSurfaceLockerBase {
public:
    std::int32_t Lock() override { return 1; }
    std::int32_t Unlock() override { return 1; }
};

// Describes one pixel buffer (a plane's surface, a block of memory, a DIB
// section) to everything that draws into it or reads it. It never owns the
// pixels: their owner attaches and releases them. Not synchronised: it
// belongs to the thread that owns its plane; the Locked flag only catches
// nested use, such as a surface blitted onto itself.
class CSurfaceInfo final : public CSurfaceLockerBase {
public:
    CSurfaceInfo();
    ~CSurfaceInfo() override;
    CSurfaceInfo(const CSurfaceInfo&) = delete;
    CSurfaceInfo& operator=(const CSurfaceInfo&) = delete;

    // -1 without pixels; a second Lock throws KTL::CRuntimeException.
    // Otherwise the delegate's answer; only 0 marks the surface locked, and a
    // caller whose Lock did not return 0 does not call Unlock.
    // Inline, and the plain memory's delegate (which always answers 0) is not
    // called at all: a small sprite's blit pays four of these.
    std::int32_t Lock() override {
        if (!Valid) return -1;
        if (Locked) ThrowDoubleLock();
        const std::int32_t result = OpenLocker ? 0 : LockDelegate();
        if (result == 0) Locked = true;
        return result;
    }
    // -1 without pixels; Unlock while not locked throws KTL::CRuntimeException.
    std::int32_t Unlock() override {
        if (!Valid) return -1;
        if (!Locked) ThrowDoubleUnlock();
        Locked = false;
        return OpenLocker ? 0 : UnlockDelegate();
    }

    // The rectangle (null: all of it) written as a 24-bit BMP or a tbg file;
    // -1 when it is empty after clamping, else the file write's result.
    virtual std::int32_t SaveBitmap(const std::string& fileName, const RECT* rect);
    virtual std::int32_t SaveTbg(const std::string& fileName, const RECT* rect, bool compress);

    // The owner attaches its pixels (row 0 first, pitch positive) and
    // releases them; the descriptor is Valid in between.
    void SetSurface(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height, SurfaceType type);
    void ReleaseSurface();

    bool IsValid() const { return Valid; }
    bool IsLocked() const { return Locked; }
    platform::BYTE* GetPixels() const { return Pixels; }
    std::int32_t GetPitch() const { return Pitch; }
    std::int32_t GetWidth() const { return Width; }
    std::int32_t GetHeight() const { return Height; }
    SurfaceType GetType() const { return Type; }
    // 0xAARRGGBB; the colour that counts as transparent when this surface is
    // the source of a keyed blit. Written only by the owning plane.
    platform::DWORD GetColorKey() const { return ColorKey; }
    void SetColorKey(platform::DWORD colorKey) { ColorKey = colorKey; }
    // 0xAARRGGBB; the colour of the fill effect and of a plane's clear.
    platform::DWORD GetFillColor() const { return FillColor; }
    void SetFillColor(platform::DWORD fillColor) { FillColor = fillColor; }

    KTL::counted_ptr<CSurfaceLockerBase> GetLocker() const { return Locker; }
    // Replaced only for a primary surface that cannot be locked.
    void SetLocker(const KTL::counted_ptr<CSurfaceLockerBase>& locker);

    // 1, 2, 3 or 4 for the drawable formats; 0 for any other code.
    std::int32_t GetBytesPerPixel() const;

    // The pixel at (x, y) as 0xAARRGGBB (alpha formats) or 0x00RRGGBB.
    // 0 = read (PAL8 reads as 0); -1 = outside; -2 = not a drawable format
    // (colour 0); a refused lock returns 0 and leaves *colour untouched.
    std::int32_t GetPixel(std::int32_t x, std::int32_t y, platform::DWORD* colour);

    // *in (or the whole surface when null) cut to the surface; may come out
    // empty or inverted.
    RECT* ClampRect(RECT* out, const RECT* in) const;

    // Draws `src` onto this surface: see blit/core/general_blt.cpp.
    BltResult GeneralBlt(BltKind kind, CSurfaceInfo* src, const BltPlacement* placement,
                         const platform::DWORD* params);
    // Changes one rectangle of this surface in place: see blit/core/surface_effects.cpp.
    std::int32_t GeneralEffect(EffectKind kind, const RECT* rect, const void* param);
    // Texture-mapped polygon blit onto this surface.
    BltResult GeneralMorph(BltKind kind, CSurfaceInfo* src, const MorphPolygon* polygon, std::int32_t param);

private:
    [[noreturn]] static void ThrowDoubleLock();
    [[noreturn]] static void ThrowDoubleUnlock();
    std::int32_t LockDelegate();
    std::int32_t UnlockDelegate();

    bool Valid = false;
    platform::BYTE* Pixels = nullptr;
    std::int32_t Pitch = 0;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool Locked = false;
    SurfaceType Type = SurfaceType::Error;
    platform::DWORD ColorKey = 0;
    platform::DWORD FillColor = 0;
    KTL::counted_ptr<CSurfaceLockerBase> Locker;
    // Set while the delegate is a plain CNullSurfaceLocker, whose answers are
    // always 0 and which has no effects: Lock and Unlock then skip it.
    bool OpenLocker = false;
};

// Unlocks its surface when the scope ends; made after a successful Lock.
class CSurfaceLockGuard {
public:
    explicit CSurfaceLockGuard(CSurfaceInfo* surface) : surface_(surface) {}
    ~CSurfaceLockGuard() { surface_->Unlock(); }
    CSurfaceLockGuard(const CSurfaceLockGuard&) = delete;
    CSurfaceLockGuard& operator=(const CSurfaceLockGuard&) = delete;

private:
    CSurfaceInfo* surface_;
};

// The two locks of one blit: the destination first, then the source,
// released in reverse order on every path. A lock that throws (a surface
// that is its own source does, on the second lock) still releases the first.
class CBltLocks {
public:
    CBltLocks(CSurfaceInfo* destination, CSurfaceInfo* source) {
        if (destination->Lock() != 0) return;
        destination_.emplace(destination);
        if (source->Lock() != 0) return;
        source_.emplace(source);
    }
    CBltLocks(const CBltLocks&) = delete;
    CBltLocks& operator=(const CBltLocks&) = delete;
    // Both surfaces are locked.
    bool Held() const { return source_.has_value(); }

private:
    std::optional<CSurfaceLockGuard> destination_;  // members are destroyed in reverse: the source first
    std::optional<CSurfaceLockGuard> source_;
};

}  // namespace tobikumoGameSDK3rd
