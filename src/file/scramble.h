#pragma once

#include <cstddef>

#include "platform/win_types.h"

// Scrambled data files: the magic "TBP1", then every content byte with its
// nibbles swapped and XORed with a one-byte key. A file scrambled with one
// key reads back only with the same key.
namespace tobikumoGameSDK3rd {

inline constexpr char kScrambleMagic[4] = {'T', 'B', 'P', '1'};
inline constexpr platform::BYTE kScrambleKey = 0xA7;

inline constexpr platform::BYTE ScrambleByte(platform::BYTE b) {
    return static_cast<platform::BYTE>(((b << 4) | (b >> 4)) ^ kScrambleKey);
}
inline constexpr platform::BYTE UnscrambleByte(platform::BYTE b) {
    platform::BYTE x = static_cast<platform::BYTE>(b ^ kScrambleKey);
    return static_cast<platform::BYTE>((x << 4) | (x >> 4));
}

// True when a block of `size` bytes starts with the magic.
bool HasScrambleMagic(const platform::BYTE* data, std::size_t size);
void UnscrambleBytes(platform::BYTE* data, std::size_t size);
void ScrambleBytes(const platform::BYTE* source, platform::BYTE* target, std::size_t size);

}  // namespace tobikumoGameSDK3rd
