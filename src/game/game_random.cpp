/*
 * Supplies the game's bounded random numbers from an installed CGameRandomSource when there is
 * one, or else from a CRandomGenerator seeded with the platform tick count. The generator is
 * created on the first draw that needs it and kept until ReseedGameRandom drops it. Source and
 * generator live in separate function-local statics, so installing a source and later removing it
 * leaves the generator's sequence where it stopped.
 */
#include "game/game_random.h"

#include <memory>

#include "foundation/random_generator.h"
#include "platform/kernel/kernel_time.h"

namespace tobikumoGameSDK3rd {
namespace {

// Only the application thread draws, so nothing here is locked.
std::unique_ptr<CRandomGenerator>& ClockSeededGenerator() {
    static std::unique_ptr<CRandomGenerator> generator;
    return generator;
}

CGameRandomSource*& InstalledSource() {
    static CGameRandomSource* source = nullptr;
    return source;
}

}  // namespace

std::uint32_t GameRandom(std::uint32_t n) {
    if (n == 0) return 0;
    // An installed source always wins; the clock-seeded generator is not touched or created while
    // a source is set.
    if (CGameRandomSource* source = InstalledSource()) return source->GetNext() % n;
    std::unique_ptr<CRandomGenerator>& generator = ClockSeededGenerator();
    // Seeded from the tick count at the moment of the first draw after start or after
    // ReseedGameRandom.
    if (!generator) generator = std::make_unique<CRandomGenerator>(platform::GetTickCount());
    return generator->GetNext() % n;
}

CGameRandomSource* SetGameRandomSource(CGameRandomSource* source) {
    CGameRandomSource* previous = InstalledSource();
    InstalledSource() = source;
    return previous;
}

void ReseedGameRandom() { ClockSeededGenerator().reset(); }

}  // namespace tobikumoGameSDK3rd
