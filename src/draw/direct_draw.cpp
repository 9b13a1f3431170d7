/*
 * Creates and initialises the DirectDraw object, preferring the emulation layer and falling back
 * to the default initialisation. It also builds a clipper that ties the primary surface to a
 * window, and logs each failure and turns it into a status or return code.
 */
#include "draw/direct_draw.h"

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

CDirectDraw::CDirectDraw(bool emulationOnly) {
    InitializeComForThread();
    if (platform::FAILED(platform::CreateDirectDrawInstance(DirectDraw.Address()))) {
        *DirectDraw.Address() = nullptr;
        // The holder stays empty, so its destructor will not end COM use a second time.
        UninitializeComForThread();
        Status = 1;
        return;
    }
    if (emulationOnly) {
        if (platform::SUCCEEDED(DirectDraw.Get()->Initialize(platform::DDCREATE_EMULATIONONLY))) {
            Status = 0;
            return;
        }
        GetDebugLog().PrintString(sjis::kDirectDrawEmulationRefused);
        if (platform::SUCCEEDED(DirectDraw.Get()->Initialize(nullptr))) {
            Status = 3;
            return;
        }
    } else if (platform::SUCCEEDED(DirectDraw.Get()->Initialize(nullptr))) {
        Status = 0;
        return;
    }
    GetDebugLog().PrintString(sjis::kDirectDrawHalFailed);
    // Reset releases the interface and also ends the thread's COM use.
    DirectDraw.Reset();
    Status = 4;
}

std::int32_t CDirectDrawClipper::Clip(platform::IDirectDraw* directDraw, platform::IDirectDrawSurface* surface,
                                      platform::HWND window) {
    // A clipper from an earlier call is released first, so repeated calls hold at most one.
    Release();
    if (!directDraw || !surface) return 1;
    if (platform::FAILED(directDraw->CreateClipper(0, &Clipper, nullptr))) {
        Clipper = nullptr;
        GetDebugLog().PrintString(sjis::kClipperCreateFailed);
        return 2;
    }
    if (platform::FAILED(Clipper->SetHWnd(0, window))) {
        GetDebugLog().PrintString(sjis::kClipperSetHWndFailed);
        return 3;
    }
    if (platform::FAILED(surface->SetClipper(Clipper))) {
        GetDebugLog().PrintString(sjis::kClipperSetClipperFailed);
        return 4;
    }
    return 0;
}

void CDirectDrawClipper::Release() {
    if (Clipper) Clipper->Release();
    Clipper = nullptr;
}

}  // namespace tobikumoGameSDK3rd
