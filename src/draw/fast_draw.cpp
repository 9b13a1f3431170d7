/*
 * Runs the display of one application thread on DirectDraw. The constructor records this object in
 * a per-thread map and registers it with the application manager as drawing device and window
 * hook. A display change is a locked sequence: BeginChangeDisplay takes the lock and drops the
 * primary, the intermediate plane and the clipper, then TestDisplayMode calls try modes until one
 * succeeds, and EndChangeDisplay releases the lock, refits the window and restores every
 * registered plane. Present draws listeners onto the secondary plane and copies it to the primary,
 * going through the intermediate plane when the display is palettised.
 */
#include "draw/fast_draw.h"

#include <algorithm>
#include <vector>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "blit/core/blend_tables.h"
#include "draw/palette_index_table.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "foundation/thread/thread_local_map.h"
#include "platform/kernel/kernel_time.h"
#include "platform/window/window.h"

namespace tobikumoGameSDK3rd {

namespace {

constexpr platform::UINT kPaletteChanged = 0x0311;  // WM_PALETTECHANGED

// One map with an entry per thread, created on first use.
KTL::thread_local_map<CFastDraw*>& ThreadScreens() {
    static KTL::thread_local_map<CFastDraw*> screens;
    return screens;
}

}  // namespace

CFastDraw* CFastDraw::GetThreadFastDraw() {
    KTL::thread_local_map<CFastDraw*>& screens = ThreadScreens();
    if (screens.is_empty()) return nullptr;
    return *screens.get();
}

CFastDraw::CFastDraw() {
    // This is set before anything else, so a later screen made on the same thread replaces this
    // one in the map.
    ThreadScreens().set(this);
    if (CWindowBase* window = CAppManager::GetMyWindow()) {
        Width = window->GetOption()->Width;
        Height = window->GetOption()->Height;
    }
    CAppManager::EnsureInstance();
    CAppManager* manager = CAppManager::Instance.load();
    Window = manager->GetMyHWnd();
    RECT withMenu{}, withoutMenu{};
    platform::AdjustWindowRect(&withMenu, platform::WS_CAPTION | platform::WS_SYSMENU, platform::TRUE);
    platform::AdjustWindowRect(&withoutMenu, platform::WS_CAPTION, platform::FALSE);
    // The difference between the outer heights with and without a menu is the menu bar's height,
    // which Present uses to spare the bar.
    MenuHeight = (withMenu.bottom - withMenu.top) - (withoutMenu.bottom - withoutMenu.top);
    manager->SetMyDrawDevice(this);
    manager->AddHookToMyWindow(this);
    PrimaryPlane.SetSystemMemory(false);
    // When it is restored, the secondary plane copies its pixels through a temporary plane.
    SecondaryPlane.SetKeepContents(true);
    BuildBlendTables();
}

// The window hook and device registration are removed first, and the clipper is released before
// the primary it is attached to.
CFastDraw::~CFastDraw() noexcept(false) {
    if (CAppManager* manager = CAppManager::Instance.load()) {
        manager->RemoveHookFromMyWindow(this);
        manager->ResetMyDrawDevice(this);
    }
    Clipper.Release();
    SecondaryPlane.Release();
    IntermediatePlane.Release();
    PrimaryPlane.Release();
    DestroyPtrList(Planes);
    // A thread whose screen is gone must not find it any more.
    KTL::thread_local_map<CFastDraw*>& screens = ThreadScreens();
    // The entry is cleared only when it still names this screen, so a newer screen stays in place.
    if (!screens.is_empty() && *screens.get() == this) screens.set(nullptr);
}

// An activation only sets a flag; the next Present does the restore instead of drawing a frame.
platform::LRESULT CFastDraw::WndProc(platform::HWND, platform::UINT msg, platform::WPARAM wParam, platform::LPARAM) {
    if (msg == platform::WM_ACTIVATEAPP && wParam != 0) RestorePending = true;
    if (msg == kPaletteChanged) BuildPaletteIndexTable();
    return 0;
}

void CFastDraw::RemovePlane(CFastPlane* plane) {
    auto it = std::find(Planes.begin(), Planes.end(), plane);
    if (it != Planes.end()) Planes.erase(it);
}

void CFastDraw::GetDisplaySize(std::int32_t* width, std::int32_t* height) {
    if (width) *width = Width;
    if (height) *height = Height;
}

std::int32_t CFastDraw::SetDisplay(bool fullScreen, std::int32_t width, std::int32_t height, std::int32_t bpp) {
    if (width != 0) Width = width;
    if (height != 0) Height = height;
    // Example: SetDisplay(true, 0, 0, 0) keeps the stored 640 by 480 and asks for 16 bits.
    BitsPerPixel = bpp == 0 ? 16 : bpp;
    ChangeDisplay(fullScreen);
    return 0;
}

std::int32_t CFastDraw::ChangeDisplay(bool fullScreen) {
    if (!DirectDraw.Get()) return 1;
    BeginChangeDisplay();
    // The windowed attempt is a fallback. A successful full-screen attempt clears
    // ChangeInProgress, so the second call then returns 1 at once without touching the mode.
    if (fullScreen) TestDisplayMode(Width, Height, true, BitsPerPixel);
    TestDisplayMode(Width, Height, false, 0);
    // EndChangeDisplay fails when both attempts failed, which gives 2.
    return EndChangeDisplay() != 0 ? 2 : 0;
}

std::int32_t CFastDraw::BeginChangeDisplay() {
    // The lock stays held on every return here, including the one without DirectDraw;
    // EndChangeDisplay is what leaves it.
    ChangeLock.Enter();
    ChangeInProgress = true;
    ModeSwitched = false;
    platform::IDirectDraw* directDraw = DirectDraw.Get();
    if (!directDraw) return 1;
    IntermediatePlane.Release();
    Clipper.Release();
    PrimaryPlane.Release();
    if (FullScreen) {
        if (platform::FAILED(directDraw->SetCooperativeLevel(Window, platform::DDSCL_NORMAL)))
            GetDebugLog().PrintString(sjis::kFastDrawBeginCooperativeFailed);
        if (platform::FAILED(directDraw->RestoreDisplayMode()))
            GetDebugLog().PrintString(sjis::kFastDrawBeginRestoreModeFailed);
    }
    return 0;
}

std::int32_t CFastDraw::TestDisplayMode(std::int32_t width, std::int32_t height, bool fullScreen, std::int32_t bpp) {
    platform::IDirectDraw* directDraw = DirectDraw.Get();
    if (!ChangeInProgress || !directDraw) return 1;
    const bool differs = fullScreen != FullScreen || width != Width || height != Height ||
                         (fullScreen && bpp != BitsPerPixel);
    // ModeSwitched only grows during one change, and any change that starts from full screen
    // counts. Going from windowed 640 by 480 to windowed 800 by 600 sets it; going from windowed
    // to the same windowed size does not.
    ModeSwitched = ModeSwitched || differs || FullScreen;
    CWindowBase* window = CAppManager::GetMyWindow();
    if (ModeSwitched && window) window->RequestRefresh();
    FullScreen = fullScreen;

    if (fullScreen) {
        if (platform::FAILED(
                directDraw->SetCooperativeLevel(Window, platform::DDSCL_EXCLUSIVE | platform::DDSCL_FULLSCREEN))) {
            GetDebugLog().PrintString(sjis::kFastDrawExclusiveFailed);
            return 1;
        }
        if (platform::FAILED(directDraw->SetDisplayMode(static_cast<platform::DWORD>(width),
                                                        static_cast<platform::DWORD>(height),
                                                        static_cast<platform::DWORD>(bpp)))) {
            GetDebugLog().PrintString(sjis::kFastDrawSetDisplayModeFailed);
            return 1;
        }
    } else if (platform::FAILED(directDraw->SetCooperativeLevel(Window, platform::DDSCL_NORMAL))) {
        GetDebugLog().PrintString(sjis::kFastDrawNormalFailed);
        return 1;
    }
    bool flipChain = false;
    if (PrimaryPlane.CreatePrimary(&flipChain, width, height) != 0) {
        GetDebugLog().PrintString(sjis::kFastDrawCreatePrimaryFailed);
        return 1;
    }
    Clipper.Release();
    if (!fullScreen && Clipper.Clip(directDraw, PrimaryPlane.GetDDSurface(), Window) != 0) {
        GetDebugLog().PrintString(sjis::kFastDrawClipFailed);
        return 1;
    }
    // On a palettised display the secondary becomes a 16-bit DIB plane, and an intermediate plane
    // in the display format is made for Present to convert through.
    const bool palette = PrimaryPlane.GetSurfaceType() == SurfaceType::PAL8;
    if (palette) SecondaryPlane.SetUseDIB(true);
    if (SecondaryPlane.CreateSecondary(&PrimaryPlane, &flipChain) != 0) {
        GetDebugLog().PrintString(sjis::kFastDrawCreateSecondaryFailed);
        return 1;
    }
    if (palette) IntermediatePlane.InnerCreateSurface(width, height, false, true);
    if (window) {
        window->SetFullScreen(fullScreen);
        window->ChangeScreenMode();
    }
    ChangeInProgress = false;
    BitsPerPixel = bpp;
    Width = width;
    Height = height;
    return 0;
}

std::int32_t CFastDraw::EndChangeDisplay() {
    // The guard leaves the lock on every return, whichever way this method ends.
    struct Leave {
        CCriticalSection& lock;
        ~Leave() noexcept(false) { lock.Leave(); }
    } leave{ChangeLock};
    if (!DirectDraw.Get()) return 1;
    if (ChangeInProgress) {
        GetDebugLog().PrintString(sjis::kFastDrawChangeDisplayFailed);
        return 1;
    }
    if (ModeSwitched) platform::Sleep(500);
    if (CWindowBase* window = CAppManager::GetMyWindow()) {
        window->ShowCursor(!FullScreen);
        window->RequestSize(Width, Height);
        window->SetFullScreen(FullScreen);
        window->ChangeScreenMode();
    }
    // Planes are restored after the new primary exists, so each is compared with the new display
    // format.
    RestoreAllPlanes();
    BuildPaletteIndexTable();
    return 0;
}

std::int32_t CFastDraw::RestoreIfLost() {
    platform::IDirectDrawSurface* surface = PrimaryPlane.GetDDSurface();
    if (surface && surface->IsLost() != platform::DD_OK) return ChangeDisplay(FullScreen);
    return 0;
}

void CFastDraw::RestoreAllPlanes() {
    // A plane made or destroyed by a restore (a re-rendering text plane, a
    // temporary copy) changes the list, not this walk.
    const std::vector<CFastPlane*> snapshot(Planes.begin(), Planes.end());
    for (CFastPlane* plane : snapshot) {
        // A plane released by an earlier restore in this walk is skipped.
        if (std::find(Planes.begin(), Planes.end(), plane) == Planes.end()) continue;
        plane->Restore();
    }
}

platform::HRESULT CFastDraw::Present(const RECT* rect, bool runListeners) {
    CWindowBase* window = CAppManager::GetMyWindow();
    if (window && window->IsMinimized()) return 0;
    // A full-screen window keeps its menu bar usable while the cursor is on it.
    std::int32_t menuTop = 0;
    if (FullScreen && Window && platform::GetActiveWindow() == Window) {
        platform::POINT cursor{};
        // Example: with MenuHeight 20 and the cursor at y 5, the bar is redrawn and rows 0 to 19
        // are left out of the full-screen copy.
        if (platform::GetCursorPos(&cursor) && cursor.y < MenuHeight && platform::GetMenu(Window) != nullptr) {
            platform::DrawMenuBar(Window);
            menuTop = MenuHeight;
        }
    }
    // A pending restore replaces this frame, and it stays pending while the thread's application
    // reports itself invalid.
    if (RestorePending) {
        // A thread without an application has nothing that could be invalid.
        CAppBase* app = CAppManager::Instance.load()->GetMyApp();
        if (!app || app->IsThreadValid()) {
            RestoreIfLost();
            RestorePending = false;
        }
        return 0;
    }
    platform::IDirectDrawSurface* primary = PrimaryPlane.GetDDSurface();
    if (!primary) return 0;
    // Listener order: plane listeners of list 0, then DC listeners of list 2 through the
    // secondary's DC, then plane listeners of list 1. List 2 is skipped when no DC is given.
    if (runListeners) {
        Listeners[0].CallPlane(&SecondaryPlane);
        if (!Listeners[2].IsEmpty()) {
            if (platform::HDC dc = SecondaryPlane.BeginPaint()) {
                Listeners[2].CallDC(dc);
                SecondaryPlane.EndPaint();
            }
        }
        Listeners[1].CallPlane(&SecondaryPlane);
    }
    CFastPlane* shown = &SecondaryPlane;
    // With a palettised primary, the 16-bit secondary is first converted into the intermediate
    // plane.
    if (PrimaryPlane.GetSurfaceType() == SurfaceType::PAL8) {
        platform::POINT origin{0, 0};
        BltPlacement placement;
        placement.DstPoint = &origin;
        IntermediatePlane.Blt(BltKind::Copy, SecondaryPlane.GetSurfaceInfo(), &placement, nullptr);
        shown = &IntermediatePlane;
    }
    platform::IDirectDrawSurface* source = shown->GetDDSurface();
    if (!source) return 0;
    RECT from = rect ? *rect : RECT{0, 0, Width, Height};
    if (CWindow::FullScreenFlag) {
        if (menuTop > from.top) from.top = menuTop;
        return primary->BltFast(static_cast<platform::DWORD>(from.left), static_cast<platform::DWORD>(from.top), source,
                                &from, platform::DDBLTFAST_WAIT);
    }
    platform::POINT origin{0, 0};
    // When windowed, the primary covers the whole screen, so the rectangle is shifted by the
    // client origin: origin (100, 50) turns (0, 0, 640, 480) into (100, 50, 740, 530).
    platform::ClientToScreen(Window, &origin);
    RECT to{from.left + origin.x, from.top + origin.y, from.right + origin.x, from.bottom + origin.y};
    return primary->Blt(&to, source, &from, platform::DDBLT_WAIT, nullptr);
}

}  // namespace tobikumoGameSDK3rd
