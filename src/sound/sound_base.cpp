/*
 * Converts between a millisecond count and hours, minutes, seconds and milliseconds for every
 * sound.
 */
#include "sound/sound_base.h"

#include <cstdint>

namespace tobikumoGameSDK3rd {

int CSoundBase::ConvertMsToTime(int ms, int& hour, int& minute, int& second, int& millisecond) {
    if (ms < 0) return -1;
    // Example: 3723004 ms gives 1 h, 2 min, 3 s, 4 ms; hours are not reduced modulo 24.
    millisecond = ms % 1000;
    second = (ms / 1000) % 60;
    minute = (ms / 60000) % 60;
    hour = ms / 3600000;
    return 0;
}

int CSoundBase::ConvertTimeToMs(int& ms, int hour, int minute, int second, int millisecond) {
    if (hour < 0 || minute < 0 || second < 0 || millisecond < 0) return -1;
    // 32-bit arithmetic that wraps, computed unsigned so the wrap is defined.
    const std::uint32_t total = static_cast<std::uint32_t>(hour) * 3600000u +
                                static_cast<std::uint32_t>(minute) * 60000u +
                                static_cast<std::uint32_t>(second) * 1000u + static_cast<std::uint32_t>(millisecond);
    // Parts out of range simply add up: minute 90 gives 5400000 ms. Hour 600 gives 2160000000,
    // which does not fit an int and wraps.
    ms = static_cast<int>(total);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
