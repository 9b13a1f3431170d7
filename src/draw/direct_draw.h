#pragma once

#include <cstdint>

#include "app/com_initialize.h"
#include "platform/display/ddraw_types.h"

namespace tobikumoGameSDK3rd {

// Holds one COM interface; releasing it also ends the thread's COM use once.
template <class Interface>
class CComHolder {
public:
    CComHolder() = default;
    ~CComHolder() { Reset(); }
    CComHolder(const CComHolder&) = delete;
    CComHolder& operator=(const CComHolder&) = delete;

    Interface* Get() const { return Pointer; }
    Interface** Address() { return &Pointer; }
    void Reset() {
        if (!Pointer) return;
        Pointer->Release();
        Pointer = nullptr;
        UninitializeComForThread();
    }

private:
    Interface* Pointer = nullptr;
};

// The DirectDraw object of a screen. Status: 0 ready, 1 not created, 3 the
// emulation layer was refused and the hardware layer initialised instead,
// 4 initialisation failed (no interface kept).
class CDirectDraw {
public:
    explicit CDirectDraw(bool emulationOnly);
    virtual ~CDirectDraw() = default;
    CDirectDraw(const CDirectDraw&) = delete;
    CDirectDraw& operator=(const CDirectDraw&) = delete;

    platform::IDirectDraw* Get() const { return DirectDraw.Get(); }
    std::int32_t GetStatus() const { return Status; }

private:
    CComHolder<platform::IDirectDraw> DirectDraw;
    std::int32_t Status = 1;
};

// The clipper that limits presentation onto the primary surface to a window.
class CDirectDrawClipper {
public:
    CDirectDrawClipper() = default;
    virtual ~CDirectDrawClipper() { Release(); }
    CDirectDrawClipper(const CDirectDrawClipper&) = delete;
    CDirectDrawClipper& operator=(const CDirectDrawClipper&) = delete;

    // 0; 1 no DirectDraw or surface; 2 no clipper; 3 no window set; 4 not
    // attached. A clipper made before a failure stays held until the next
    // Clip or Release.
    std::int32_t Clip(platform::IDirectDraw* directDraw, platform::IDirectDrawSurface* surface, platform::HWND window);
    void Release();

private:
    platform::IDirectDrawClipper* Clipper = nullptr;
};

}  // namespace tobikumoGameSDK3rd
