/*
 * Short animations live in fixed slot arrays, free while Kind is kEffectFree. SpawnEffect routes
 * each kind to one of the two pools SetEffectPools registered, Add fills the first free slot,
 * Update advances timers and frees finished slots, and Draw renders by kind and Timer. Until a
 * pool is registered, effects of its kinds are dropped.
 */
#include "game/effect_pool.h"

#include "game/sprite_drawing.h"

namespace tobikumoGameSDK3rd {
namespace {

CEffectPool* blockPool = nullptr;
CEffectPool* popupPool = nullptr;

int DigitCount(int value) {
    int digits = 1;
    // Counts digits up to 6, giving 1 for 0 and negatives; 250 passes limits 10 and 100, giving 3.
    for (int limit = 10; digits < 6 && value >= limit; limit *= 10) ++digits;
    return digits;
}

}  // namespace

int CEffectPool::Reset() {
    for (EffectSlot& slot : Slots) slot = EffectSlot{};
    return 1;
}

bool CEffectPool::Add(int x, int y, int value, int kind, int timer) {
    for (EffectSlot& slot : Slots) {
        if (slot.Kind != kEffectFree) continue;
        slot = EffectSlot{x, y, value, kind, timer};
        return true;
    }
    return false;
}

void CEffectPool::Update() {
    for (EffectSlot& slot : Slots) {
        switch (slot.Kind) {
        case kEffectComboPopup:
            if (++slot.Timer >= 15) slot.Kind = kEffectFree;
            break;
        case kEffectBurst:
            if (++slot.Timer >= 28) slot.Kind = kEffectFree;
            break;
        case kEffectFalling:
            // A timer at or below 0 is a delay: 50 is added each frame and the effect moves only
            // once the timer is positive, by Timer / 50 pixels, so it gains a pixel of speed a
            // frame.
            if (slot.Timer > 0) slot.Y += slot.Timer / 50;
            slot.Timer += 50;
            if (slot.Y > CGameCanvas::kScreenHeight) slot.Kind = kEffectFree;
            break;
        case kEffectSparkle:
            if (++slot.Timer >= 17) slot.Kind = kEffectFree;
            break;
        default:
            break;
        }
    }
}

int CEffectPool::Draw() {
    for (const EffectSlot& slot : Slots) {
        switch (slot.Kind) {
        case kEffectComboPopup: {
            if (slot.Timer % 4 == 0) break;  // the popup blinks
            const int label = slot.Value < 50 ? 97 : slot.Value < 100 ? 98 : slot.Value < 200 ? 99 : 100;
            DrawSprite(slot.X, slot.Y, label);
            char text[8];
            FormatNumber(text, static_cast<std::uint32_t>(slot.Value), 6);
            DrawBitmapText(kTextDigits, slot.X + 8 * DigitCount(slot.Value) - 16, slot.Y + 32, text);
            break;
        }
        case kEffectBurst:
            // Drawn with Timer 0 to 27, so Timer / 4 steps through seven sprite indices, four
            // frames each.
            DrawSprite(slot.X, slot.Y, 77 + slot.Timer / 4);
            break;
        case kEffectFalling:
            DrawSprite(slot.X, slot.Y, kSpriteBlock + slot.Value);
            break;
        case kEffectSparkle:
            if (slot.Timer < 10) {
                // While Timer is below 10, frames 3 and 4 of every five use the other sprite.
                const bool lit = slot.Timer % 5 == 3 || slot.Timer % 5 == 4;
                DrawSprite(slot.X, slot.Y, slot.Value + (lit ? 69 : 6));
            } else {
                DrawSprite(slot.X, slot.Y, 7 * slot.Value + slot.Timer + 4);
            }
            break;
        default:
            break;
        }
    }
    return 1;
}

void SetEffectPools(CEffectPool* blockEffects, CEffectPool* popups) {
    blockPool = blockEffects;
    popupPool = popups;
}

int SpawnEffect(int x, int y, int value, int kind, int timer) {
    if (kind == kEffectComboPopup) {
        if (popupPool) popupPool->Add(x, y, value, kind, timer);
    } else if (kind == kEffectBurst || kind == kEffectFalling || kind == kEffectSparkle) {
        // Other kinds are ignored; the result is 1 even when the pool is missing or full.
        if (blockPool) blockPool->Add(x, y, value, kind, timer);
    }
    return 1;
}

}  // namespace tobikumoGameSDK3rd
