/*
 * Path helpers over Shift-JIS text whose scans step over the byte after each lead byte, so a trail
 * byte is not taken for a separator. A process-wide base directory comes from the current
 * directory, through a start-up hook registered during static initialisation or lazily in
 * GetBaseDirectory. MakeFullPath resolves relative names against that base. ToParentDirectory is
 * the climbing step used here and by the archive search. Memory file names carry an address and
 * size in hex after '!'.
 */
#include "file/file_path.h"

#include <cinttypes>
#include <cstdio>

#include "foundation/ktl/function_callback.h"
#include "foundation/string_helpers.h"
#include "foundation/thread/app_hook_lists.h"
#include "platform/file/file_api.h"

namespace tobikumoGameSDK3rd {
namespace {

std::string g_baseDirectory;
KTL::counted_ptr<FileSearchPathList> g_fileSearchPaths;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
bool IsLead(char c) { return IsShiftJisLeadByte(static_cast<unsigned char>(c)); }

// Positions of the separators from `start` on, never a trail byte.
std::vector<size_t> SeparatorPositions(const std::string& path, size_t start) {
    std::vector<size_t> positions;
    for (size_t i = start; i < path.size(); ++i) {
        if (IsLead(path[i])) {
            // Steps over the trail byte, which can equal 0x5C and would otherwise read as '\'.
            ++i;
        } else if (IsSeparator(path[i])) {
            positions.push_back(i);
        }
    }
    return positions;
}

bool EndsWithSeparator(const std::string& path) {
    std::vector<size_t> separators = SeparatorPositions(path, 0);
    return !separators.empty() && separators.back() == path.size() - 1;
}

bool StartsWith(const std::string& text, size_t at, const char* prefix) {
    return text.compare(at, std::char_traits<char>::length(prefix), prefix) == 0;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Hexadecimal digits from `at` up to `stop` (or the end): false when there
// is none, a non-digit, or more than fits in 64 bits.
bool ParseHex(const std::string& text, size_t& at, char stop, std::uint64_t* value) {
    size_t begin = at;
    std::uint64_t v = 0;
    while (at < text.size() && text[at] != stop) {
        int digit = HexValue(text[at]);
        // Sixteen digits fill 64 bits, so a seventeenth is refused before shifting; leading zeros
        // count too.
        if (digit < 0 || at - begin >= 16) return false;
        v = (v << 4) | static_cast<std::uint64_t>(digit);
        ++at;
    }
    *value = v;
    // An empty run, as for '!,10', is false; the caller checks where the run stopped.
    return at > begin;
}

// Appends CaptureBaseDirectory to the start-up object's init hooks during
// static initialisation, so the base directory is the current directory at
// application start.
class CBaseDirectoryInit {
public:
    // If the hook or the lists cannot be had, nothing is registered and GetBaseDirectory reads the
    // current directory on first use.
    CBaseDirectoryInit() {
        CAppHookLists::EnsureInstance();
        KTL::function_callback* hook = KTL::make_function_callback(&CaptureBaseDirectory);
        CAppHookLists* lists = CAppHookLists::Instance.load();
        if (hook == nullptr || lists == nullptr) return;
        KTL::counted_ptr<KTL::function_callback> held;
        // attach hands the raw hook to the counted pointer kept in InitHooks.
        held.attach(hook);
        lists->InitHooks.push_back(held);
    }
};
CBaseDirectoryInit g_baseDirectoryInit;

}  // namespace

std::string MakeFullPath(const std::string& name) {
    std::string result;
    // Two leading backslashes or any ':' mark the name as absolute; only its '/' are turned into
    // '\'.
    if (StartsWith(name, 0, "\\\\") || name.find(':') != std::string::npos) {
        result = name;
    } else {
        std::string base = GetBaseDirectory();
        size_t at = 0;
        for (;;) {
            if (StartsWith(name, at, "..\\") || StartsWith(name, at, "../")) {
                ToParentDirectory(base);
                at += 3;
            } else if (StartsWith(name, at, ".\\") || StartsWith(name, at, "./")) {
                at += 2;
            } else if (at < name.size() && IsLead(name[at])) {
                break;
            } else if (at < name.size() && IsSeparator(name[at])) {
                // Leading separators are dropped because the base already ends with one.
                at += 1;
            } else {
                break;
            }
        }
        result = base + name.substr(at);
    }
    for (size_t i = 0; i < result.size(); ++i) {
        if (IsLead(result[i])) {
            ++i;
        } else if (result[i] == '/') {
            result[i] = '\\';
        }
    }
    return result;
}

std::string GetBaseDirectory() {
    // If the current directory cannot be read the base stays empty and the next call tries again.
    if (g_baseDirectory.empty()) {
        char buffer[platform::MAX_PATH];
        platform::DWORD length = platform::GetCurrentDirectoryA(platform::MAX_PATH, buffer);
        if (length > 0 && length < platform::MAX_PATH) SetBaseDirectory(std::string(buffer, length));
    }
    return g_baseDirectory;
}

void SetBaseDirectory(const std::string& path) {
    g_baseDirectory = path;
    if (g_baseDirectory.empty()) return;
    // A quoted program path loses its opening quote and, if it contains a '.', is cut to its
    // directory: "C:\game\app.exe" with its quotes becomes C:\game\, the closing quote going with
    // the name.
    if (g_baseDirectory[0] == '"') {
        g_baseDirectory.erase(0, 1);
        if (g_baseDirectory.find('.') != std::string::npos) {
            ToParentDirectory(g_baseDirectory);
            return;
        }
    }
    if (!EndsWithSeparator(g_baseDirectory)) g_baseDirectory += '\\';
}

void CaptureBaseDirectory() {
    char buffer[platform::MAX_PATH];
    platform::DWORD length = platform::GetCurrentDirectoryA(platform::MAX_PATH, buffer);
    if (length > 0 && length < platform::MAX_PATH) SetBaseDirectory(std::string(buffer, length));
}

int ToParentDirectory(std::string& path) {
    if (path.empty()) return 1;
    size_t start = 0;
    if (StartsWith(path, 0, "\\\\")) {
        std::vector<size_t> afterServer = SeparatorPositions(path, 2);
        if (afterServer.empty()) return 1;
        start = afterServer.front() + 1;
    }
    std::vector<size_t> separators = SeparatorPositions(path, start);
    bool endsWithSeparator = !separators.empty() && separators.back() == path.size() - 1;
    if (endsWithSeparator) {
        if (separators.size() < 2) return 1;
        path.erase(separators[separators.size() - 2] + 1);
        return 0;
    }
    if (separators.empty()) {
        path += '\\';
        return 0;
    }
    path.erase(separators.back() + 1);
    return 0;
}

std::string ExtractPureFileName(const std::string& path) {
    std::vector<size_t> separators = SeparatorPositions(path, 0);
    return separators.empty() ? path : path.substr(separators.back() + 1);
}

std::string ExtractSuffix(const std::string& path) {
    std::string pure = ExtractPureFileName(path);
    // The last dot outside double-byte characters wins: a.tar.gz gives gz, and no dot gives an
    // empty suffix.
    size_t dot = std::string::npos;
    for (size_t i = 0; i < pure.size(); ++i) {
        if (IsLead(pure[i])) {
            ++i;
        } else if (pure[i] == '.') {
            dot = i;
        }
    }
    return dot == std::string::npos ? std::string() : pure.substr(dot + 1);
}

void LowerCaseDbcs(std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Trail bytes in the A to Z range are skipped and keep their value.
        if (IsLead(text[i])) {
            ++i;
        } else if (text[i] >= 'A' && text[i] <= 'Z') {
            text[i] = static_cast<char>(text[i] - 'A' + 'a');
        }
    }
}

int MakeTemporaryFileName(std::string& out) {
    char directory[platform::MAX_PATH];
    platform::DWORD length = platform::GetTempPathA(platform::MAX_PATH, directory);
    if (length == 0 || length >= platform::MAX_PATH) return 2;
    char name[platform::MAX_PATH];
    // With a unique value of 0 the platform also creates the empty file; 2 covers either call
    // failing.
    if (platform::GetTempFileNameA(directory, "TBI", 0, name) == 0) return 2;
    out = name;
    return 0;
}

KTL::counted_ptr<FileSearchPathList> GetFileSearchPaths() { return g_fileSearchPaths; }
void SetFileSearchPaths(const KTL::counted_ptr<FileSearchPathList>& paths) { g_fileSearchPaths = paths; }

std::string MakeMemoryFileName(const void* address, platform::DWORD size) {
    char name[64];
    // Address 0x1a2b and size 256 give !1a2b,100.
    std::snprintf(name, sizeof name, "!%" PRIxPTR ",%" PRIx32, reinterpret_cast<std::uintptr_t>(address), size);
    return name;
}

bool ParseMemoryFileName(const std::string& name, const platform::BYTE** address, platform::DWORD* size) {
    if (name.empty() || name[0] != '!') return false;
    size_t at = 1;
    std::uint64_t where = 0;
    std::uint64_t bytes = 0;
    // The address run stops at ',', and the size run must reach the end of the name.
    if (!ParseHex(name, at, ',', &where) || at >= name.size()) return false;
    ++at;
    if (!ParseHex(name, at, '\0', &bytes) || at != name.size()) return false;
    // Values too large for a pointer or a DWORD are refused, not cut.
    if (where > UINTPTR_MAX || bytes > 0xFFFFFFFFu) return false;
    *address = reinterpret_cast<const platform::BYTE*>(static_cast<std::uintptr_t>(where));
    *size = static_cast<platform::DWORD>(bytes);
    return true;
}

}  // namespace tobikumoGameSDK3rd
