// Input: the bytes of a WAVE file C:\game\in.wav, read by the compressed-audio
// stream. Whatever its chunks and format fields say, the coded data stays
// inside the file, the position inside the data, and reading ends.
#include <cstddef>
#include <cstdint>

#include "game_directory.h"
#include "sound/acm_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("in.wav", data, size);
    CACMStream stream;
    if (stream.Open("C:\\game\\in.wav") != 0) return 0;
    if (static_cast<std::uint64_t>(stream.GetSourceDataOffset()) + stream.GetSourceDataSize() > size) __builtin_trap();
    std::uint8_t chunk[777];
    std::size_t total = 0;
    for (int n; (n = stream.Read(chunk, sizeof chunk)) > 0;) {
        if (n > static_cast<int>(sizeof chunk)) __builtin_trap();
        total += static_cast<std::size_t>(n);
        if (stream.GetSourcePosition() > stream.GetSourceDataSize()) __builtin_trap();
        if (total > (64u << 20)) __builtin_trap();  // no decode grows without end
    }
    stream.SetCurrentPos(stream.GetLength() / 2);
    stream.Read(chunk, sizeof chunk);
    stream.GetCurrentPos();
    return 0;
}
