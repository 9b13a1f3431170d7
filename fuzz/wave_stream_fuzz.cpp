// Input: the bytes of a WAVE file C:\game\in.wav, read by the PCM stream in
// file mode and in memory mode. Whatever its chunk sizes say, every read
// stays inside the file and both modes deliver the same bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_directory.h"
#include "platform/fault_injection.h"
#include "sound/wave_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("in.wav", data, size);
    std::vector<std::uint8_t> modes[2];
    for (int memory = 0; memory < 2; ++memory) {
        if (memory) platform::InjectFault("fopen", 1);
        CWaveStream stream;
        if (stream.Open("C:\\game\\in.wav") != 0) {
            platform::ClearFaults();
            return 0;
        }
        if (stream.GetDataSize() < 0 || static_cast<std::size_t>(stream.GetDataSize()) > size) __builtin_trap();
        stream.SetCurrentPos(stream.GetLength() / 2);
        stream.SetCurrentPos(0);
        std::uint8_t chunk[333];
        for (int n; (n = stream.Read(chunk, sizeof chunk)) > 0;) modes[memory].insert(modes[memory].end(), chunk, chunk + n);
        stream.GetCurrentPos();
    }
    platform::ClearFaults();
    if (modes[0] != modes[1]) __builtin_trap();
    return 0;
}
