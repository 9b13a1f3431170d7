/*
 * Implements the out-of-line parts of the surface descriptor: choosing whether Lock and Unlock may
 * skip their delegate, attaching and releasing pixels, reading one pixel as 0xAARRGGBB and cutting
 * a rectangle to the surface. GetPixel goes through the descriptor's own Lock, so it follows the
 * same refusal and double-lock rules as a blit. The guard it builds after a successful lock
 * unlocks on every later return.
 */
#include "surface/surface_info.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

using platform::BYTE;
using platform::DWORD;

CSurfaceInfo::CSurfaceInfo() {
    // A fresh descriptor gets the plain locker, so SetLocker sets OpenLocker and its Lock answers
    // 0 once pixels are attached, without a delegate call.
    KTL::counted_ptr<CSurfaceLockerBase> open;
    open.attach(new CNullSurfaceLocker);
    SetLocker(open);
}

CSurfaceInfo::~CSurfaceInfo() = default;

void CSurfaceInfo::SetLocker(const KTL::counted_ptr<CSurfaceLockerBase>& locker) {
    Locker = locker;
    // Only exactly the plain locker is skipped; a class derived from it, a
    // pointer whose use throws (null, or without elements) and every other
    // delegate are still called.
    const CSurfaceLockerBase* delegate = Locker.get();
    // The null and count checks come first so typeid never dereferences an empty pointer; typeid
    // of *delegate gives the object's dynamic class.
    OpenLocker = delegate != nullptr && Locker.get_count() != 0 && typeid(*delegate) == typeid(CNullSurfaceLocker);
}

void CSurfaceInfo::ThrowDoubleLock() { throw KTL::CRuntimeException(sjis::kSurfaceDoubleLock); }
void CSurfaceInfo::ThrowDoubleUnlock() { throw KTL::CRuntimeException(sjis::kSurfaceDoubleUnlock); }

// Reached from the inline Lock and Unlock only while OpenLocker is false.
std::int32_t CSurfaceInfo::LockDelegate() { return Locker->Lock(); }
std::int32_t CSurfaceInfo::UnlockDelegate() { return Locker->Unlock(); }

void CSurfaceInfo::SetSurface(void* pixels, std::int32_t pitch, std::int32_t width, std::int32_t height,
                              SurfaceType type) {
    Pixels = static_cast<BYTE*>(pixels);
    Pitch = pitch;
    Width = width;
    Height = height;
    Type = type;
    // Locked is left as it was; Valid alone decides whether Lock and Unlock do more than return
    // -1.
    Valid = true;
}

void CSurfaceInfo::ReleaseSurface() {
    // Pitch, size and Type keep their values; with Valid false, Lock returns -1, so GetPixel
    // returns 0 without reading them.
    Valid = false;
    Pixels = nullptr;
}

std::int32_t CSurfaceInfo::GetBytesPerPixel() const { return BytesPerPixel(Type); }

std::int32_t CSurfaceInfo::GetPixel(std::int32_t x, std::int32_t y, DWORD* colour) {
    // The guard is built only after a successful lock, so a refused lock, including -1 for no
    // pixels, never reaches Unlock.
    if (Lock() != 0) return 0;
    CSurfaceLockGuard guard(this);
    if (x < 0 || y < 0 || x >= Width || y >= Height) return -1;
    const int size = BytesPerPixel(Type);
    if (Type == SurfaceType::PAL8 || size == 0) {
        *colour = 0;
        return size == 0 ? -2 : 0;
    }
    // Widened to ptrdiff_t before multiplying; RGB565 at x 3, y 2 with pitch 640 starts at byte
    // 2*640 + 3*2 = 1286.
    const BYTE* p = Pixels + static_cast<std::ptrdiff_t>(y) * Pitch + static_cast<std::ptrdiff_t>(x) * size;
    DWORD v = 0;
    // Only size bytes are copied into v, which started at 0, so a 2- or 3-byte pixel leaves the
    // upper bytes 0.
    std::memcpy(&v, p, static_cast<std::size_t>(size));
    const auto bgr = [](DWORD b, DWORD g, DWORD r) { return (r << 16) | (g << 8) | b; };
    const auto b0 = v & 0xFF, b1 = (v >> 8) & 0xFF, b2 = (v >> 16) & 0xFF, b3 = v >> 24;
    switch (Type) {
    case SurfaceType::RGB565:
    case SurfaceType::ARGB4565:
        *colour = bgr((v << 3) & 0xF8, (v >> 3) & 0xFC, (v >> 8) & 0xF8);
        break;
    case SurfaceType::RGB555:
    case SurfaceType::ARGB4555:
        *colour = bgr((v << 3) & 0xF8, (v >> 2) & 0xF8, (v >> 7) & 0xF8);
        break;
    case SurfaceType::RGB888:
    case SurfaceType::XRGB8888: *colour = bgr(b0, b1, b2); break;
    case SurfaceType::BGR888:
    case SurfaceType::XBGR8888: *colour = bgr(b2, b1, b0); break;
    case SurfaceType::ARGB8888: *colour = bgr(b0, b1, b2) | (b3 << 24); break;
    default: *colour = bgr(b2, b1, b0) | (b3 << 24); break;  // ABGR8888
    }
    // The level is a 4-bit value wherever it is read.
    if (Type == SurfaceType::ARGB4565 || Type == SurfaceType::ARGB4555) *colour |= ((b2 << 4) & 0xF0) << 24;
    // The 4-bit alpha formats had the level from byte 2 put into the top byte shifted by four:
    // level 15 gives 0xF0000000, level 8 gives 0x80000000.
    return 0;
}

RECT* CSurfaceInfo::ClampRect(RECT* out, const RECT* in) const {
    // r is a copy, so out may be the same RECT as in. Only the edges move inward: left 700 on a
    // 640-wide surface stays 700 while right becomes 640, an inverted result.
    RECT r = in ? *in : RECT{0, 0, Width, Height};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, Width);
    r.bottom = std::min(r.bottom, Height);
    *out = r;
    return out;
}

}  // namespace tobikumoGameSDK3rd
