// Input: the bytes of a data file, scrambled ("TBP1...") or not. Reading,
// walking it with ReadBytes and ReadLine, scrambling it and reading the saved
// file back must keep within the image and give the same content.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "game_directory.h"
#include "file/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("s.dat", data, size);
    CMemoryFile file;
    if (file.Read("s.dat") != 0) __builtin_trap();
    const std::vector<BYTE> content(file.GetMemory(), file.GetMemory() + file.GetSize());
    if (file.IsScrambled() != (size >= 4 && std::memcmp(data, "TBP1", 4) == 0)) __builtin_trap();

    BYTE chunk[7];
    while (file.ReadBytes(chunk, size % 7 + 1) == 0) {
    }
    file.Rewind();
    std::string line;
    while (file.ReadLine(line) == 0) {
    }

    if (file.Scramble() == 0) {
        if (file.Save("t.dat") != 0) __builtin_trap();
        CMemoryFile again;
        if (again.Read("t.dat") != 0 || !again.IsScrambled()) __builtin_trap();
        if (std::vector<BYTE>(again.GetMemory(), again.GetMemory() + again.GetSize()) != content) __builtin_trap();
    }
    return 0;
}
