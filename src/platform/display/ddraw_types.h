/*
 * Declares the DirectDraw records, flag values, error codes and the abstract display, surface and
 * clipper interfaces that the display emulation implements. Records carry default member values,
 * flags are single bits combined with |, and most errors are built on one base. Each interface is
 * reference counted through AddRef and Release, and protected destructors keep callers from
 * deleting objects directly.
 */
#pragma once

#include "platform/win_types.h"

// The DirectDraw interfaces and records the SDK calls: the display object,
// its surfaces and the window clipper. Values are the platform's documented
// ones. A DDSURFACEDESC is accepted when its dwSize is sizeof(DDSURFACEDESC).
namespace platform {

struct DDPIXELFORMAT {
    // Defaults to its own size, unlike DDSURFACEDESC.dwSize, which starts at 0 and must be set by
    // the caller before any call that takes the record.
    DWORD dwSize = sizeof(DDPIXELFORMAT);
    DWORD dwFlags = 0;
    DWORD dwFourCC = 0;
    DWORD dwRGBBitCount = 0;
    DWORD dwRBitMask = 0;
    DWORD dwGBitMask = 0;
    DWORD dwBBitMask = 0;
    DWORD dwRGBAlphaBitMask = 0;
};

struct DDSCAPS {
    DWORD dwCaps = 0;
};

struct DDSURFACEDESC {
    DWORD dwSize = 0;
    DWORD dwFlags = 0;
    DWORD dwHeight = 0;
    DWORD dwWidth = 0;
    LONG lPitch = 0;
    DWORD dwBackBufferCount = 0;
    DWORD dwRefreshRate = 0;
    DWORD dwAlphaBitDepth = 0;
    DWORD dwReserved = 0;
    // Filled only by Lock; GetSurfaceDesc leaves it null.
    void* lpSurface = nullptr;
    DDPIXELFORMAT ddpfPixelFormat;
    DDSCAPS ddsCaps;
};

// Bits of dwFlags saying which fields are valid; CreateSurface requires DDSD_CAPS, and an
// offscreen surface also needs DDSD_WIDTH and DDSD_HEIGHT.
inline constexpr DWORD DDSD_CAPS = 0x1;
inline constexpr DWORD DDSD_HEIGHT = 0x2;
inline constexpr DWORD DDSD_WIDTH = 0x4;
inline constexpr DWORD DDSD_PITCH = 0x8;
inline constexpr DWORD DDSD_LPSURFACE = 0x800;
inline constexpr DWORD DDSD_PIXELFORMAT = 0x1000;

// Bits of ddsCaps.dwCaps; a described surface reports either the primary bit or offscreen plus
// system memory.
inline constexpr DWORD DDSCAPS_OFFSCREENPLAIN = 0x40;
inline constexpr DWORD DDSCAPS_PRIMARYSURFACE = 0x200;
inline constexpr DWORD DDSCAPS_SYSTEMMEMORY = 0x800;

inline constexpr DWORD DDPF_PALETTEINDEXED8 = 0x20;
inline constexpr DWORD DDPF_RGB = 0x40;

// DDSCL_EXCLUSIVE and DDSCL_FULLSCREEN must be passed together; DDSCL_NORMAL stands alone.
inline constexpr DWORD DDSCL_FULLSCREEN = 0x1;
inline constexpr DWORD DDSCL_NORMAL = 0x8;
inline constexpr DWORD DDSCL_EXCLUSIVE = 0x10;

inline constexpr DWORD DDBLT_WAIT = 0x01000000;
inline constexpr DWORD DDBLTFAST_WAIT = 0x10;

inline constexpr DWORD DDLOCK_WAIT = 0x1;

// Initialize's argument asking for the software (emulation) layer.
inline const void* const DDCREATE_EMULATIONONLY = reinterpret_cast<const void*>(2);

// Adds the code to a fixed base, e.g. DDERR_INVALIDRECT is 0x88760000 + 150 = 0x88760096.
inline constexpr HRESULT MakeDirectDrawError(int code) { return static_cast<HRESULT>(0x88760000u + code); }
inline constexpr HRESULT DD_OK = 0;
// The generic, parameter and memory errors reuse the ordinary COM values rather than the
// DirectDraw base.
inline constexpr HRESULT DDERR_GENERIC = E_FAIL;
inline constexpr HRESULT DDERR_INVALIDPARAMS = E_INVALIDARG;
inline constexpr HRESULT DDERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DDERR_ALREADYINITIALIZED = MakeDirectDrawError(5);
inline constexpr HRESULT DDERR_INVALIDMODE = MakeDirectDrawError(120);
inline constexpr HRESULT DDERR_INVALIDPIXELFORMAT = MakeDirectDrawError(145);
inline constexpr HRESULT DDERR_INVALIDRECT = MakeDirectDrawError(150);
inline constexpr HRESULT DDERR_NOCOOPERATIVELEVELSET = MakeDirectDrawError(212);
inline constexpr HRESULT DDERR_NOEXCLUSIVEMODE = MakeDirectDrawError(225);
inline constexpr HRESULT DDERR_SURFACEBUSY = MakeDirectDrawError(430);
inline constexpr HRESULT DDERR_SURFACELOST = MakeDirectDrawError(450);
inline constexpr HRESULT DDERR_WASSTILLDRAWING = MakeDirectDrawError(540);
inline constexpr HRESULT DDERR_NOTLOCKED = MakeDirectDrawError(584);
inline constexpr HRESULT DDERR_WRONGMODE = MakeDirectDrawError(587);
inline constexpr HRESULT DDERR_DCALREADYCREATED = MakeDirectDrawError(620);
inline constexpr HRESULT DDERR_NODC = MakeDirectDrawError(586);

class IDirectDrawClipper {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT SetHWnd(DWORD flags, HWND window) = 0;
    virtual HRESULT GetHWnd(HWND* window) = 0;

protected:
    // Protected so a clipper is freed only through Release.
    virtual ~IDirectDrawClipper() = default;
};

class IDirectDrawSurface {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT GetSurfaceDesc(DDSURFACEDESC* desc) = 0;
    // A second Lock before Unlock fails with DDERR_SURFACEBUSY.
    virtual HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD flags, HANDLE event) = 0;
    virtual HRESULT Unlock(void* rect) = 0;
    virtual HRESULT IsLost() = 0;
    virtual HRESULT Restore() = 0;
    // Copies (stretching when the sizes differ) within one pixel format; onto
    // the primary surface the attached clipper limits the copy to its window.
    virtual HRESULT Blt(RECT* destRect, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags, void* fx) = 0;
    // Copies the source rectangle unscaled with its top-left at (x, y), and the clipper is not
    // applied.
    virtual HRESULT BltFast(DWORD x, DWORD y, IDirectDrawSurface* source, RECT* sourceRect, DWORD flags) = 0;
    // At most one DC is outstanding per surface; give it back with ReleaseDC.
    virtual HRESULT GetDC(HDC* dc) = 0;
    virtual HRESULT ReleaseDC(HDC dc) = 0;
    virtual HRESULT SetClipper(IDirectDrawClipper* clipper) = 0;

protected:
    virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
public:
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Only the first call succeeds; later calls return DDERR_ALREADYINITIALIZED.
    virtual HRESULT Initialize(const void* guid) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Needs a cooperative level and exclusive ownership.
    virtual HRESULT SetDisplayMode(DWORD width, DWORD height, DWORD bitsPerPixel) = 0;
    virtual HRESULT RestoreDisplayMode() = 0;
    virtual HRESULT GetDisplayMode(DDSURFACEDESC* desc) = 0;
    // Once the out pointer is known to be non-null, any failure leaves *surface null.
    virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) = 0;
    virtual HRESULT CreateClipper(DWORD flags, IDirectDrawClipper** clipper, void* outer) = 0;

protected:
    virtual ~IDirectDraw() = default;
};

// What CoCreateInstance(CLSID_DirectDraw, ..., IID_IDirectDraw) gives: a new,
// uninitialised display object. Its fault name is "CoCreateInstance(DirectDraw)".
HRESULT CreateDirectDrawInstance(IDirectDraw** directDraw);

}  // namespace platform
