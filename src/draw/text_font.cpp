/*
 * Holds a text and its look, and draws or measures it through GDI. MakeFont builds a fresh HFONT
 * from the attributes for each Draw or GetSize, and SelectedFont keeps it selected only for that
 * call and then deletes it. SplitLines and CutText give both the same lines, split at '\n' and cut
 * at whole Shift-JIS characters. Draw runs a shadow pass and then a text pass, each writing the
 * lines LineHeight apart; GetSize measures those lines on a memory DC and adds a margin.
 */
#include "draw/text_font.h"

#include <cstdarg>
#include <cstdio>

#include "foundation/string_helpers.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/text/font_face.h"

namespace tobikumoGameSDK3rd {

namespace {

constexpr platform::COLORREF kNone = static_cast<platform::COLORREF>(-1);

// The platform's Japanese faces, in Shift-JIS.
const char* const kFaces[] = {
    "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E",          // ＭＳ ゴシック
    "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E",  // ＭＳ Ｐゴシック
    "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9",                          // ＭＳ 明朝
    "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9",                  // ＭＳ Ｐ明朝
};

// Cuts text to at most `limit` bytes without splitting a double-byte character.
std::string CutText(const std::string& text, std::size_t limit) {
    // With limit 3 and text 'a', a two-byte character, 'b': end goes 1, then 3, and the 'b' would
    // make 4, so 3 bytes are kept.
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t next = end + (IsShiftJisLeadByte(static_cast<unsigned char>(text[end])) ? 2 : 1);
        // A lead byte as the last byte has no trail byte to pair with, so it is dropped as well.
        if (next > limit || next > text.size()) break;
        end = next;
    }
    return end == text.size() ? text : text.substr(0, end);
}

struct SelectedFont {
    platform::HDC dc;
    platform::HFONT font;
    platform::HGDIOBJ previous;
    // Selection happens in the initialiser; previous is null when it failed, which Selected
    // reports.
    SelectedFont(platform::HDC d, platform::HFONT f) : dc(d), font(f), previous(platform::SelectObject(d, f)) {}
    ~SelectedFont() {
        if (previous) platform::SelectObject(dc, previous);
        // Deleted after the old object is put back, and also when selection failed, so neither
        // caller deletes the font itself.
        platform::DeleteObject(font);
    }
    bool Selected() const { return previous != nullptr; }
};

}  // namespace

CTextFont::CTextFont() {
    // SetSize resets the line height, so 20 must come after 16.
    SetSize(16);
    SetLineHeight(20);
    SetFace(0);
    SetColor(0xFFFFFF);
    SetShadowColor(0x808080);
    SetBackColor(kNone);
    SetQuality(2);
    SetVertical(false);
    SetWeight(300);
    SetItalic(false);
    SetUnderline(false);
    SetStrikeOut(false);
    SetShadowOffset(2, 2);
}

void CTextFont::SetTextFormat(const char* format, ...) {
    char buffer[kFormatBytes + 1];
    va_list args;
    va_start(args, format);
    // A null format or an encoding error gives an empty text; vsnprintf may cut mid-character at
    // 511 bytes, and CutText then drops a dangling lead byte.
    const int written = format ? std::vsnprintf(buffer, sizeof buffer, format, args) : -1;
    va_end(args);
    SetText(written < 0 ? std::string() : CutText(buffer, kFormatBytes));
}

void CTextFont::SetQuality(std::int32_t index) {
    static const std::int32_t kQualities[] = {platform::DEFAULT_QUALITY, platform::DRAFT_QUALITY,
                                              platform::PROOF_QUALITY, platform::ANTIALIASED_QUALITY,
                                              platform::NONANTIALIASED_QUALITY};
    // An index outside 0 to 4 leaves the quality as it was.
    if (index >= 0 && index < 5) Quality = kQualities[index];
}

void CTextFont::SetSize(std::int32_t pixels) {
    Size = pixels;
    LineHeight = pixels;
}

void CTextFont::SetShadowOffset(std::int32_t dx, std::int32_t dy) {
    ShadowX = dx;
    ShadowY = dy;
}

void CTextFont::SetFace(std::int32_t index) { FaceName = (index >= 0 && index < 4) ? kFaces[index] : ""; }

std::string CTextFont::GetFaceName() const {
    // A name already starting with '@' is left alone, so it never becomes '@@'; an empty face
    // becomes '@'.
    if (Vertical && (FaceName.empty() || FaceName[0] != '@')) return "@" + FaceName;
    return FaceName;
}

