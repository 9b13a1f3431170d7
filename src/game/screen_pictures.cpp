/*
 * Full-screen pictures driven by frame counters: the bomb flash, the READY countdown, the title
 * with a blinking prompt, and the pause and game-over pictures. Update advances one frame's worth
 * of state, and Draw only reads that state.
 */
#include "game/screen_pictures.h"

#include <algorithm>

#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {

int CFlash::Reset() {
    IsActive = false;
    Level = 0;
    Counter = 0;
    return 1;
}

void CFlash::Trigger() {
    IsActive = true;
    Level = 0;
    Counter = 0;
}

void CFlash::Update() {
    if (!IsActive) return;
    Counter += 2;
    if (Counter >= 128) {
        IsActive = false;
        return;
    }
    // Counter runs 2, 4, ..., 126 while the flash is active, so the flash lasts 63 updates. On the
    // way up, Counter 32 gives 127 and 64 gives 255. On the way down, 96 gives 255 - 128 = 127 and
    // 126 gives 7.
    Level = Counter <= 64 ? Counter * 255 / 64 : std::min(255 + ((64 - Counter) * 256) / 64, 255);
}

int CFlash::Draw() {
    if (IsActive) FillScreenGrey(Level);
    return 1;
}

int CReadyCountdown::Reset() {
    Count = 0;
    Timer = 0;
    return 1;
}

void CReadyCountdown::Start() {
    Count = 4;
    Timer = 30;
}

void CReadyCountdown::Update() {
    if (Count <= 0) return;
    // Timer runs 30 down to 1. On reaching 0 it restarts and Count drops, so 4 counts take 120
    // frames.
    if (--Timer <= 0) {
        Timer = 30;
        --Count;
    }
}

int CReadyCountdown::Draw() {
    // In the last 15 frames of each count, the source moves down by up to 58 pixels (Timer 1: (14
    // * 64 / 30) * 2). This scrolls from the current 64-pixel picture of the strip towards the
    // next one.
    const int slide = Timer > 15 ? 0 : ((15 - Timer) * 64 / 30) * 2;
    DrawSprite(32, 144, 95, 0, (4 - Count) * 64 + slide, -1, 64);
    return 1;
}

void CTitlePicture::Start() {
    BlinkCounter = 15;
    BlinkFlag = 1;
}

void CTitlePicture::Update() {
    // The first toggle comes 15 frames after Start, and later toggles every 10 frames.
    if (--BlinkCounter <= 0) {
        BlinkFlag = !BlinkFlag;
        BlinkCounter = 10;
    }
}

int CTitlePicture::Draw() {
    DrawSprite(0, 32, 111);
    if (BlinkFlag) DrawSprite(144, 232, 112);
    return 1;
}

int CPausePicture::Draw() {
    DrawSprite(64, 144, 94);
    return 1;
}

int CGameOverPicture::Draw() {
    DrawSprite(80, 112, 96);
    return 1;
}

}  // namespace tobikumoGameSDK3rd
