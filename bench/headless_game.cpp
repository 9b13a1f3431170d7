/*
 * Builds the whole game on the headless backend and drives it one frame at a time. The constructor
 * resets the backend's desktop and in-memory drive, copies the run directory into it, makes the
 * window application and the loop's objects, then loads sounds, music, images and pad settings
 * before Init. Frame and MenuFrame each poll the keys, repeat the update until it reports the
 * frame done, draw onto the secondary surface and present it. FramePixels reads that same surface
 * back.
 */
#include "headless_game.h"

#include <filesystem>
#include <fstream>
#include <vector>

#include "app/app_manager.h"
#include "app/threaded_app.h"
#include "app/window.h"
#include "draw/fast_draw.h"
#include "draw/font_plane.h"
#include "file/file_path.h"
#include "game/game_main_loop.h"
#include "game/system_menu.h"
#include "platform/backend.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/input/headless/input_headless.h"
#include "platform/window/headless/window_headless.h"
#include "platform/window/window.h"
#include "platform/window/window_events.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

// What the screen needs of an application: a window on this thread and an
// entry in the application manager.
class CHeadlessWindowApp : public CAppBase {
public:
    // The window is sized to the canvas screen, and the application manager is made to exist
    // before this application is added to it.
    CHeadlessWindowApp() {
        CWindowSettings settings;
        settings.Caption = "Teskar 4";
        settings.Width = CGameCanvas::kScreenWidth;
        settings.Height = CGameCanvas::kScreenHeight;
        Window.Create(settings, nullptr);
        CAppManager::EnsureInstance();
        CAppManager::Instance.load()->Add(this);
        // A window made after another one was closed must take the focus
        // itself, or the keyboard reads nothing.
        platform::DeviceActivated(Window.GetHWnd(), true);
    }
    // Undoes the constructor in reverse: leaves the manager, then destroys the window if one was
    // made.
    ~CHeadlessWindowApp() noexcept(false) override {
        CAppManager::Instance.load()->Remove(this);
        if (Window.GetHWnd()) platform::DestroyWindow(Window.GetHWnd());
    }
    // The remaining overrides are fixed answers: no thread, no timer list, and Close and Run do
    // nothing.
    bool IsThreadValid() override { return true; }
    int Close() override { return 0; }
    CWindowBase* GetWindow() override { return &Window; }
    platform::HWND GetHWnd() override { return Window.GetHWnd(); }
    int Run() override { return 0; }
    platform::LRESULT ForceClose() override { return 0; }
    CTimerCallbackList* GetTimerCallbackList() override { return nullptr; }
    bool IsMainApp() override { return false; }
    void SetMainApp(bool) override {}
    CThreadObject* GetThread() override { return nullptr; }

private:
    CWindow Window;
};

// In the loop's construction order.
struct CHeadlessGame::Objects {
    CFastDrawOwner Screen;
    // TextPlane is built from Screen's plane, so Screen must stay declared above it.
    CFontPlane TextPlane{Screen.Get()};
    CPlane SavedScreen;
    CSoundFactory SoundFactory;
    CSound Sounds[8];
    CBgmPlayer Bgm;
    CPlane Images[8];
    CGameManager Manager;
    CGameKey Keys{false};
    CSystemMenu Menu;
};

// For example, runDirectory/img/a.png is stored as /game/img/a.png, with forward slashes whatever
// the host's separator.
void CopyRunDirectory(const std::string& runDirectory) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(runDirectory)) {
        if (!entry.is_regular_file()) continue;
        // The game's executable may sit there too; it is no file of the game's,
        // and copying its 30 MB would double the time to the first frame.
        if ((entry.status().permissions() & fs::perms::owner_exec) != fs::perms::none) continue;
        // Each file is read whole, in one read sized by file_size.
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(entry.file_size()));
        std::ifstream in(entry.path(), std::ios::binary);
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        platform::headless::PutFile("/game/" + fs::relative(entry.path(), runDirectory).generic_string(), bytes);
    }
}

