/*
 * Converts whole strings between code page 932 and UTF-8 through iconv. The result is empty when
 * the converter cannot be opened or when any byte sequence fails to convert. An empty input gives
 * an empty string.
 */
#include "platform/text/shift_jis_text.h"

#include <iconv.h>

#include <cerrno>
#include <vector>

namespace platform {
namespace {

std::optional<std::string> Convert(const char* to, const char* from, std::string_view text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    std::vector<char> chunk(256);
    char* in = const_cast<char*>(text.data());
    size_t inLeft = text.size();
    bool ok = true;
    // Output goes through a 256-byte chunk; E2BIG only means the chunk filled, so the written
    // bytes are appended and the loop continues with the remaining input.
    while (inLeft > 0) {
        char* dst = chunk.data();
        size_t dstLeft = chunk.size();
        size_t r = iconv(cd, &in, &inLeft, &dst, &dstLeft);
        out.append(chunk.data(), chunk.size() - dstLeft);
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            ok = false;  // EILSEQ or a lead byte without its trail byte
            break;
        }
    }
    iconv_close(cd);
    // On failure, any output that was already converted is discarded.
    if (!ok) return std::nullopt;
    return out;
}

}  // namespace

std::optional<std::string> ShiftJisToUtf8(std::string_view text) { return Convert("UTF-8", "CP932", text); }
std::optional<std::string> Utf8ToShiftJis(std::string_view text) { return Convert("CP932", "UTF-8", text); }

}  // namespace platform
