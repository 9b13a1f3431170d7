#pragma once

#include <cstdint>

#include "app/app_main_loop.h"
#include "draw/plane_factory.h"
#include "game/bgm_player.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "game/system_menu.h"
#include "sound/sound_factory.h"

namespace tobikumoGameSDK3rd {

class CFontPlane;
class CFrameRateTimer;

// The game's frame on the application thread: it owns every long-lived
// object of the game and runs the loop at 30 frames per second, in which
// either the settings menu or the game takes one logic step and draws.
// Members are built in this order and go in reverse: the screen first, so
// every plane finds its factory; the manager before the images, so the
// decoded picture bytes it keeps outlive the planes that restore themselves
// from them; the key map last of the objects that the manager borrows.
class CGameMainLoop : public CAppMainLoop {
public:
    static constexpr int kSoundSlots = 8;
    static constexpr int kImageSlots = 8;
    static constexpr platform::DWORD kFramesPerSecond = 30;

    CGameMainLoop();
    ~CGameMainLoop() noexcept(false) override;

    // Set-up, the frames while the application is valid, then the state
    // files are saved.
    int MainThread() override;

    // The text font of the settings menu: size 24, white on black, plain.
    static void SetUpMenuFont(CTextFont* font);

    bool UpdateSystemMenu();
    void DrawSystemMenu(CPlaneBase* destination, CFontPlane* textPlane, CTextFont* font);

    CFastDrawOwner Screen;
    CSoundFactory SoundFactory;
    CSound Sounds[kSoundSlots];
    CBgmPlayer Bgm;
    CGameManager Manager;
    CPlane Images[kImageSlots];
    CPlane SavedScreen;
    CGameKey Keys{false};
    CSystemMenu Menu;

private:
    void SetUp(CFontPlane& textPlane);
    // One frame of the loop; ESC ends it at once.
    void RunFrame(CFrameRateTimer& timer, CFontPlane& textPlane, bool& menuOpen);
    void ToggleMenu(bool& menuOpen);
};

}  // namespace tobikumoGameSDK3rd
