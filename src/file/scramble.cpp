/*
 * Tests a block for the scramble magic and applies the header's per-byte transform across a
 * buffer, in place to unscramble and from source to target to scramble.
 */
#include "file/scramble.h"

#include <cstring>

namespace tobikumoGameSDK3rd {

bool HasScrambleMagic(const platform::BYTE* data, std::size_t size) {
    // A block shorter than the magic fails before memcmp, so nothing past size is read.
    return data != nullptr && size >= sizeof kScrambleMagic &&
           std::memcmp(data, kScrambleMagic, sizeof kScrambleMagic) == 0;
}

void UnscrambleBytes(platform::BYTE* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) data[i] = UnscrambleByte(data[i]);
}

void ScrambleBytes(const platform::BYTE* source, platform::BYTE* target, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) target[i] = ScrambleByte(source[i]);
}

}  // namespace tobikumoGameSDK3rd
