/*
 * Wraps the codec in a file container: a PackedFileHeader::kSize-byte header holding the magic,
 * the unpacked size and the escape byte, followed by the bit stream. ReadPackedFile loads the
 * whole file and UnpackContainer checks and decodes it. WritePackedFile builds the container with
 * PackToContainer and replaces the target through a temporary file. Results come back as the
 * kPackedRead and kPackedWrite codes.
 */
#include "game/packed_file.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "game/pack_codec.h"
#include "platform/file/file_api.h"

namespace tobikumoGameSDK3rd {
namespace {

void PutLittle32(std::uint8_t* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittle32(const std::uint8_t* at) {
    // at[3] is widened to unsigned first so the shift by 24 cannot reach the sign bit of an int.
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The directory part of a name, with its separator; empty for a bare name.
std::string DirectoryOf(const std::string& name) {
    // Both separators count, so a name such as "save\\a.dat" gives "save\\".
    const std::size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool WriteAll(std::FILE* file, const void* bytes, std::size_t size) {
    // A zero-byte write counts as success, since fwrite would return 0.
    return size == 0 || std::fwrite(bytes, 1, size, file) == size;
}

}  // namespace

std::vector<std::uint8_t> PackToContainer(const std::uint8_t* data, std::uint32_t size) {
    std::vector<std::uint8_t> stream;
    std::uint8_t escape = 0;
    PackEncode(data, size, stream, &escape);
    // Header bytes that are not set below stay 0. The magic fills bytes 0 to 7, byte 10 is set to
    // 1, bytes 12 to 15 hold the size and byte 16 the escape.
    std::vector<std::uint8_t> file(PackedFileHeader::kSize + stream.size(), 0);
    std::memcpy(file.data(), PackedFileHeader::kMagic, 8);
    file[10] = 0x01;
    PutLittle32(file.data() + 12, size);
    file[16] = escape;
    if (!stream.empty()) std::memcpy(file.data() + PackedFileHeader::kSize, stream.data(), stream.size());
    return file;
}

int UnpackContainer(const std::uint8_t* bytes, std::size_t size, std::vector<std::uint8_t>& data) {
    // Any input of 8 bytes or more with a different magic is not packed. An input shorter than 8
    // bytes is not packed either, but one with the magic and a short header is corrupt.
    if (size >= 8 && std::memcmp(bytes, PackedFileHeader::kMagic, 8) != 0) return kPackedReadNotPacked;
    if (size < PackedFileHeader::kSize) return size < 8 ? kPackedReadNotPacked : kPackedReadCorrupt;
    const std::uint32_t unpacked = GetLittle32(bytes + 12);
    const std::uint8_t escape = bytes[16];
    const std::size_t streamLength = size - PackedFileHeader::kSize;
    // Every output byte costs the stream at least one bit.
    if (unpacked > streamLength * 8) return kPackedReadCorrupt;
    std::vector<std::uint8_t> output;
    try {
        output.resize(unpacked);
    } catch (const std::bad_alloc&) {
        return kPackedReadNoOutputMemory;
    }
    std::uint32_t produced = 0;
    const PackDecodeResult result = PackDecode(bytes + PackedFileHeader::kSize, static_cast<std::uint32_t>(streamLength),
                                               output.data(), unpacked, escape, &produced);
    // Decoding must reach the end marker with exactly the size from the header.
    if (result != PackDecodeResult::Ok || produced != unpacked) return kPackedReadCorrupt;
    // data is replaced only on success and is left untouched on every error.
    data.swap(output);
    return kPackedReadOk;
}

int ReadPackedFile(const char* fileName, std::vector<std::uint8_t>& data) {
    std::FILE* file = platform::fopen(fileName, "rb");
    if (!file) return kPackedReadCannotOpen;
    std::vector<std::uint8_t> bytes;
    bool failed = false;
    try {
        std::uint8_t chunk[4096];
        std::size_t got;
        while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
        failed = std::ferror(file) != 0;
    } catch (const std::bad_alloc&) {
        std::fclose(file);
        return kPackedReadNoMemory;
    }
    std::fclose(file);
    // A read error is reported with the same code as a failed open.
    if (failed) return kPackedReadCannotOpen;
    // A file too short even for its magic is no container.
    if (bytes.size() < 8) return kPackedReadNotPacked;
    return UnpackContainer(bytes.data(), bytes.size(), data);
}

int WritePackedFile(const char* fileName, const std::uint8_t* data, std::uint32_t size) {
    if (!fileName) return kPackedWriteCannotCreate;
    std::vector<std::uint8_t> container;
    try {
        container = PackToContainer(data, size);
    } catch (const std::bad_alloc&) {
        return kPackedWriteNoMemory;
    }
    // The new contents go to a temporary file beside the old one, which the
    // rename replaces only when everything was written and closed.
    const std::string directory = DirectoryOf(fileName);
    char temporary[platform::MAX_PATH];
    // Called with 0 as the unique number, it creates an empty file with the TPK prefix in the
    // target's directory, so every failure below deletes it.
    if (platform::GetTempFileNameA(directory.c_str(), "TPK", 0, temporary) == 0) return kPackedWriteCannotCreate;
    std::FILE* file = platform::fopen(temporary, "wb");
    if (!file) {
        platform::DeleteFileA(temporary);
        return kPackedWriteCannotCreate;
    }
    const bool written = WriteAll(file, container.data(), container.size());
    const bool closed = std::fclose(file) == 0;
    // MoveFileExA replaces the target only after the write and close both succeeded; on any
    // failure the temporary file is removed and the old file stays as it was.
    if (!written || !closed || !platform::MoveFileExA(temporary, fileName, platform::MOVEFILE_REPLACE_EXISTING)) {
        platform::DeleteFileA(temporary);
        return kPackedWriteFailed;
    }
    return kPackedWriteOk;
}

}  // namespace tobikumoGameSDK3rd
