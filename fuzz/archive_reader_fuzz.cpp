// Input: the bytes of an archive file C:\game\img.dat. The file class looks
// up a few names in it; whatever the bytes say, a read must stay inside the
// file and the unpacked data inside its block.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game_directory.h"
#include "file/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    PutGameFile("img.dat", data, size);
    for (const char* name : {"img\\a", "img\\A.BMP", "img\\sub\\x.txt"}) {
        CMemoryFile file;
        if (file.Read(name) != 0) continue;
        // The image is whole and ends with a NUL.
        volatile std::uint8_t sum = 0;
        for (DWORD i = 0; i < file.GetSize(); ++i) sum = static_cast<std::uint8_t>(sum + file.GetMemory()[i]);
        if (file.GetMemory()[file.GetSize()] != 0 && !file.IsScrambled()) __builtin_trap();
    }
    return 0;
}
