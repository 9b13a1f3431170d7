/*
 * Runs the game on the application thread. MainThread prepares the display and the text font,
 * loads every asset into the manager, then calls RunFrame until the thread is no longer valid, and
 * saves the state files at the end. Each frame either pauses the music while no window is active,
 * or polls keys, handles ESC and F1, runs logic steps for the menu or the game, draws unless the
 * timer asks to skip, and waits. The menuOpen flag lives in MainThread and is passed by reference,
 * so ToggleMenu and the closing step share it.
 */
#include "game/game_main_loop.h"

#include <cstdio>

#include "app/frame_rate_timer.h"
#include "draw/fast_draw.h"
#include "draw/font_plane.h"
#include "platform/process/termination_signal.h"
#include "platform/window/message_queue.h"
#include "platform/window/window.h"

namespace tobikumoGameSDK3rd {

namespace {

// Strength passed to FadeEffect when the menu backdrop is darkened.
constexpr std::int32_t kMenuFadeRate = 64;

// Without an audio device every effect is the null sound; the game goes on
// silently, and says so once.
void ReportMissingAudio(const CSound* sounds) {
    // Returns at the first slot that holds a real sound, so the message prints only when all
    // kGameSoundCount slots are empty or the null sound.
    for (int i = 0; i < kGameSoundCount; ++i) {
        if (sounds[i].get() != nullptr && sounds[i]->GetType() != SOUND_TYPE_NULL) return;
    }
    std::fprintf(stderr, "teskar4: no audio device could be opened; the game plays without sound\n");
}

}  // namespace

CGameMainLoop::CGameMainLoop() = default;

CGameMainLoop::~CGameMainLoop() noexcept(false) = default;

int CGameMainLoop::MainThread() {
    Screen->SetDisplay(false, 0, 0, 0);
    SetMainApp(true);
    CFrameRateTimer timer;
    timer.SetFps(kFramesPerSecond);
    CFontPlane textPlane(Screen.Get());
    // SetUp needs the text plane, which is built on the screen, so it comes after that plane.
    SetUp(textPlane);

    bool menuOpen = false;
    while (IsThreadValid()) RunFrame(timer, textPlane, menuOpen);

    // Quitting from the menu keeps what the menu shows.
    if (menuOpen) Menu.Close(Manager, Keys);
    // Reached after ESC or a window close as well, so every way out saves.
    Manager.SaveFiles();
    return 0;
}

void CGameMainLoop::SetUp(CFontPlane& textPlane) {
    CTextFont* font = textPlane.GetFont();
    font->SetQuality(0);
    font->SetSize(24);
    font->SetColor(0xFFFFFF);
    font->SetShadowColor(static_cast<platform::COLORREF>(-1));
    font->SetBackColor(0);
    font->SetLineHeight(0);
    font->SetFace(2);
    font->SetWeight(300);
    font->SetItalic(false);
    font->SetUnderline(false);
    font->SetStrikeOut(false);
    font->SetShadowOffset(0, 0);

    std::int32_t width = 0;
    std::int32_t height = 0;
    Screen->GetDisplaySize(&width, &height);
    // The saved copy matches the display size and the primary surface type, so ToggleMenu can copy
    // a whole frame into it.
    SavedScreen->CreateSurfaceOfType(width, height, Screen->GetPrimary()->GetSurfaceType());
    Menu.SetCursor(CSystemMenu::kFirstRow);

    // The loaders run before Init, as the manager requires, and the key map is handed over before
    // Init.
    Manager.LoadSounds(Sounds);
    ReportMissingAudio(Sounds);
    Manager.LoadMusic(&Bgm);
    Manager.LoadImages(Images);
    Manager.LoadPadSettings(&Keys);
    Manager.Init();
}

void CGameMainLoop::RunFrame(CFrameRateTimer& timer, CFontPlane& textPlane, bool& menuOpen) {
    // A caught SIGINT or SIGTERM closes the window as its close box does;
    // the loop then ends at its next validity test and saves.
    if (platform::TakeTerminationRequest()) platform::PostMessageA(GetApp()->GetHWnd(), platform::WM_CLOSE, 0, 0);

    // With no active window, the music pauses and no input or logic runs, but the frame wait still
    // keeps the pace.
    if (platform::GetActiveWindow() == nullptr) {
        Manager.PauseBgm();
        timer.WaitFrame();
        return;
    }
    Manager.ResumeBgm();
    Keys.Poll();
    if (Keys.IsKeyPressed(kGameKeyEscape)) {
        Close();
        return;
    }
    if (Keys.IsKeyPressed(kGameKeyF1)) ToggleMenu(menuOpen);

    if (menuOpen) {
        // Both loops repeat while the step reports it is not done. Manager.Update returns 0 right
        // after a state switch, so the new state gets its step in the same frame.
        while (!UpdateSystemMenu()) {
        }
    } else {
        while (Manager.Update() == 0) {
        }
    }

    // Logic runs on every frame even when drawing is skipped.
    if (!timer.ShouldSkipDraw()) {
        CFastPlane* secondary = Screen->GetSecondary();
        if (menuOpen) {
            DrawSystemMenu(secondary, &textPlane, textPlane.GetFont());
        } else {
            Manager.DrawAll(secondary);
        }
        Screen->Present(nullptr, true);
    }
    timer.WaitFrame();
}

void CGameMainLoop::ToggleMenu(bool& menuOpen) {
    menuOpen = !menuOpen;
    if (!menuOpen) {
        Menu.Close(Manager, Keys);
        return;
    }
    // The menu shows the last game frame, darkened, under its rows.
    BltPlacement placement;
    // Copies the last game frame from the secondary surface before darkening it.
    SavedScreen->Blt(BltKind::Copy, Screen->GetSecondary()->GetSurfaceInfo(), &placement, nullptr);
    SavedScreen->FadeEffect(kMenuFadeRate, nullptr);
    Menu.Open(Manager, Keys);
}

bool CGameMainLoop::UpdateSystemMenu() { return Menu.Update(Keys); }

void CGameMainLoop::DrawSystemMenu(CPlaneBase* destination, CFontPlane* textPlane, CTextFont* font) {
    Menu.Draw(destination, SavedScreen.get(), textPlane, font);
}

}  // namespace tobikumoGameSDK3rd
