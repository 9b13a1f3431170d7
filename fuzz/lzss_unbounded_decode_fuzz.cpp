// Input: two bytes of unpacked size (little-endian, 12 bits), then an LZSS
// stream.
// The decoders that trust their stream to be whole must give what the
// bounded one gives, given a stream padded to the most bytes the unpacked
// size can need (each code two bytes, a flag byte per eight codes).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "file/lzss_compressor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    if (size < 2 || size > 0x2000) return 0;
    const DWORD unpacked = static_cast<DWORD>(data[0] | ((data[1] & 0x0F) << 8));
    const std::size_t most = 2 * static_cast<std::size_t>(unpacked) + unpacked / 8 + 1;
    std::vector<BYTE> stream(data + 2, data + size);
    if (stream.size() < most) stream.resize(most, 0);  // exactly as long as the decoders may read

    auto codec = std::make_unique<CLZSSCompressor>();
    std::vector<BYTE> bounded(unpacked);
    BYTE* target = bounded.data();
    const int expected = codec->DecodeBounded(stream.data(), static_cast<DWORD>(stream.size()), &target, unpacked, false);
    if (expected != CLZSSCompressor::kDecoded && expected != CLZSSCompressor::kNothingToDecode) __builtin_trap();

    std::vector<BYTE> plain(unpacked);
    target = plain.data();
    if (codec->Decode(stream.data(), &target, unpacked, false) != expected || plain != bounded) __builtin_trap();

    BYTE* allocated = nullptr;
    const int result = codec->Decode(stream.data(), &allocated, unpacked, true);
    if (result != expected) __builtin_trap();
    if (allocated != nullptr && std::memcmp(allocated, bounded.data(), unpacked) != 0) __builtin_trap();
    delete[] allocated;

    KTL::counted_ptr<BYTE> array;
    if (codec->DecodeToArray(stream.data(), array, unpacked) != expected) __builtin_trap();
    if (unpacked != 0 && (array.get() == nullptr || std::memcmp(array.get(), bounded.data(), unpacked) != 0))
        __builtin_trap();
    return 0;
}
