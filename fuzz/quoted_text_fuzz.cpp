// Input: one byte choosing the output size, then a text list. Reading every
// quoted text must never write past the output nor read past the image.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "file/file_path.h"
#include "file/memory_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    if (size < 1) return 0;
    const int outSize = data[0] % 64 + 1;
    // The text as an exact-size heap block, so any read past it is caught.
    std::unique_ptr<std::uint8_t[]> text(new std::uint8_t[size - 1]);
    std::memcpy(text.get(), data + 1, size - 1);
    CMemoryFile file;
    if (file.Read(MakeMemoryFileName(text.get(), static_cast<DWORD>(size - 1))) != 0) __builtin_trap();
    std::unique_ptr<char[]> out(new char[outSize]);
    for (int entries = 0; entries < 10000 && file.ReadQuotedText(out.get(), outSize) == 0; ++entries) {
        if (std::strlen(out.get()) >= static_cast<std::size_t>(outSize)) __builtin_trap();
    }
    file.Rewind();
    char line[16];
    while (file.ReadLineToBuffer(line, static_cast<int>(sizeof line)) != 1) {
    }
    return 0;
}
