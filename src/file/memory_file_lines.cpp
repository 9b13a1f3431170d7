#include <algorithm>
#include <cstring>

#include "file/memory_file.h"
#include "foundation/ktl/exception.h"
#include "foundation/string_helpers.h"
#include "platform/file/file_api.h"

// Reading the memory image as text lines, and writing lines to a stream.
namespace tobikumoGameSDK3rd {
namespace {

// Where the line starting at `from` ends: at its CR LF or at `end`.
const BYTE* LineEnd(const BYTE* from, const BYTE* end) {
    for (const BYTE* p = from; p < end; ++p) {
        if (p[0] == '\r' && p + 1 < end && p[1] == '\n') return p;
    }
    return end;
}

// Past the CR LF; an image that ends without one simply ends.
const BYTE* NextLine(const BYTE* lineEnd, const BYTE* end) { return std::min(lineEnd + 2, end); }

// Every line of a text list is read into a buffer of this size, so a longer
// line ends the list whatever room the caller's output has.
constexpr int kQuotedLineLimit = 256;

}  // namespace

int CMemoryFile::ReadLine(std::string& out) {
    if (!cursor_) return 3;
    if (cursor_ >= End()) return 1;
    const BYTE* lineEnd = LineEnd(cursor_, End());
    out.assign(reinterpret_cast<const char*>(cursor_), static_cast<std::size_t>(lineEnd - cursor_));
    cursor_ = const_cast<BYTE*>(NextLine(lineEnd, End()));
    return 0;
}

int CMemoryFile::ReadLineToBuffer(char* buffer, int size) {
    if (!cursor_) return 3;
    if (cursor_ >= End()) return 1;
    if (size <= 0) return 2;  // no room even for the NUL
    const BYTE* lineEnd = LineEnd(cursor_, End());
    const std::size_t length = static_cast<std::size_t>(lineEnd - cursor_);
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    const std::size_t copied = std::min(length, room);
    std::memcpy(buffer, cursor_, copied);
    buffer[copied] = '\0';
    if (copied < length) {
        cursor_ += copied;
        return 2;
    }
    cursor_ = const_cast<BYTE*>(NextLine(lineEnd, End()));
    return 0;
}

int CMemoryFile::ReadQuotedText(char* out, int size) {
    if (size <= 0) throw KTL::CNullPointerException();
    out[0] = '\0';
    char line[kQuotedLineLimit];
    if (ReadLineToBuffer(line, kQuotedLineLimit) != 0) return 1;
    if (std::strcmp(line, "\"END\"") == 0) return 1;
    // The first character is the opening quotation mark (whatever it is, it
    // is dropped); an empty line has none to drop.
    std::string text = line[0] != '\0' ? std::string(line + 1) : std::string();
    while (text.empty() || text.back() != '"') {
        if (ReadLineToBuffer(line, kQuotedLineLimit) != 0) return 1;
        text += '\n';
        text += line;
    }
    text.pop_back();
    const std::size_t length = ShiftJisSafeLength(text.data(), std::min(text.size(), static_cast<std::size_t>(size) - 1));
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
    return 0;
}

int CMemoryFile::WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::FILE* stream = platform::fopen(name.c_str(), "w");
    if (!stream) return 1;
    for (const std::string& line : lines) {
        if (std::fwrite(line.data(), 1, line.size(), stream) != line.size()) {
            std::fclose(stream);
            return 2;
        }
    }
    return std::fclose(stream) == 0 ? 0 : 3;
}

}  // namespace tobikumoGameSDK3rd
