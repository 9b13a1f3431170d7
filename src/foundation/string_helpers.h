#pragma once

#include <cstdint>
#include <string>

// Text helpers for Shift-JIS (code page 932) byte strings.
namespace tobikumoGameSDK3rd {

// Advances the cursor over tab, LF, CR and blank; true when it then stands on
// the terminating NUL.
bool SkipSpaces(const char** cursor);

// The characters from the cursor up to the first NUL, tab, LF or blank (CR
// belongs to the token); the cursor is left on that terminator.
std::string ReadToken(const char** cursor);

// Replaces every occurrence of `from` by `to`, left to right without overlap.
// A match never starts inside a double-byte character; without case
// sensitivity only the letters a-z / A-Z fold, and the trail byte of a
// double-byte character must match exactly.
void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool caseSensitive);
// As ReplaceAll, unless the text would grow past `limit` bytes: false, and
// the text is left as it was.
bool ReplaceAllWithin(std::string& text, const std::string& from, const std::string& to, bool caseSensitive,
                      std::size_t limit);

// Decimal text: "0", or the digits with a leading '-' for a negative value.
void Int64ToString(std::int64_t value, std::string& out);

// An optional '-' as the very first character, then the run of decimal digits
// up to the first non-digit. Returns 0 when a digit was read, 1 when none was
// (out is then 0). The value is taken modulo 2^64: digits beyond the range of
// a 64-bit value wrap.
int StringToInt64(const std::string& text, std::int64_t* out);

// 0x81 to 0x9F and 0xE0 to 0xFC.
bool IsShiftJisLeadByte(unsigned char c);

// Length of the longest prefix of text[0, length) that does not end in the
// middle of a double-byte character.
std::size_t ShiftJisSafeLength(const char* text, std::size_t length);

}  // namespace tobikumoGameSDK3rd
