// Input: the bytes of a packed file. Reading it must stay within the file and
// the output, and give exactly the header's size or an error; whatever it
// gives must pack and unpack to itself, and writing it must read back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "game/packed_file.h"
#include "game_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("p.tp0", data, size);
    std::vector<std::uint8_t> out = {0xAB};
    const int result = ReadPackedFile("p.tp0", out);
    if (result != kPackedReadOk) {
        if (out.size() != 1 || out[0] != 0xAB) __builtin_trap();  // untouched on failure
        if (result < kPackedReadCannotOpen || result > kPackedReadCorrupt) __builtin_trap();
        return 0;
    }
    std::uint32_t header = 0;
    std::memcpy(&header, data + 12, 4);
    if (out.size() != header) __builtin_trap();

    const std::vector<std::uint8_t> again = PackToContainer(out.data(), static_cast<std::uint32_t>(out.size()));
    std::vector<std::uint8_t> back;
    if (UnpackContainer(again.data(), again.size(), back) != kPackedReadOk || back != out) __builtin_trap();
    if (WritePackedFile("q.tp0", out.data(), static_cast<std::uint32_t>(out.size())) != kPackedWriteOk) __builtin_trap();
    if (ReadPackedFile("q.tp0", back) != kPackedReadOk || back != out) __builtin_trap();
    return 0;
}
