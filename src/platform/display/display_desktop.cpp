/*
 * Keeps the one process-wide virtual desktop in a DisplayState reached through State(), and every
 * public call here takes its recursive lock first. The first reader runs EnsureInitialised, which
 * takes the presenter's device desktop when it reports one. SetDesktop instead enters its own mode
 * at once and marks the state initialised, so the device is not asked afterwards. Entering a
 * changed mode allocates a fresh pitch-padded block, marks every registered surface lost and tells
 * GDI the format; pixel reads address that block with the same Pitch.
 */
#include <algorithm>

#include "platform/display/display_presenter.h"
#include "platform/display/display_state.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/window/window.h"

namespace platform {
namespace display_detail {

DisplayState& State() {
    // Allocated once and never deleted, so the state outlives every static destructor.
    static DisplayState* state = new DisplayState;
    return *state;
}

LONG Pitch(int width, const PixelLayout& layout) {
    // Rounds each row up to a multiple of 4 bytes: 3 pixels of 3 bytes give 9, rounded to 12; 1024
    // pixels of 4 bytes give 4096, which the next step turns into 4160.
    long long pitch = (static_cast<long long>(width) * layout.BytesPerPixel() + 3) & ~3LL;
    // Rows a multiple of 4 KiB apart put every row of a window on the same
    // few cache sets, so presenting into a 1024-pixel desktop kept missing
    // the cache; one cache line more spreads them.
    if (pitch % 4096 == 0) pitch += 64;
    return static_cast<LONG>(pitch);
}

PixelBlock NewBlock(const Mode& m) {
    return std::make_shared<PixelBlock::element_type>(static_cast<std::size_t>(Pitch(m.width, m.layout)) * m.height);
}

// Called with the lock held: gives the current mode fresh memory and tells GDI.
void EnterMode(DisplayState& s, const Mode& m) {
    // A missing block counts as a change; SetDesktop uses this to force a new block and lost
    // surfaces even for an unchanged mode.
    bool changed = !(s.current == m) || !s.memory;
    s.current = m;
    if (changed) {
        s.memory = NewBlock(m);
        LoseAll(s);
    }
    SetScreenFormat(m.width, m.height, m.layout);
}

void EnsureInitialised(DisplayState& s) {
    if (s.initialised) return;
    // Set before the presenter is asked, so a nested call under the recursive lock returns at
    // once.
    s.initialised = true;
    if (DisplayPresenter* p = ActiveDisplayPresenter()) {
        Mode m;
        // With no presenter or a failed query, desktop keeps Mode's default of 1024x768 in XRGB32.
        if (p->QueryDesktop(&m.width, &m.height, &m.layout)) s.desktop = m;
    }
    EnterMode(s, s.desktop);
}

void LoseAll(DisplayState& s) {
    for (LosableSurface* surface : s.surfaces) surface->MarkLost();
}

}  // namespace display_detail

using namespace display_detail;

void SetDesktop(int width, int height, const PixelLayout& layout) {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    s.initialised = true;
    // Sizes below 1 become 1, so neither the pitch nor the block is ever zero.
    s.desktop = Mode{std::max(width, 1), std::max(height, 1), layout};
    s.memory.reset();
    EnterMode(s, s.desktop);
}

void GetDesktop(int* width, int* height, PixelLayout* layout) {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    EnsureInitialised(s);
    if (width) *width = s.current.width;
    if (height) *height = s.current.height;
    if (layout) *layout = s.current.layout;
}

void SetClientOrigin(POINT origin) {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    s.clientOrigin = origin;
}

POINT GetClientOrigin() {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    return s.clientOrigin;
}

void SetClientSize(SIZE size) {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    s.clientSize = size;
}

RECT ClientRectOnDesktop(HWND window) {
    RECT client;
    POINT origin{0, 0};
    // GetClientRect's rectangle starts at 0,0, so its right and bottom are the size, added to the
    // client's screen origin.
    if (window && GetClientRect(window, &client) && ClientToScreen(window, &origin))
        return RECT{origin.x, origin.y, origin.x + client.right, origin.y + client.bottom};
    // Without a usable window the stored origin and size stand in, by default 0,0 to 640,480.
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    return RECT{s.clientOrigin.x, s.clientOrigin.y, s.clientOrigin.x + s.clientSize.cx,
                s.clientOrigin.y + s.clientSize.cy};
}

void LoseSurfaces() {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    LoseAll(s);
}

DWORD ReadDesktopPixel(int x, int y) {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    EnsureInitialised(s);
    if (x < 0 || y < 0 || x >= s.current.width || y >= s.current.height) return 0;
    int bpp = s.current.layout.BytesPerPixel();
    const BYTE* p = s.memory->data() + static_cast<std::size_t>(y) * Pitch(s.current.width, s.current.layout) +
                    static_cast<std::size_t>(x) * bpp;
    DWORD v = 0;
    // Bytes are taken least significant first: a 16-bit pixel stored as 0x1F 0x00 reads 0x001F.
    for (int i = 0; i < bpp && i < 4; ++i) v |= static_cast<DWORD>(p[i]) << (8 * i);
    return v;
}

DWORD ReadDesktopColor(int x, int y) {
    DWORD v = ReadDesktopPixel(x, y);
    PixelLayout layout;
    GetDesktop(nullptr, nullptr, &layout);
    // An 8-bit pixel is a palette index; its low byte picks the system palette entry.
    if (layout.bitCount == 8) {
        PALETTEENTRY pal[256];
        GetSystemPalette(pal);
        return (static_cast<DWORD>(pal[v & 0xFF].peRed) << 16) | (pal[v & 0xFF].peGreen << 8) | pal[v & 0xFF].peBlue;
    }
    BYTE r, g, b;
    UnpackColor(layout, v, &r, &g, &b);
    return (static_cast<DWORD>(r) << 16) | (g << 8) | b;
}

int PresentCount() {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    return s.presents;
}

void ResetPresentCount() {
    DisplayState& s = State();
    std::lock_guard guard(s.lock);
    s.presents = 0;
}

}  // namespace platform
