#pragma once

#include <cstdint>
#include <string>

#include "platform/win_types.h"

// Archives that stand in for directories: the archive of C:\game\img\ is
// C:\game\img.dat. A file missing on the disk is looked for in the archive
// of its own directory, then in those further out, up to the drive root.
//
// Layout (little-endian): 8-byte magic "tobipack", "tobipkEx" or
// "tobipkDx", a signed 32-bit entry count, then the entries. An entry is a
// NUL-terminated name field (32 bytes; 256 for tobipkDx), the data's offset,
// and its size ("tobipack": stored plain) or its unpacked and stored sizes
// (the others: an LZSS stream when the two differ). Names use "\" and are
// compared without regard to the case of A to Z; the first match wins.
namespace tobikumoGameSDK3rd {

enum class ArchiveKind { Pack, PackEx, PackDx };

struct ArchiveEntryLocation {
    platform::HANDLE archive = nullptr;  // open, positioned at the entry's data
    ArchiveKind kind = ArchiveKind::Pack;
    std::uint32_t offset = 0;
    std::uint32_t unpackedSize = 0;
    std::uint32_t storedSize = 0;

    bool IsPacked() const { return kind != ArchiveKind::Pack && storedSize != unpackedSize; }
};

// Searches outward from the file's directory. 0: found, `entry` holds the
// open archive; 1: not found (no archive, an unreadable or foreign file, no
// such entry). `fullPath` is absolute with "\" separators.
int FindInArchives(const std::string& fullPath, ArchiveEntryLocation* entry);

// Reads a found entry into `block` (unpackedSize bytes) and closes the
// archive. 0 read; 4 the data could not be read or unpacked (including data
// that would lie past the archive's end and a packed stream that ends too
// soon); 5 the close failed. Check first with EntryFitsArchive.
int ReadArchiveEntry(ArchiveEntryLocation& entry, platform::BYTE* block);

// False for an entry whose data cannot be in the archive: stored bytes past
// its end, or more unpacked bytes than the stored ones can give. Lets the
// caller refuse before allocating the unpacked size.
bool EntryFitsArchive(const ArchiveEntryLocation& entry);

}  // namespace tobikumoGameSDK3rd
