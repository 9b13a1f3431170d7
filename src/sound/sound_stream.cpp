/*
 * Converts byte counts to milliseconds and back using the average byte rate of the stream's own
 * format.
 */
#include "sound/sound_stream.h"

#include <cstdint>

namespace tobikumoGameSDK3rd {

int CSoundStreamBase::BytesToMs(int bytes) {
    const WAVEFORMATEX* format = GetFormat();
    if (format == nullptr || format->nAvgBytesPerSec == 0) return -1;
    // At 176400 bytes per second, 44100 bytes gives 250 ms; the 64-bit product keeps the
    // multiplication by 1000 from overflowing.
    const std::uint64_t ms = static_cast<std::uint64_t>(static_cast<std::uint32_t>(bytes)) * 1000u /
                             format->nAvgBytesPerSec;
    return static_cast<int>(static_cast<std::uint32_t>(ms));
}

int CSoundStreamBase::MsToBytes(int ms) {
    const WAVEFORMATEX* format = GetFormat();
    if (format == nullptr || format->nAvgBytesPerSec == 0) return -1;
    return static_cast<int>(static_cast<std::int64_t>(ms) * format->nAvgBytesPerSec / 1000);
}

}  // namespace tobikumoGameSDK3rd
