#pragma once

#include <vector>

#include "platform/display/display_presenter.h"

// The SDL edge of the display: the window's client area is uploaded to a
// streaming texture in the matching SDL pixel format and shown after every
// copy onto the primary surface. No SDL type appears here.
namespace platform {

DisplayPresenter* SdlDisplayPresenter();

// The renderer was lost (SDL_RENDER_DEVICE_RESET): textures are dropped and
// every DirectDraw surface is marked lost, so the SDK restores them.
void NotifyRenderDeviceReset();

// The last picture shown in the window, as 0x00RRGGBB values, top row first.
bool ReadWindowTexture(HWND window, int* width, int* height, std::vector<DWORD>* pixels);

}  // namespace platform
