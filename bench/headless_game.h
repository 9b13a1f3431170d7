#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "draw/plane_factory.h"
#include "game/bgm_player.h"
#include "game/game_key.h"
#include "game/game_manager.h"
#include "sound/sound_factory.h"

namespace tobikumoGameSDK3rd {

class CHeadlessWindowApp;

// Every file below the run directory, at the same place under C:\game\ of
// the headless backend's drive.
void CopyRunDirectory(const std::string& runDirectory);

// The whole game on the headless backend, built and loaded the way the game's
// loop does it: the run directory's images, sounds and tunes copied into the
// backend's in-memory drive, a 512 x 352 window, every object of the loop.
// Frame() is one frame of the loop without its pacing.
class CHeadlessGame {
public:
    explicit CHeadlessGame(const std::string& runDirectory);
    ~CHeadlessGame() noexcept(false);

    void Frame();
    // A frame with the key (a DirectInput key code) down, then one with it up.
    void Press(std::uint8_t keyCode);
    // Holds or lets go of the key for the frames that follow.
    void SetKey(std::uint8_t keyCode, bool down);
    // The settings menu over the current picture, as F1 opens it; then
    // MenuFrame() is one frame of the loop with the menu open.
    void OpenMenu();
    void MenuFrame();
    std::int32_t State() const;
    // What the last frame drew, 0x00RRGGBB row by row.
    std::vector<std::uint32_t> FramePixels();

private:
    std::unique_ptr<CHeadlessWindowApp> App;
    struct Objects;
    std::unique_ptr<Objects> Game;
};

}  // namespace tobikumoGameSDK3rd
