// Input: a file name. The path helpers must walk it up to an end, the
// virtual drive must map it both ways consistently, and reading it through
// the archive search must answer a code, never throw or read out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "file/archive_reader.h"
#include "file/file_path.h"
#include "file/memory_file.h"
#include "game_directory.h"
#include "platform/file/file_path_mapping.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    static const bool archives = [] {
        // An archive standing in for C:\game\ and one for C:\game\img\.
        const char pack[] = "tobipack\x01\x00\x00\x00" "a.txt";
        std::string bytes(pack, sizeof pack - 1);
        bytes.resize(8 + 4 + 32, '\0');
        const std::uint32_t fields[2] = {44, 1};
        bytes.append(reinterpret_cast<const char*>(fields), sizeof fields);
        bytes += 'x';
        const std::uint8_t* raw = reinterpret_cast<const std::uint8_t*>(bytes.data());
        PutGameFile("img.dat", raw, bytes.size());
        platform::headless::PutFile("/game.dat", std::vector<std::uint8_t>(raw, raw + bytes.size()));
        return true;
    }();
    (void)archives;
    const std::string name(reinterpret_cast<const char*>(data), size);

    std::string walked = name;
    for (int step = 0; step < 64 && ToParentDirectory(walked) == 0; ++step) {
    }
    (void)ExtractPureFileName(name);
    (void)ExtractSuffix(name);
    std::string lower = name;
    LowerCaseDbcs(lower);
    if (lower.size() != name.size()) __builtin_trap();
    const std::string full = MakeFullPath(name);

    if (std::optional<std::string> linux = platform::WindowsToLinuxPath(name, "/game")) {
        // A Linux path maps to a Windows name that maps back to it.
        std::optional<std::string> windows = platform::LinuxToWindowsPath(*linux);
        if (windows && platform::WindowsToLinuxPath(*windows, "/") != *linux) __builtin_trap();
    }

    ArchiveEntryLocation entry;
    if (FindInArchives(full, &entry) == 0) {
        std::vector<std::uint8_t> block(entry.unpackedSize + 1);
        if (!EntryFitsArchive(entry) || ReadArchiveEntry(entry, block.data()) != 0) __builtin_trap();
    }
    // "!address,size" names a block of memory by its address: not for outside names.
    if (!name.empty() && name[0] != '!') {
        CMemoryFile file;
        const int result = file.Read(name);
        if (result < -1 || result > 6) __builtin_trap();
    }
    return 0;
}
