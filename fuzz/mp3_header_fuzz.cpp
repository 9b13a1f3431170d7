// Input: the bytes of C:\game\in.mp3: ID3 tags and MPEG frame headers read by
// the compressed-audio stream, then the start of the decode by libmpg123.
// The coded data always lies inside the file, whatever the tags claim.
#include <cstddef>
#include <cstdint>

#include "game_directory.h"
#include "sound/acm_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("in.mp3", data, size);
    CACMStream stream;
    if (stream.Open("C:\\game\\in.mp3") != 0) return 0;
    if (static_cast<std::uint64_t>(stream.GetSourceDataOffset()) + stream.GetSourceDataSize() > size) __builtin_trap();
    if (stream.GetSourceDataSize() == 0 || stream.GetSourceBlockSize() == 0) __builtin_trap();
    std::uint8_t chunk[4608];
    for (int i = 0; i < 16 && stream.Read(chunk, sizeof chunk) > 0; ++i) {
    }
    if (stream.GetSourcePosition() > stream.GetSourceDataSize()) __builtin_trap();
    return 0;
}
