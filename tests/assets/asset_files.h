/*
 * Helpers for tests that inspect the asset tool's output: the build's run directory, whole-file
 * reads, shell commands run through popen, and little- and big-endian integer reads from byte
 * buffers.
 */
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

// Reading what the asset tool wrote, and running outside tools on it.
namespace assets_test {

// TESKAR4_RUN_DIR must be defined by the build.
inline std::string RunDir() { return TESKAR4_RUN_DIR; }

inline std::optional<std::vector<std::uint8_t>> ReadDiskFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened yields nullopt, while an empty file yields an empty vector.
    if (!in) return std::nullopt;
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The command's standard output; nothing when it could not run or failed.
inline std::optional<std::string> RunCommand(const std::string& command) {
    // The shell discards stderr; a nonzero exit status from pclose also yields nullopt, even after
    // output was read.
    FILE* pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    if (pclose(pipe) != 0) return std::nullopt;
    return out;
}

inline bool HaveCommand(const std::string& name) {
    // `command -v` exits nonzero for an unknown name, which RunCommand turns into nullopt.
    return RunCommand("command -v " + name).has_value();
}

// The caller keeps at + 2 (at + 4 for the 32-bit forms) within b. For bytes 34 12, Le16 gives
// 0x1234 and Be16 gives 0x3412.
inline std::uint32_t Le16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }
inline std::uint32_t Le32(const std::vector<std::uint8_t>& b, size_t at) { return Le16(b, at) | Le16(b, at + 2) << 16; }
inline std::uint32_t Be16(const std::vector<std::uint8_t>& b, size_t at) { return b[at] << 8 | b[at + 1]; }
inline std::uint32_t Be32(const std::vector<std::uint8_t>& b, size_t at) { return Be16(b, at) << 16 | Be16(b, at + 2); }

}  // namespace assets_test
