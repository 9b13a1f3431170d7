// Text from outside (lines of a string-map file, numbers in it) through the
// Shift-JIS helpers. For ReplaceAll the input is split at '\x01' bytes into a
// text, a pattern and its replacement.
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/string_helpers.h"

using namespace tobikumoGameSDK3rd;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    std::int64_t value = 0;
    if (StringToInt64(input, &value) == 0) {
        std::string text;
        Int64ToString(value, text);
        std::int64_t back = 0;
        if (StringToInt64(text, &back) != 0 || back != value) {
            __builtin_trap();
        }
    }

    const std::string line = input.c_str();  // up to the first NUL, as a C string
    const char* cursor = line.c_str();
    while (!SkipSpaces(&cursor)) {
        const std::string token = ReadToken(&cursor);
        if (token.empty()) {
            __builtin_trap();  // a non-blank, non-NUL byte must start a token
        }
    }

    const std::size_t split = input.find('\x01');
    if (split != std::string::npos) {
        std::string text = input.substr(0, split);
        const std::string rest = input.substr(split + 1);
        const std::size_t split2 = rest.find('\x01');
        const std::string from = rest.substr(0, split2);
        const std::string to = split2 == std::string::npos ? "" : rest.substr(split2 + 1);
        std::string copy = text;
        ReplaceAll(text, from, to, true);
        ReplaceAll(copy, from, to, false);
    }

    ShiftJisSafeLength(input.data(), input.size());
    return 0;
}
