// Input: two bytes of unpacked size (little-endian), then an LZSS stream.
// Decoding garbage must stay within the stream and the output; packing the
// input and unpacking it again must give it back.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "file/lzss_compressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    if (size < 2 || size > 0x10000) return 0;
    auto codec = std::make_unique<CLZSSCompressor>();
    const DWORD unpacked = static_cast<DWORD>(data[0] | (data[1] << 8));
    const BYTE* stream = data + 2;
    const DWORD streamSize = static_cast<DWORD>(size - 2);

    std::vector<BYTE> out(unpacked);
    BYTE* target = out.data();
    int result = codec->DecodeBounded(stream, streamSize, &target, unpacked, false);
    if (result != 0 && result != CLZSSCompressor::kNothingToDecode && result != CLZSSCompressor::kStreamTooShort)
        __builtin_trap();

    BYTE* packed = nullptr;
    DWORD packedSize = 0;
    if (codec->Encode(data, &packed, static_cast<DWORD>(size), &packedSize, true) == 0) {
        if (packedSize >= size - 8) __builtin_trap();
        std::vector<BYTE> back(size);
        BYTE* backTarget = back.data();
        if (codec->DecodeBounded(packed, packedSize, &backTarget, static_cast<DWORD>(size), false) != 0 ||
            std::memcmp(back.data(), data, size) != 0)
            __builtin_trap();
    } else if (packed != nullptr) {
        __builtin_trap();
    }
    delete[] packed;
    return 0;
}
