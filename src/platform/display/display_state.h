#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <mutex>
#include <set>
#include <vector>

#include "platform/display/ddraw_types.h"
#include "platform/display/display_desktop.h"
#include "platform/gdi/gdi_pixel_format.h"

// The one virtual desktop that the display's objects share: the mode in
// force, its pixel memory and the surfaces made on it. For the display's own
// files only.
namespace platform::display_detail {

// What the desktop needs of a surface: to be told it is lost.
class LosableSurface {
public:
    virtual void MarkLost() = 0;

protected:
    ~LosableSurface() = default;
};

// Pixel memory that stays where it is for the life of every surface that
// uses it: a mode change gives the desktop a new block, and the old one
// lives on under the lost primary surfaces that still point into it.
//
// Rows start on cache lines: a block at malloc's 16-byte offset made every
// vector load of the present straddle two lines.
template <typename T>
struct LineAlignedAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlignment{64};
    LineAlignedAllocator() = default;
    template <typename U>
    LineAlignedAllocator(const LineAlignedAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }
    bool operator==(const LineAlignedAllocator&) const = default;
};
using PixelBlock = std::shared_ptr<std::vector<BYTE, LineAlignedAllocator<BYTE>>>;

struct Mode {
    int width = 1024;
    int height = 768;
    PixelLayout layout = kLayoutXrgb32;
    bool operator==(const Mode&) const = default;
};

struct DisplayState {
    std::recursive_mutex lock;
    bool initialised = false;
    Mode desktop;       // the mode set by the user (SetDesktop)
    Mode current;       // the mode in force
    PixelBlock memory;  // the current mode's desktop pixels
    POINT clientOrigin{0, 0};
    SIZE clientSize{640, 480};
    std::set<LosableSurface*> surfaces;
    IDirectDraw* exclusiveOwner = nullptr;
    int presents = 0;
};

// Every function below is called with State().lock held (it is recursive).
DisplayState& State();
LONG Pitch(int width, const PixelLayout& layout);
PixelBlock NewBlock(const Mode& m);
// Gives the mode fresh memory when it changed (losing every surface) and
// tells GDI the screen's format.
void EnterMode(DisplayState& s, const Mode& m);
// The first use takes the device's own desktop, if the backend has one.
void EnsureInitialised(DisplayState& s);
void LoseAll(DisplayState& s);

}  // namespace platform::display_detail
