/*
 * Reads RIFF chunk structure over either a caller's memory image or an open file, and every byte
 * access goes through ReadAt, which refuses ranges past size_. Descend, Ascend, Read and Seek all
 * move the one position_ cursor, so a caller descends before reading a chunk's data and ascends
 * before searching its siblings.
 */
#include "platform/sound/riff_reader.h"

#include <algorithm>
#include <cstring>

#include "platform/fault_injection.h"
#include "platform/file/file_api.h"

namespace platform {

namespace {
constexpr DWORD kRiff = MakeFourCC('R', 'I', 'F', 'F');
constexpr DWORD kList = MakeFourCC('L', 'I', 'S', 'T');

DWORD Le32(const BYTE* p) {
    return static_cast<DWORD>(p[0]) | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) |
           (static_cast<DWORD>(p[3]) << 24);
}
}  // namespace

bool RiffReader::OpenMemory(const BYTE* data, DWORD size) {
    Close();
    // Close runs first, so a failed open leaves the reader closed rather than still on its
    // previous source.
    if (ShouldFail("mmioOpen") || data == nullptr) return false;
    memory_ = data;
    size_ = size;
    return true;
}

bool RiffReader::OpenFile(const char* fileName) {
    Close();
    if (ShouldFail("mmioOpen") || fileName == nullptr) return false;
    std::FILE* stream = platform::fopen(fileName, "rb");
    if (stream == nullptr) return false;
    if (std::fseek(stream, 0, SEEK_END) != 0) {
        std::fclose(stream);
        return false;
    }
    const long size = std::ftell(stream);
    if (size < 0) {
        std::fclose(stream);
        return false;
    }
    stream_ = stream;
    // Sizes beyond 32 bits cannot be described by RIFF headers anyway.
    size_ = static_cast<DWORD>(std::min<long>(size, 0x7FFFFFFF));
    return true;
}

void RiffReader::Close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
    memory_ = nullptr;
    size_ = 0;
    position_ = 0;
}

bool RiffReader::ReadAt(DWORD offset, void* buffer, DWORD bytes) {
    // Compares offset with size_ first so that size_ - offset cannot wrap; with size_ 100 and
    // offset 96, a request for 8 bytes fails because 8 > 4.
    if (offset > size_ || bytes > size_ - offset) return false;
    if (memory_ != nullptr) {
        std::memcpy(buffer, memory_ + offset, bytes);
        return true;
    }
    if (stream_ == nullptr || std::fseek(stream_, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fread(buffer, 1, bytes, stream_) == bytes;
}

MMRESULT RiffReader::Descend(MMCKINFO* ck, const MMCKINFO* parent, UINT flags) {
    if (ck == nullptr || !IsOpen()) return MMIOERR_CANNOTREAD;
    DWORD limit = size_;
    // A parent's end may come before the file's end; a parent found by this reader already had its
    // cksize cut on descent, so the sum stays within size_.
    if (parent != nullptr) limit = std::min<DWORD>(limit, parent->dwDataOffset + parent->cksize);
    DWORD offset = position_;
    while (offset < limit && limit - offset >= 8) {
        BYTE header[12];
        if (!ReadAt(offset, header, 8)) return MMIOERR_CHUNKNOTFOUND;
        const DWORD id = Le32(header);
        const DWORD contents = offset + 8;
        const DWORD declared = Le32(header + 4);
        // A declared size is cut to what remains: at limit 100 and offset 80, contents is 88, and
        // a declared 50 becomes 12.
        const DWORD size = std::min<DWORD>(declared, limit - contents);
        DWORD form = 0;
        const bool hasForm = id == kRiff || id == kList;
        if (hasForm) {
            // RIFF and LIST chunks need four more bytes for their form type; a chunk too short to
            // hold one ends the search instead of being skipped.
            if (size < 4 || !ReadAt(contents, header + 8, 4)) return MMIOERR_CHUNKNOTFOUND;
            form = Le32(header + 8);
        }
        bool match = true;
        if (flags & MMIO_FINDRIFF) match = id == kRiff && form == ck->fccType;
        else if (flags & MMIO_FINDCHUNK) match = id == ck->ckid;
        if (match) {
            ck->ckid = id;
            ck->cksize = size;
            ck->fccType = form;
            ck->dwDataOffset = contents;
            ck->dwFlags = 0;
            // The position lands after the form type, but dwDataOffset stays at the form type, so
            // Ascend still measures from where the contents begin.
            position_ = contents + (hasForm ? 4 : 0);
            return MMSYSERR_NOERROR;
        }
        // Next chunk: contents plus the pad byte of an odd size.
        const std::uint64_t next = static_cast<std::uint64_t>(contents) + size + (size & 1);
        if (next >= limit) break;
        offset = static_cast<DWORD>(next);
    }
    return MMIOERR_CHUNKNOTFOUND;
}

MMRESULT RiffReader::Ascend(const MMCKINFO* ck) {
    if (ck == nullptr || !IsOpen()) return MMIOERR_CANNOTSEEK;
    // Odd sizes skip their pad byte, and the end is clamped to size_ for a chunk cut short at the
    // end of the file.
    const std::uint64_t end = static_cast<std::uint64_t>(ck->dwDataOffset) + ck->cksize + (ck->cksize & 1);
    position_ = static_cast<DWORD>(std::min<std::uint64_t>(end, size_));
    return MMSYSERR_NOERROR;
}

LONG RiffReader::Read(void* buffer, LONG bytes) {
    if (!IsOpen() || bytes < 0) return -1;
    // Asks for no more than is left, so a read at the end returns a short count rather than
    // failing.
    const DWORD count = std::min<DWORD>(static_cast<DWORD>(bytes), size_ - std::min(position_, size_));
    if (count == 0) return 0;
    if (!ReadAt(position_, buffer, count)) return -1;
    position_ += count;
    return static_cast<LONG>(count);
}

LONG RiffReader::Seek(LONG offset, int origin) {
    if (!IsOpen()) return -1;
    std::int64_t base = 0;
    if (origin == SEEK_CUR) base = position_;
    else if (origin == SEEK_END) base = size_;
    else if (origin != SEEK_SET) return -1;
    const std::int64_t target = base + offset;
    if (target < 0 || target > size_) return -1;
    position_ = static_cast<DWORD>(target);
    return static_cast<LONG>(position_);
}

}  // namespace platform
