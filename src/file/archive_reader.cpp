/*
 * Finds a file inside the archives that stand for directories and reads it out. FindInArchives
 * walks outward from the file's directory, opening each candidate .dat. FindEntry reads the magic,
 * the count and the fixed-size records in order until a lower-cased name matches. The open handle,
 * left at the entry's data, travels in ArchiveEntryLocation; EntryFitsArchive checks the sizes
 * against the file, and ReadArchiveEntry reads plain or LZSS-packed data into the caller's block
 * and closes it.
 */
#include "file/archive_reader.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "file/file_path.h"
#include "file/lzss_compressor.h"
#include "platform/file/file_api.h"
#include "platform/kernel/kernel_wait.h"

namespace tobikumoGameSDK3rd {
namespace {

using platform::BYTE;
using platform::DWORD;
using platform::HANDLE;

constexpr char kMagicPack[8] = {'t', 'o', 'b', 'i', 'p', 'a', 'c', 'k'};
constexpr char kMagicPackEx[8] = {'t', 'o', 'b', 'i', 'p', 'k', 'E', 'x'};
constexpr char kMagicPackDx[8] = {'t', 'o', 'b', 'i', 'p', 'k', 'D', 'x'};

struct EntryLayout {
    DWORD recordSize;
    DWORD nameSize;
};

// Record size is the name field plus 8 bytes (offset, size) for tobipack or 12 (offset, unpacked,
// stored) otherwise; 268 is the largest, sizing FindEntry's buffer.
EntryLayout LayoutOf(ArchiveKind kind) {
    switch (kind) {
        case ArchiveKind::Pack: return {40, 32};
        case ArchiveKind::PackEx: return {44, 32};
        case ArchiveKind::PackDx: return {268, 256};
    }
    return {40, 32};
}

// Assembled byte by byte so the host's byte order does not matter.
std::uint32_t LittleEndian32(const BYTE* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// A read that is short counts as failed: a truncated archive must never
// yield an entry that is not in the file.
bool ReadExactly(HANDLE file, void* buffer, DWORD size) {
    DWORD got = 0;
    return platform::ReadFile(file, buffer, size, &got, nullptr) && got == size;
}

bool ReadMagic(HANDLE file, ArchiveKind* kind) {
    char magic[8];
    if (!ReadExactly(file, magic, sizeof magic)) return false;
    if (std::memcmp(magic, kMagicPack, 8) == 0) {
        *kind = ArchiveKind::Pack;
    } else if (std::memcmp(magic, kMagicPackEx, 8) == 0) {
        *kind = ArchiveKind::PackEx;
    } else if (std::memcmp(magic, kMagicPackDx, 8) == 0) {
        *kind = ArchiveKind::PackDx;
    } else {
        return false;
    }
    return true;
}

// Looks through one open archive for `sought` (already lower-cased).
bool FindEntry(HANDLE file, const std::string& sought, ArchiveEntryLocation* entry) {
    ArchiveKind kind;
    if (!ReadMagic(file, &kind)) return false;
    BYTE countBytes[4];
    if (!ReadExactly(file, countBytes, sizeof countBytes)) return false;
    // Read as signed, so a count of 0x80000000 or more is negative and, like 0, finds nothing.
    std::int32_t count = static_cast<std::int32_t>(LittleEndian32(countBytes));
    if (count <= 0) return false;
    const EntryLayout layout = LayoutOf(kind);
    BYTE record[268];
    // The first match returns, leaving the file position just after its record.
    for (std::int32_t i = 0; i < count; ++i) {
        if (!ReadExactly(file, record, layout.recordSize)) return false;
        const char* name = reinterpret_cast<const char*>(record);
        const void* nul = std::memchr(name, '\0', layout.nameSize);
        if (!nul) continue;  // a name without its NUL names nothing
        std::string entryName(name, static_cast<const char*>(nul));
        LowerCaseDbcs(entryName);
        if (entryName != sought) continue;
        const BYTE* fields = record + layout.nameSize;
        entry->kind = kind;
        entry->offset = LittleEndian32(fields);
        entry->unpackedSize = LittleEndian32(fields + 4);
        // tobipack has no stored size; copying the unpacked one keeps IsPacked false.
        entry->storedSize = kind == ArchiveKind::Pack ? entry->unpackedSize : LittleEndian32(fields + 8);
        return true;
    }
    return false;
}

}  // namespace

// For C:\game\img\a.bmp the first pass tries C:\game\img.dat for a.bmp and the second tries
// C:\game.dat for img\a.bmp. The third reaches C:\, whose parent is itself, and returns 1 without
// trying an archive there.
int FindInArchives(const std::string& fullPath, ArchiveEntryLocation* entry) {
    std::string directory = fullPath;
    for (;;) {
        // Turns the full path, or the previous archive name, into the next directory out.
        ToParentDirectory(directory);
        std::string parent = directory;
        ToParentDirectory(parent);
        if (parent == directory) return 1;
        // A dangling lead byte makes the appended separator its trail byte,
        // so such a name never shrinks to a directory of its own.
        if (directory.size() >= fullPath.size() || fullPath.compare(0, directory.size(), directory) != 0) return 1;
        std::string sought = fullPath.substr(directory.size());
        LowerCaseDbcs(sought);
        directory.pop_back();  // the final separator becomes ".dat"
        directory += ".dat";
        HANDLE file = platform::CreateFileA(directory.c_str(), platform::GENERIC_READ, platform::FILE_SHARE_READ,
                                            nullptr, platform::OPEN_EXISTING, platform::FILE_ATTRIBUTE_NORMAL, nullptr);
        // An archive that cannot be opened is skipped and the search goes on outward.
        if (file == platform::INVALID_HANDLE_VALUE) continue;
        ArchiveEntryLocation found;
        // An entry whose offset cannot be reached counts as not found; the handle is closed and
        // the next archive tried.
        if (FindEntry(file, sought, &found) &&
            platform::SetFilePointer(file, static_cast<platform::LONG>(found.offset), nullptr, platform::FILE_BEGIN) !=
                platform::INVALID_SET_FILE_POINTER) {
            // The caller now owns the open handle; ReadArchiveEntry closes it.
            found.archive = file;
            *entry = found;
            return 0;
        }
        platform::CloseHandle(file);
    }
}

bool EntryFitsArchive(const ArchiveEntryLocation& entry) {
    DWORD high = 0;
    DWORD low = platform::GetFileSize(entry.archive, &high);
    if (low == platform::INVALID_FILE_SIZE) return false;
    std::uint64_t archiveSize = (static_cast<std::uint64_t>(high) << 32) | low;
    // Summed in 64 bits so offset 0xFFFFFFF0 plus 0x20 stored bytes exceeds the file instead of
    // wrapping to 0x10.
    if (static_cast<std::uint64_t>(entry.offset) + entry.storedSize > archiveSize) return false;
    if (entry.IsPacked() && entry.unpackedSize > CLZSSCompressor::MaxUnpackedSize(entry.storedSize)) return false;
    return true;
}

int ReadArchiveEntry(ArchiveEntryLocation& entry, BYTE* block) {
    HANDLE file = entry.archive;
    // Cleared first so the handle is given up once; it is closed below on every path.
    entry.archive = nullptr;
    bool ok = true;
    if (!entry.IsPacked()) {
        ok = ReadExactly(file, block, entry.storedSize);
    } else if (static_cast<std::int32_t>(entry.storedSize) <= 0) {
        ok = false;
    } else {
        std::unique_ptr<BYTE, decltype(&std::free)> stored(static_cast<BYTE*>(std::malloc(entry.storedSize)),
                                                            &std::free);
        ok = stored && ReadExactly(file, stored.get(), entry.storedSize);
        if (ok) {
            auto codec = std::make_unique<CLZSSCompressor>();  // too large for every stack
            int decoded = codec->DecodeBounded(stored.get(), entry.storedSize, &block, entry.unpackedSize, false);
            // A full decode within unpackedSize and a stream with nothing to decode both count as
            // read.
            ok = decoded == CLZSSCompressor::kDecoded || decoded == CLZSSCompressor::kNothingToDecode;
        }
    }
    bool closed = platform::CloseHandle(file) != platform::FALSE;
    // A read failure outranks a close failure.
    if (!ok) return 4;
    return closed ? 0 : 5;
}

}  // namespace tobikumoGameSDK3rd
