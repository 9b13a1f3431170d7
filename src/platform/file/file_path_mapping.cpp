/*
 * Translates between Windows names and Linux paths and finds stored paths regardless of letter
 * case. WindowsToLinuxPath converts Shift-JIS to UTF-8 before touching separators, then resolves
 * C: or an alias drive. LinuxToWindowsPath goes the other way, and when some component has no
 * Shift-JIS form it claims an alias drive for the deepest such directory through AliasFor. The
 * alias table is shared process-wide under one mutex, and letters are only ever added.
 * ResolveStoredPath walks a path component by component, asking the store for exact matches first
 * and for case-insensitive ones second.
 */
#include "platform/file/file_path_mapping.h"

#include <map>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Alias drives, letter -> Linux directory; never reassigned, so a name
// handed out stays valid.
struct AliasDrives {
    // Held by AliasFor and AliasDriveDirectory, the only users of the table.
    std::mutex lock;
    std::map<char, std::string> directories;
};

AliasDrives& Aliases() {
    static AliasDrives* instance = new AliasDrives;  // names may be mapped during static destruction
    return *instance;
}

// Only ASCII a to z are raised; every other byte passes through unchanged.
char UpperDrive(char letter) { return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter; }

// The alias drive of `directory`, made when it has none: 0 when the letters
// have run out.
char AliasFor(const std::string& directory) {
    // An existing entry for the same directory is reused, so one directory always gets the same
    // letter. Otherwise the first free letter from D is claimed: with D and E taken, F. After Z,
    // 0.
    AliasDrives& aliases = Aliases();
    std::lock_guard guard(aliases.lock);
    for (const auto& [letter, path] : aliases.directories) {
        if (path == directory) return letter;
    }
    for (char letter = 'D'; letter <= 'Z'; ++letter) {
        if (aliases.directories.emplace(letter, directory).second) return letter;
    }
    return 0;
}

// Shift-JIS for a Linux path below the drive's root, with "\" separators.
std::string ToDriveSpelling(const std::string& drive, const std::string& sjis) {
    std::string out = drive;
    for (size_t i = 0; i < sjis.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(sjis[i]);
        // A lead byte and its trail are copied as a pair; a lead byte at the very end has no trail
        // and takes the single-byte branch.
        if (IsCp932LeadByte(c) && i + 1 < sjis.size()) {
            out += sjis[i];
            out += sjis[++i];  // may be 0x5C: part of the character, not a separator
        } else {
            out += c == '/' ? '\\' : static_cast<char>(c);
        }
    }
    // A drive with nothing below it still gets its root separator, so an empty `sjis` gives "X:\".
    if (out == drive) out += '\\';
    return out;
}

// Case folding is ASCII only; bytes of 0x80 and above must match exactly.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

// Example: "/a/./b//../c/" keeps a, then b, drops b for "..", then keeps c, giving "/a/c". A ".."
// with nothing left is ignored.
std::string NormalizeLinuxPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        std::string_view part = path.substr(i, j - i);
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        i = j + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? std::string("/") : out;
}

std::optional<std::string> WindowsToLinuxPath(std::string_view windowsName, const std::string& currentDirectory) {
    std::optional<std::string> utf8 = ShiftJisToUtf8(windowsName);
    if (!utf8) return std::nullopt;
    std::string name = std::move(*utf8);
    // After the conversion a 0x5C can only be a real separator: the trail
    // bytes of double-byte characters have become UTF-8.
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    if (name.size() >= 2 && name[0] == '/' && name[1] == '/') return std::nullopt;  // UNC
    // Only "C:" is stripped here; the rest goes on like a name without a drive, so "C:foo" becomes
    // relative to `currentDirectory`.
    if (name.size() >= 2 && name[1] == ':') {
        const char drive = UpperDrive(name[0]);
        name.erase(0, 2);
        if (drive != 'C') {
            std::optional<std::string> root = AliasDriveDirectory(drive);
            // Letters never handed out, A and B included, name nothing; a further colon below the
            // drive is refused too.
            if (!root || name.find(':') != std::string::npos) return std::nullopt;
            // ".." stops at the drive's root, as on any drive.
            std::string below = NormalizeLinuxPath("/" + name);
            // Example: "D:\sub\..\f" gives below "/f" and so root + "/f"; "D:" and "D:\" both give
            // the root itself.
            return below == "/" ? *root : *root + below;
        }
    }
    // A colon anywhere else in the name makes it unusable.
    if (name.find(':') != std::string::npos) return std::nullopt;
    // An empty name becomes the current directory itself.
    if (name.empty() || name[0] != '/') name = currentDirectory + "/" + name;
    return NormalizeLinuxPath(name);
}

std::optional<std::string> LinuxToWindowsPath(std::string_view linuxPath) {
    std::optional<std::string> sjis = Utf8ToShiftJis(linuxPath);
    if (sjis) return ToDriveSpelling("C:", *sjis);
    // The deepest component without a Shift-JIS form ends the aliased directory.
    const std::string path(linuxPath);
    size_t aliasEnd = std::string::npos;
    for (size_t start = 0; start < path.size();) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        // Each component that fails conversion moves aliasEnd to its end. Example: "/a/B/c/D/e"
        // with B and D unspellable claims a letter for "/a/B/c/D" and spells "/e" below it.
        if (end > start && !Utf8ToShiftJis(std::string_view(path).substr(start, end - start))) aliasEnd = end;
        start = end + 1;
    }
    // Nothing when no single component is to blame or the path is not absolute.
    if (aliasEnd == std::string::npos || path.empty() || path[0] != '/') return std::nullopt;
    const char letter = AliasFor(path.substr(0, aliasEnd));
    if (letter == 0) return std::nullopt;
    std::optional<std::string> below = Utf8ToShiftJis(std::string_view(path).substr(aliasEnd));
    if (!below) return std::nullopt;
    return ToDriveSpelling(std::string(1, letter) + ":", *below);
}

std::optional<std::string> AliasDriveDirectory(char letter) {
    AliasDrives& aliases = Aliases();
    std::lock_guard guard(aliases.lock);
    // Lower-case letters are accepted; C is never in the table, so it gives nothing.
    auto it = aliases.directories.find(UpperDrive(letter));
    if (it == aliases.directories.end()) return std::nullopt;
    return it->second;
}

std::optional<std::string> ResolveStoredPath(FileStore& store, const std::string& path, bool lastMayBeNew) {
    // An exact match needs no listing at all.
    if (store.Kind(path) != EntryKind::None) return path;
    std::string resolved;
    // Starts past the leading "/", which relies on `path` being absolute and normalised.
    size_t i = 1;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string::npos) j = path.size();
        std::string part = path.substr(i, j - i);
        bool last = j == path.size();
        std::string directory = resolved.empty() ? std::string("/") : resolved;
        std::string candidate = resolved + "/" + part;
        if (store.Kind(candidate) == EntryKind::None) {
            bool found = false;
            // Used only after the exact spelling has missed; when several entries differ only by
            // case, the first in List order wins.
            for (const std::string& entry : store.List(directory)) {
                if (EqualIgnoringCase(entry, part)) {
                    candidate = resolved + "/" + entry;
                    found = true;
                    break;
                }
            }
            // A component with no match keeps the caller's spelling only when it is last and may
            // be new. Example: "/Game/DATA.bin" over "/game/data.bin" lists "/" to find "game",
            // then "/game" to find "data.bin".
            if (!found && !(last && lastMayBeNew)) return std::nullopt;
        }
        resolved = candidate;
        i = j + 1;
    }
    return resolved.empty() ? std::string("/") : resolved;
}

}  // namespace platform
