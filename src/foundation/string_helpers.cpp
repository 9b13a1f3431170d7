/*
 * Byte-level helpers for Shift-JIS text: cursor scanning over NUL-terminated strings,
 * search-and-replace, and conversion between 64-bit integers and decimal text. ReplaceAllWithin
 * finds every match first, then checks the size limit, then builds the result in one pass. Both
 * the match test and the scan loop use IsShiftJisLeadByte to treat a lead byte and its trail byte
 * as one character.
 */
#include "foundation/string_helpers.h"

#include <cctype>
#include <vector>

namespace tobikumoGameSDK3rd {

namespace {

bool IsBlank(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

bool IsTokenEnd(char c) { return c == '\0' || c == '\t' || c == '\n' || c == ' '; }

// Taking unsigned char keeps bytes of 0x80 and above within the range std::toupper accepts.
bool SameIgnoringCase(unsigned char a, unsigned char b) { return std::toupper(a) == std::toupper(b); }

// Whether `from` matches the text at pos, ignoring letter case; a double-byte
// character of the text must match exactly in its trail byte.
bool MatchesIgnoringCase(const std::string& text, std::size_t pos, const std::string& from) {
    if (text.size() - pos < from.size()) {
        return false;
    }
    std::size_t i = 0;
    while (i < from.size()) {
        const auto t = static_cast<unsigned char>(text[pos + i]);
        if (!SameIgnoringCase(t, static_cast<unsigned char>(from[i]))) {
            return false;
        }
        // The trail byte is compared without folding because it can fall in the ASCII letter
        // range; a lead byte that is the last byte of from is compared alone.
        if (IsShiftJisLeadByte(t) && i + 1 < from.size()) {
            if (text[pos + i + 1] != from[i + 1]) {
                return false;
            }
            i += 2;
        } else {
            i += 1;
        }
    }
    return true;
}

}  // namespace

bool SkipSpaces(const char** cursor) {
    // The text must be NUL-terminated, since only the NUL stops this loop.
    while (IsBlank(**cursor)) {
        ++*cursor;
    }
    return **cursor == '\0';
}

std::string ReadToken(const char** cursor) {
    const char* start = *cursor;
    while (!IsTokenEnd(**cursor)) {
        ++*cursor;
    }
    return std::string(start, *cursor);
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to, bool caseSensitive) {
    ReplaceAllWithin(text, from, to, caseSensitive, SIZE_MAX);
}

bool ReplaceAllWithin(std::string& text, const std::string& from, const std::string& to, bool caseSensitive,
                      std::size_t limit) {
    if (text.empty() || from.empty()) {
        return true;
    }
    // Every match is found before anything changes, so a failed limit check leaves text as it was.
    std::vector<std::size_t> matches;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const bool match = caseSensitive ? text.compare(pos, from.size(), from) == 0
                                         : MatchesIgnoringCase(text, pos, from);
        if (match) {
            matches.push_back(pos);
            pos += from.size();
        } else {
            // A lead byte advances the scan by two, so no match can start on a trail byte.
            pos += IsShiftJisLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        }
    }
    if (matches.empty()) {
        return true;
    }
    if (to.size() > from.size()) {
        const std::size_t growth = to.size() - from.size();
        const std::size_t room = limit > text.size() ? limit - text.size() : 0;
        // Dividing rather than multiplying keeps the test from overflowing. Example: 10 bytes,
        // limit 14, from "a", to "abc": growth 2 and room 4, so two matches (14 bytes) pass and
        // three (16 bytes) fail.
        if (matches.size() > room / growth) return false;
    }
    std::string result;
    result.reserve(text.size() + matches.size() * to.size());
    std::size_t copied = 0;
    for (std::size_t at : matches) {
        result.append(text, copied, at - copied);
        result.append(to);
        copied = at + from.size();
    }
    result.append(text, copied, std::string::npos);
    text.swap(result);
    return true;
}

void Int64ToString(std::int64_t value, std::string& out) {
    // The magnitude is taken unsigned, so the most negative value has one.
    std::uint64_t magnitude = value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
    char digits[24];
    int n = 0;
    do {
        // Example: -120 stores the digits "021"; then '-' and the digits read backwards give
        // "-120". Twenty-four places cover the 20 digits of the largest magnitude.
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    out.clear();
    if (value < 0) {
        out.push_back('-');
    }
    while (n > 0) {
        out.push_back(digits[--n]);
    }
}

int StringToInt64(const std::string& text, std::int64_t* out) {
    std::size_t pos = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (negative) {
        pos = 1;
    }
    // Accumulated unsigned: the value is the digits' modulo 2^64, and no
    // signed overflow can happen on any input.
    std::uint64_t magnitude = 0;
    bool anyDigit = false;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[pos] - '0');
        anyDigit = true;
        ++pos;
    }
    // A lone "-" or text that starts with a non-digit ends here; non-digits after a digit are
    // ignored, so "12ab" gives 12.
    if (!anyDigit) {
        *out = 0;
        return 1;
    }
    *out = static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    return 0;
}

bool IsShiftJisLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

std::size_t ShiftJisSafeLength(const char* text, std::size_t length) {
    std::size_t pos = 0;
    while (pos < length) {
        const std::size_t step = IsShiftJisLeadByte(static_cast<unsigned char>(text[pos])) ? 2 : 1;
        // Example: bytes 0x41 0x82 with length 2 stop at 1, because the lead byte's trail would
        // lie past the end.
        if (pos + step > length) {
            break;
        }
        pos += step;
    }
    return pos;
}

}  // namespace tobikumoGameSDK3rd
