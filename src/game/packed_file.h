#pragma once

#include <cstdint>
#include <vector>

namespace tobikumoGameSDK3rd {

// The container of every file of the game's own: a 20-byte header, then the
// bit stream of pack_codec.h.
struct PackedFileHeader {
    static constexpr std::uint32_t kSize = 20;
    static constexpr char kMagic[9] = "TPK0COMP";

    std::uint32_t UnpackedSize = 0;
    std::uint8_t Escape = 0;
};

// Results of ReadPackedFile.
enum PackedReadResult : int {
    kPackedReadOk = 0,
    kPackedReadCannotOpen = 1,
    kPackedReadNoMemory = 2,
    kPackedReadNotPacked = 3,
    kPackedReadNoOutputMemory = 4,
    // Shorter than its header, a size its stream cannot hold, a stream
    // without its end marker, or one that decodes to another length.
    kPackedReadCorrupt = 5,
};

// Results of WritePackedFile.
enum PackedWriteResult : int {
    kPackedWriteOk = 0,
    kPackedWriteNoMemory = 1,
    kPackedWriteCannotCreate = 2,
    // A write, the close or the final rename failed; the previous file is
    // kept as it was.
    kPackedWriteFailed = 3,
};

// Reads and unpacks a file; on success `data` holds exactly the header's
// unpacked size. On failure `data` is left as it was.
int ReadPackedFile(const char* fileName, std::vector<std::uint8_t>& data);

// Packs and writes a file through a temporary file in the same directory
// that replaces the old one only once it is completely written.
int WritePackedFile(const char* fileName, const std::uint8_t* data, std::uint32_t size);

// The whole container in memory: header and stream.
std::vector<std::uint8_t> PackToContainer(const std::uint8_t* data, std::uint32_t size);
// Unpacks a container held in memory; the same results as ReadPackedFile.
int UnpackContainer(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& data);

}  // namespace tobikumoGameSDK3rd
