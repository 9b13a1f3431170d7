// Input: one byte that picks a split point, then a file's bytes. A text-mode
// stream must read the file with each CR LF as LF, give a position from
// which reading on gives the same rest, and write LF as CR LF so that
// reading back gives what was written.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "game_directory.h"
#include "platform/file/file_api.h"

namespace {

std::string ReadRest(std::FILE* stream) {
    std::string out;
    char chunk[37];  // odd-sized, so reads end anywhere in a CR LF
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, stream)) > 0) out.append(chunk, got);
    return out;
}

std::string FromStored(const std::string& bytes) {
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
        out += bytes[i];
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string content(reinterpret_cast<const char*>(data) + 1, size - 1);
    PutGameFile("t.txt", data + 1, size - 1);

    std::FILE* in = platform::fopen("C:\\game\\t.txt", "r");
    if (in == nullptr) __builtin_trap();
    const std::string expected = FromStored(content);
    const std::size_t split = expected.empty() ? 0 : data[0] % (expected.size() + 1);
    std::string head;
    for (std::size_t i = 0; i < split; ++i) {
        const int c = std::fgetc(in);
        if (c == EOF) __builtin_trap();
        head += static_cast<char>(c);
    }
    const long position = std::ftell(in);
    if (position < 0 || static_cast<std::size_t>(position) > content.size()) __builtin_trap();
    const std::string rest = ReadRest(in);
    if (head + rest != expected) __builtin_trap();
    if (std::fseek(in, position, SEEK_SET) != 0 || ReadRest(in) != rest) __builtin_trap();
    std::fclose(in);

    std::FILE* out = platform::fopen("C:\\game\\w.txt", "w");
    if (out == nullptr) __builtin_trap();
    if (std::fwrite(content.data(), 1, content.size(), out) != content.size()) __builtin_trap();
    if (std::fclose(out) != 0) __builtin_trap();
    std::optional<std::vector<std::uint8_t>> stored = platform::headless::GetFile("/game/w.txt");
    if (!stored) __builtin_trap();
    std::string crlf;
    for (char c : content) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    if (std::string(stored->begin(), stored->end()) != crlf) __builtin_trap();
    std::FILE* back = platform::fopen("C:\\game\\w.txt", "r");
    if (back == nullptr || ReadRest(back) != content) __builtin_trap();
    std::fclose(back);
    return 0;
}
