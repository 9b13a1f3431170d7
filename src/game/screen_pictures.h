#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// The white flash of the bomb: up to full grey in 32 frames, down in 32.
class CFlash : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    void Trigger();
    void Update();

    bool IsActive = false;
    std::int32_t Level = 0;
    std::int32_t Counter = 0;
};

// The READY countdown: four counts of 30 frames over a five-frame strip.
class CReadyCountdown : public CGamePart {
public:
    int Reset() override;
    int Draw() override;
    void Start();
    void Update();

    std::int32_t Count = 0;
    std::int32_t Timer = 0;
};

// The title picture and its blinking prompt.
class CTitlePicture : public CGamePart {
public:
    int Draw() override;
    void Start();
    void Update();

    std::int32_t BlinkFlag = 0;
    std::int32_t BlinkCounter = 0;
};

class CPausePicture : public CGamePart {
public:
    int Draw() override;
};

class CGameOverPicture : public CGamePart {
public:
    int Draw() override;
};

}  // namespace tobikumoGameSDK3rd
