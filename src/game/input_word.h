#pragma once

namespace tobikumoGameSDK3rd {

// The input word of play, built from the key map or produced by the
// demonstration player: keys pushed since the last poll, and keys held.
inline constexpr int kInputRight = 0x0100;
inline constexpr int kInputLeft = 0x0200;
inline constexpr int kInputDown = 0x0400;
inline constexpr int kInputUp = 0x0800;
inline constexpr int kInputSuck = 0x1000;   // Z
inline constexpr int kInputThrow = 0x2000;  // X
inline constexpr int kInputEnter = 0x8000;
inline constexpr int kInputDownHeld = 0x0004;

}  // namespace tobikumoGameSDK3rd
