#pragma once

#include <cstdint>

#include "game/game_part.h"

namespace tobikumoGameSDK3rd {

// Kinds of effect; 0 marks a free slot.
enum EffectSlotKind : std::int32_t {
    kEffectFree = 0,
    kEffectComboPopup = 1,  // value: the combo
    kEffectBurst = 32,      // value: the block's number
    kEffectFalling = 64,    // value: the number; timer in 1/50 pixel per frame of speed
    kEffectSparkle = 128,   // value: the number of an erased block
};

struct EffectSlot {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::int32_t Value = 0;
    std::int32_t Kind = kEffectFree;
    std::int32_t Timer = 0;
};

// A fixed pool of short animations: vanishing, bursting and falling blocks,
// or the combo popups. A full pool drops new effects.
class CEffectPool : public CGamePart {
public:
    static constexpr int kSlotCount = 91;

    int Reset() override;
    int Draw() override;
    // Once per logic frame: advances every effect and frees the finished.
    void Update();
    // The first free slot takes the effect; false when none is free.
    bool Add(int x, int y, int value, int kind, int timer);

    EffectSlot Slots[kSlotCount];
};

// Where SpawnEffect sends effects: the manager's two pools (null: dropped).
void SetEffectPools(CEffectPool* blockEffects, CEffectPool* popups);

// Kind 1 goes to the popups, kinds 32, 64 and 128 to the block effects; any
// other kind is ignored. 1.
int SpawnEffect(int x, int y, int value, int kind, int timer);

}  // namespace tobikumoGameSDK3rd