CHeadlessGame::CHeadlessGame(const std::string& runDirectory) {
    platform::SelectBackend(platform::BackendKind::Headless);
    // Emptying the desktop and drive first lets a later CHeadlessGame in the same process start
    // clean after an earlier one was destroyed.
    platform::headless::ResetDesktop();
    platform::headless::ResetFileSystem();
    CopyRunDirectory(runDirectory);
    SetBaseDirectory("C:\\game\\");
    App = std::make_unique<CHeadlessWindowApp>();
    Game = std::make_unique<Objects>();
    Game->Screen->SetDisplay(false, 0, 0, 0);
    CGameMainLoop::SetUpMenuFont(Game->TextPlane.GetFont());
    // Same size and surface type as the screen, so OpenMenu's copy from the secondary surface fits
    // it exactly.
    Game->SavedScreen->CreateSurfaceOfType(CGameCanvas::kScreenWidth, CGameCanvas::kScreenHeight,
                                           Game->Screen->GetPrimary()->GetSurfaceType());
    Game->Menu.SetCursor(CSystemMenu::kFirstRow);
    Game->Manager.LoadSounds(Game->Sounds);
    Game->Manager.LoadMusic(&Game->Bgm);
    Game->Manager.LoadImages(Game->Images);
    Game->Manager.LoadPadSettings(&Game->Keys);
    // Init runs only after every resource has been loaded.
    Game->Manager.Init();
}

CHeadlessGame::~CHeadlessGame() noexcept(false) {
    // The loop's objects go first, while the window and the manager entry they were made under
    // still exist.
    Game.reset();
    App.reset();
}

void CHeadlessGame::Frame() {
    Game->Manager.ResumeBgm();
    Game->Keys.Poll();
    // Update returns zero while the frame's logic is unfinished; repeating it here with no pacing
    // runs one whole logic step per call.
    while (Game->Manager.Update() == 0) {
    }
    Game->Manager.DrawAll(Game->Screen->GetSecondary());
    Game->Screen->Present(nullptr, true);
}

void CHeadlessGame::Press(std::uint8_t keyCode) {
    // Two frames, so that one poll sees the key down and a later one sees it up again.
    platform::headless::PressKey(keyCode);
    Frame();
    platform::headless::ReleaseKey(keyCode);
    Frame();
}

void CHeadlessGame::SetKey(std::uint8_t keyCode, bool down) {
    if (down)
        platform::headless::PressKey(keyCode);
    else
        platform::headless::ReleaseKey(keyCode);
}

void CHeadlessGame::OpenMenu() {
    // The loop also darkens the saved picture; that costs nothing per frame.
    BltPlacement placement;
    // The saved picture is what MenuFrame draws beneath the menu on every frame.
    Game->SavedScreen->Blt(BltKind::Copy, Game->Screen->GetSecondary()->GetSurfaceInfo(), &placement, nullptr);
    Game->Menu.Open(Game->Manager, Game->Keys);
}

void CHeadlessGame::MenuFrame() {
    Game->Manager.ResumeBgm();
    Game->Keys.Poll();
    // The menu's update returns false until its step is done, just as the game's update returns
    // zero.
    while (!Game->Menu.Update(Game->Keys)) {
    }
    Game->Menu.Draw(Game->Screen->GetSecondary(), Game->SavedScreen.get(), &Game->TextPlane,
                    Game->TextPlane.GetFont());
    Game->Screen->Present(nullptr, true);
}

std::int32_t CHeadlessGame::State() const { return Game->Manager.GetState(); }

// Every pixel is read through GetPixel with its top byte masked off; a 512 x 352 screen gives
// 180224 entries.
std::vector<std::uint32_t> CHeadlessGame::FramePixels() {
    CSurfaceInfo* s = Game->Screen->GetSecondary()->GetSurfaceInfo();
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = 0; y < s->GetHeight(); ++y)
        for (std::int32_t x = 0; x < s->GetWidth(); ++x) {
            platform::DWORD colour = 0;
            s->GetPixel(x, y, &colour);
            pixels.push_back(colour & 0xFFFFFF);
        }
    return pixels;
}

}  // namespace tobikumoGameSDK3rd