platform::HFONT CTextFont::MakeFont() const {
    // A positive Size asks GDI for a cell height in pixels; the charset is Shift-JIS whatever the
    // face.
    return platform::CreateFontA(Size, 0, 0, 0, Weight, Italic, Underline, StrikeOut, platform::SHIFTJIS_CHARSET,
                                 platform::OUT_DEFAULT_PRECIS, platform::CLIP_DEFAULT_PRECIS,
                                 static_cast<platform::DWORD>(Quality), platform::FF_MODERN | platform::DEFAULT_PITCH,
                                 GetFaceName().c_str());
}

std::vector<std::string> CTextFont::SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        // Only '\n' splits: an empty text gives one empty line, and 'a\n' gives 'a' and an empty
        // line.
        std::size_t end = text.find('\n', start);
        lines.push_back(CutText(text.substr(start, end == std::string::npos ? std::string::npos : end - start), kLineBytes));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

std::int32_t CTextFont::Draw(platform::HDC dc, std::int32_t x, std::int32_t y) {
    // An empty text makes and selects nothing.
    if (Text.empty()) return 0;
    platform::HFONT font = MakeFont();
    if (!font) return 1;
    SelectedFont selected(dc, font);
    if (!selected.Selected()) return 1;
    std::int32_t result = 0;
    auto setBackground = [&] {
        if (BackColor == kNone) {
            platform::SetBkMode(dc, platform::TRANSPARENT);
        } else {
            platform::SetBkMode(dc, platform::OPAQUE);
            platform::SetBkColor(dc, BackColor);
        }
    };
    // With both colours switched off nothing is drawn and 0 is returned.
    const bool shadow = ShadowColor != kNone;
    if (shadow) {
        setBackground();
        platform::SetTextColor(dc, ShadowColor);
        // The shadow lines start ShadowX, ShadowY from the text's; a failure in either pass sets
        // the result to 1.
        result |= DrawLines(dc, x + ShadowX, y + ShadowY, Text);
    }
    if (Color != kNone) {
        // An opaque background is painted once, under the shadow.
        if (!shadow) setBackground();
        else if (BackColor != kNone) platform::SetBkMode(dc, platform::TRANSPARENT);
        platform::SetTextColor(dc, Color);
        result |= DrawLines(dc, x, y, Text);
    }
    return result;
}

std::int32_t CTextFont::DrawLines(platform::HDC dc, std::int32_t x, std::int32_t y, const std::string& text) {
    if (Text.empty()) return 0;
    std::int32_t result = 0;
    for (const std::string& line : SplitLines(text)) {
        if (!platform::TextOutA(dc, x, y, line.c_str(), static_cast<int>(line.size()))) result = 1;
        // Lines advance by LineHeight, as GetSize counts them; a failed line does not stop the
        // rest.
        y += LineHeight;
    }
    return result;
}

std::int32_t CTextFont::GetSize(std::int32_t* width, std::int32_t* height) {
    *width = 0;
    *height = 0;
    if (Text.empty()) return 1;
    platform::HFONT font = MakeFont();
    if (!font) return 1;
    platform::HDC dc = platform::CreateCompatibleDC(nullptr);
    if (!dc) {
        platform::DeleteObject(font);
        return 1;
    }
    std::int32_t widest = 0, lastHeight = 0;
    const std::vector<std::string> lines = SplitLines(Text);
    bool measured = true;
    {
        SelectedFont selected(dc, font);
        measured = selected.Selected();
        for (const std::string& line : lines) {
            platform::SIZE size{};
            if (!measured ||
                !platform::GetTextExtentPoint32A(dc, line.c_str(), static_cast<int>(line.size()), &size)) {
                measured = false;
                break;
            }
            // Italic glyphs lean past their advance, so a quarter of the size is added: Size 16
            // adds 4.
            std::int32_t w = size.cx + (Italic ? Size / 4 : 0);
            if (w > widest) widest = w;
            lastHeight = size.cy;
        }
    }
    platform::DeleteDC(dc);
    // Two lines, LineHeight 20, last height 16, widest 100, italic Size 16: width 100 + 4 + 3 =
    // 107, height 20 + 16 + 3 = 39.
    if (!measured) return 1;
    *width = widest + 3;
    *height = LineHeight * static_cast<std::int32_t>(lines.size() - 1) + lastHeight + 3;
    return 0;
}

}  // namespace tobikumoGameSDK3rd
