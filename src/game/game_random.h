#pragma once

#include <cstdint>

namespace tobikumoGameSDK3rd {

// What GameRandom draws its 32-bit words from. By default a Mersenne twister
// seeded with the platform clock's tick count on first use; a test installs a
// scripted source to choose every draw.
class CGameRandomSource {
public:
    virtual ~CGameRandomSource() = default;
    virtual std::uint32_t GetNext() = 0;
};

// 0 when n is 0 (the source is not touched); else the next word modulo n.
std::uint32_t GameRandom(std::uint32_t n);

// Installs a source (null: the clock-seeded generator) and returns the one
// installed before.
CGameRandomSource* SetGameRandomSource(CGameRandomSource* source);

// Drops the clock-seeded generator, so the next draw seeds a new one from the
// tick count of the clock installed then.
void ReseedGameRandom();

}  // namespace tobikumoGameSDK3rd
