#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/gdi/gdi_types.h"

namespace tobikumoGameSDK3rd {

// A text and every attribute of its look, drawn onto any DC in up to two
// passes: the shadow first, offset, then the text. Colours are COLORREF
// values (0x00BBGGRR); -1 switches a pass off, and a back colour of -1 is a
// transparent background.
class CTextFont {
public:
    // Longest line drawn or measured, in bytes; a longer line is cut at the
    // last whole character that fits, the same way for both.
    static constexpr std::size_t kLineBytes = 255;
    // Longest result of SetTextFormat, in bytes.
    static constexpr std::size_t kFormatBytes = 511;

    CTextFont();
    virtual ~CTextFont() = default;
    CTextFont(const CTextFont&) = default;
    CTextFont& operator=(const CTextFont&) = default;

    void SetText(const std::string& text) { Text = text; }
    void SetTextFormat(const char* format, ...);
    // 0 default, 1 draft, 2 proof, 3 anti-aliased, 4 not anti-aliased; others ignored.
    void SetQuality(std::int32_t index);
    // The size in pixels; the line height follows it.
    void SetSize(std::int32_t pixels);
    void SetLineHeight(std::int32_t pixels) { LineHeight = pixels; }
    void SetWeight(std::int32_t weight) { Weight = weight; }
    void SetItalic(bool italic) { Italic = italic; }
    void SetUnderline(bool underline) { Underline = underline; }
    void SetStrikeOut(bool strikeOut) { StrikeOut = strikeOut; }
    void SetShadowOffset(std::int32_t dx, std::int32_t dy);
    void SetColor(platform::COLORREF colour) { Color = colour; }
    void SetShadowColor(platform::COLORREF colour) { ShadowColor = colour; }
    void SetBackColor(platform::COLORREF colour) { BackColor = colour; }
    // 0 Gothic, 1 proportional Gothic, 2 Mincho, 3 proportional Mincho, any
    // other index an empty name (the system's choice).
    void SetFace(std::int32_t index);
    void SetVertical(bool vertical) { Vertical = vertical; }
    // The face, with "@" in front for vertical writing.
    std::string GetFaceName() const;

    // 0 (also for an empty text), or 1 when the font could not be made or
    // selected or a line was not written.
    std::int32_t Draw(platform::HDC dc, std::int32_t x, std::int32_t y);
    // 0, or 1 (with 0 x 0) for an empty text, a font that cannot be made or
    // selected, or a line that cannot be measured.
    std::int32_t GetSize(std::int32_t* width, std::int32_t* height);
    // 0, or 1 when a line was not written.
    std::int32_t DrawLines(platform::HDC dc, std::int32_t x, std::int32_t y, const std::string& text);

    const std::string& GetText() const { return Text; }
    std::int32_t GetQuality() const { return Quality; }
    platform::COLORREF GetColor() const { return Color; }
    platform::COLORREF GetShadowColor() const { return ShadowColor; }
    platform::COLORREF GetBackColor() const { return BackColor; }
    std::int32_t GetSize() const { return Size; }
    std::int32_t GetLineHeight() const { return LineHeight; }
    std::int32_t GetWeight() const { return Weight; }
    bool IsItalic() const { return Italic; }
    bool IsVertical() const { return Vertical; }
    void GetShadowOffset(std::int32_t* dx, std::int32_t* dy) const {
        *dx = ShadowX;
        *dy = ShadowY;
    }
    // Sets the quality value itself (not an index), for restoring a saved one.
    void SetQualityValue(std::int32_t quality) { Quality = quality; }

    // The text split at "\n" into the lines drawn and measured.
    static std::vector<std::string> SplitLines(const std::string& text);

private:
    platform::HFONT MakeFont() const;

    std::string Text;
    std::int32_t Quality = 2;
    platform::COLORREF Color = 0xFFFFFF;
    platform::COLORREF ShadowColor = 0x808080;
    platform::COLORREF BackColor = static_cast<platform::COLORREF>(-1);
    std::int32_t Size = 16;
    std::string FaceName;
    std::int32_t LineHeight = 20;
    std::int32_t Weight = 300;
    bool Italic = false;
    bool Underline = false;
    bool StrikeOut = false;
    bool Vertical = false;
    std::int32_t ShadowX = 2;
    std::int32_t ShadowY = 2;
};

}  // namespace tobikumoGameSDK3rd
