#pragma once

#include <optional>
#include <string>
#include <string_view>

// Shift-JIS (code page 932) as the platform's own services meet it: names,
// captions and text reach Linux and its libraries as UTF-8.
namespace platform {

// The first byte of a double-byte character; its trail byte may be 0x5C.
inline bool IsCp932LeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Code page 932 <-> UTF-8; nothing when a byte sequence has no counterpart.
std::optional<std::string> ShiftJisToUtf8(std::string_view text);
std::optional<std::string> Utf8ToShiftJis(std::string_view text);

}  // namespace platform
