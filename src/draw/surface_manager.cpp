/*
 * Maps a DirectDraw surface's pixel format, read from its surface description, to a SurfaceType by
 * bit count and channel masks. An 8-bit surface is taken as PAL8 without looking at its masks. A
 * 16-bit surface needs exact 565 or 555 masks, and 24- and 32-bit surfaces accept RGB or BGR
 * order. Any other mask set or bit count is logged and reported as Unknown.
 */
#include "draw/surface_manager.h"

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

SurfaceType CDirectDrawSurfaceManager::GetSurfaceType(platform::IDirectDrawSurface* surface) {
    if (!surface) return SurfaceType::None;
    platform::DDSURFACEDESC desc;
    // dwSize must be set before GetSurfaceDesc, which reads it to learn the structure's size.
    desc.dwSize = sizeof desc;
    if (platform::FAILED(surface->GetSurfaceDesc(&desc))) {
        GetDebugLog().PrintString(sjis::kSurfaceManagerGetSurfaceDescFailed);
        return SurfaceType::Error;
    }
    const platform::DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
    const platform::DWORD r = pf.dwRBitMask, g = pf.dwGBitMask, b = pf.dwBBitMask;
    // Example: a 32-bit surface with red mask 0xFF0000 matches rgb and gives XRGB8888, while red
    // 0xFF with blue 0xFF0000 gives XBGR8888.
    const bool rgb = r == 0xFF0000 && g == 0xFF00 && b == 0xFF;
    const bool bgr = r == 0xFF && g == 0xFF00 && b == 0xFF0000;
    switch (pf.dwRGBBitCount) {
    case 8: return SurfaceType::PAL8;
    case 16:
        if (r == 0xF800 && g == 0x07E0 && b == 0x001F) return SurfaceType::RGB565;
        if (r == 0x7C00 && g == 0x03E0 && b == 0x001F) return SurfaceType::RGB555;
        GetDebugLog().PrintString(sjis::kSurfaceManagerUnknown16);
        break;
    case 24:
        if (rgb) return SurfaceType::RGB888;
        if (bgr) return SurfaceType::BGR888;
        GetDebugLog().PrintString(sjis::kSurfaceManagerUnknown24);
        break;
    case 32:
        if (rgb) return SurfaceType::XRGB8888;
        if (bgr) return SurfaceType::XBGR8888;
        GetDebugLog().PrintString(sjis::kSurfaceManagerUnknown32);
        break;
    default:
        GetDebugLog().PrintString(sjis::kSurfaceManagerUnknownBpp);
        GetDebugLog().Print(sjis::kSurfaceManagerBppMasks, static_cast<int>(pf.dwRGBBitCount), r, g, b);
        // This returns directly, having already logged the bit count with the masks, so it skips
        // the shared mask log below.
        return SurfaceType::Unknown;
    }
    // This is reached only by 16-, 24- or 32-bit masks that matched nothing, after the message for
    // their size.
    GetDebugLog().Print(sjis::kSurfaceManagerMasks, r, g, b);
    return SurfaceType::Unknown;
}

}  // namespace tobikumoGameSDK3rd
