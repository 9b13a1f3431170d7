/*
 * Checks the font layer through GDI-style calls on a DibTarget. It covers which font file each
 * Japanese face name resolves to, how text measures and draws, and how fonts behave across
 * creation, selection and deletion. Each drawing test wraps a fresh font in a TextCanvas. The
 * canvas fills the 120x48 target with kBack, selects the font with white ink and a transparent
 * background, and restores the former font when it goes out of scope. Tests compare measured
 * extents with ink counts or whole pixel buffers. A font must be deselected before DeleteObject,
 * which the misuse test shows fails while the font is selected.
 */
#include "platform/text/font_face.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/fault_injection.h"
#include "platform/gdi/gdi_test_support.h"

using namespace platform;
using gdi_test::DibTarget;

namespace {

// Shift-JIS spellings of the platform's Japanese faces and of some text.
const char kGothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kPGothic[] = "\x82\x6C\x82\x72\x20\x82\x6F\x83\x53\x83\x56\x83\x62\x83\x4E";
const char kMincho[] = "\x82\x6C\x82\x72\x20\x96\xBE\x92\xA9";
const char kPMincho[] = "\x82\x6C\x82\x72\x20\x82\x6F\x96\xBE\x92\xA9";
// Tests pass a byte length of 6 for the whole word or 2 for its first character, since each
// full-width character takes two bytes.
const char kNihongo[] = "\x93\xFA\x96\x7B\x8C\xEA";  // three full-width characters

// The two colours are distinct so Count can sort every pixel into background, ink or anything
// else; an anti-aliased edge lands in the third group.
constexpr COLORREF kBack = RGB(10, 20, 30);
constexpr COLORREF kInk = RGB(255, 255, 255);

// Height goes straight to CreateFontA, so a positive value asks for the cell height and a negative
// one (as -31 below) for the character height; width 0 lets the font choose advances, and the
// Shift-JIS charset lets multi-byte strings decode.
HFONT Font(const char* face, int height, DWORD quality = NONANTIALIASED_QUALITY, int weight = 400,
           bool italic = false, bool underline = false, bool strike = false) {
    return CreateFontA(height, 0, 0, 0, weight, italic, underline, strike, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, quality, FF_MODERN | DEFAULT_PITCH, face);
}

// The constructor paints every pixel kBack before selecting the font, so any pixel that differs
// afterwards was written by text.
struct TextCanvas {
    DibTarget target{120, 48};
    HGDIOBJ previous = nullptr;
    explicit TextCanvas(HFONT font) {
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 120; ++x) SetPixel(target.dc, x, y, kBack);
        // previous keeps the DC's former font so the destructor, and tests that delete their font
        // early, can put it back.
        previous = SelectObject(target.dc, font);
        SetTextColor(target.dc, kInk);
        // Transparent mode leaves the cell background unpainted, so the counts only see glyph
        // pixels.
        SetBkMode(target.dc, TRANSPARENT);
    }
    // Tests that delete their font restore previous by hand first, because a selected font cannot
    // be deleted.
    ~TextCanvas() { SelectObject(target.dc, previous); }
    // Pixels that are neither background nor ink, and ink pixels.
    void Count(int* ink, int* between, RECT area = {0, 0, 120, 48}) const {
        *ink = *between = 0;
        // The area is half-open like a RECT: right and bottom are excluded, so the default covers
        // exactly the 120x48 pixels.
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = target.At(x, y);
                if (c == kInk) ++*ink;
                else if (c != kBack) ++*between;
            }
    }
};

// Each Japanese face and its IPA family name must resolve to the same non-empty file, and the four
// files must differ, which the set size of 4 checks.
TEST(FontFaces, JapaneseFacesMapToTheIpaFamilies) {
    const std::pair<const char*, const char*> faces[] = {
        {kGothic, "IPAGothic"}, {kPGothic, "IPAPGothic"}, {kMincho, "IPAMincho"}, {kPMincho, "IPAPMincho"}};
    std::set<std::string> files;
    for (const auto& [face, family] : faces) {
        SCOPED_TRACE(family);
        std::string file = FontFileForFace(face);
        EXPECT_FALSE(file.empty());
        EXPECT_EQ(file, FontFileForFace(family));
        files.insert(file);
    }
    EXPECT_EQ(files.size(), 4u);
    EXPECT_EQ(FontFileForFace(""), FontFileForFace(kGothic)) << "an empty face is the system's Gothic";
}

TEST(FontText, JapaneseMinchoAt24PixelsMeasuresAndDraws) {
    HFONT font = Font(kMincho, 24);
    ASSERT_NE(font, nullptr);
    TextCanvas canvas(font);
    SIZE size;
    // 6 is the byte length of the three-character word.
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.target.dc, kNihongo, 6, &size));
    EXPECT_EQ(size.cy, 24) << "the height asked for is the cell height";
    // Each full-width glyph should advance between 20 and 24 pixels in a 24-pixel cell, so three
    // of them span 60 to 72.
    EXPECT_GE(size.cx, 3 * 20);
    EXPECT_LE(size.cx, 3 * 24);
    ASSERT_TRUE(TextOutA(canvas.target.dc, 4, 4, kNihongo, 6));
    int ink, between;
    canvas.Count(&ink, &between);
    EXPECT_GT(ink, 100);
    EXPECT_EQ(between, 0) << "a non-anti-aliased font writes ink or nothing";
    // This area starts at x = 4 + cx + 1, which leaves one pixel of slack past the advance; with
    // cx = 66, columns from 71 onward must hold no ink.
    canvas.Count(&ink, &between, RECT{4 + size.cx + 1, 0, 120, 48});
    EXPECT_EQ(ink, 0) << "nothing beyond the measured width";
    // Text drawn at y = 4 in a 24-pixel cell fills rows 4 to 27, so rows from 28 down must stay
    // clear.
    canvas.Count(&ink, &between, RECT{0, 4 + 24, 120, 48});
    EXPECT_EQ(ink, 0) << "nothing below the cell";
    // The font is deselected before it is deleted; the canvas destructor then selects previous
    // again.
    SelectObject(canvas.target.dc, canvas.previous);
    EXPECT_TRUE(DeleteObject(font));
}

TEST(FontText, HalfWidthCharactersAdvanceHalfAFullWidthOne) {
    HFONT font = Font(kGothic, 16);
    TextCanvas canvas(font);
    SIZE half, full;
    GetTextExtentPoint32A(canvas.target.dc, "AB", 2, &half);
    // A length of 2 measures only the first full-width character.
    GetTextExtentPoint32A(canvas.target.dc, kNihongo, 2, &full);
    EXPECT_EQ(half.cx, full.cx) << "two half-width letters are as wide as one full-width character";
    SIZE empty;
    // A zero-length string still succeeds and measures zero width.
    ASSERT_TRUE(GetTextExtentPoint32A(canvas.target.dc, "", 0, &empty));
    EXPECT_EQ(empty.cx, 0);
    SelectObject(canvas.target.dc, canvas.previous);
    DeleteObject(font);
}

// A font made after other fonts of the same file were deleted draws and
// measures exactly as the first font of its kind did, whatever size, weight
// or slant the deleted ones had.
TEST(FontText, AFontAfterDeletedOnesOfTheSameFileDrawsTheSame) {
    // The '@' prefix names the vertical variant of the face, which counts here as one more kind
    // that must draw differently.
    static const std::string kVerticalGothic = std::string("@") + kGothic;
    // Each row is one font kind, and most rows differ from the first in a single property, so any
    // state left over from a deleted font with another property shows up as a pixel difference.
    struct Kind {
        int height;
        DWORD quality;
        int weight;
        bool italic;
        const char* face;
    } const kinds[] = {
        {20, NONANTIALIASED_QUALITY, 400, false, kGothic},  {-31, ANTIALIASED_QUALITY, 700, true, kGothic},
        {12, NONANTIALIASED_QUALITY, 700, false, kGothic},  {20, NONANTIALIASED_QUALITY, 700, false, kGothic},
        {20, NONANTIALIASED_QUALITY, 400, true, kGothic},   {20, ANTIALIASED_QUALITY, 400, false, kGothic},
        {21, NONANTIALIASED_QUALITY, 400, false, kGothic},
        {20, NONANTIALIASED_QUALITY, 400, false, kVerticalGothic.c_str()},
    };
    auto make = [](const Kind& k) { return Font(k.face, k.height, k.quality, k.weight, k.italic); };
    // Draws the full word on the first line and two Latin letters, one with a descender, from y =
    // 24. It then copies all 120x48 pixels row by row so buffers can be compared exactly.
    auto draw = [](HFONT font, SIZE* size) {
        TextCanvas canvas(font);
        GetTextExtentPoint32A(canvas.target.dc, kNihongo, 6, size);
        TextOutA(canvas.target.dc, 2, 2, kNihongo, 6);
        TextOutA(canvas.target.dc, 2, 24, "Ag", 2);
        std::vector<COLORREF> pixels;
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 120; ++x) pixels.push_back(canvas.target.At(x, y));
        return pixels;
    };
    // The first fonts of each kind stay alive until all have drawn, so each
    // has a face of its own.
    std::vector<HFONT> fonts;
    std::vector<std::vector<COLORREF>> first;
    std::vector<SIZE> firstSizes;
    // The reference images: every kind is created and drawn before any font is deleted.
    for (const Kind& k : kinds) {
        fonts.push_back(make(k));
        firstSizes.emplace_back();
        first.push_back(draw(fonts.back(), &firstSizes.back()));
    }
    for (HFONT f : fonts) DeleteObject(f);
    // Kinds that differ in one property only draw differently.
    for (std::size_t i = 0; i < std::size(kinds); ++i)
        for (std::size_t j = i + 1; j < std::size(kinds); ++j) EXPECT_NE(first[i], first[j]) << i << " " << j;
    // Each of the three rounds starts at a different kind, k = (i + round) % 8, so each kind
    // follows the deletion of a different predecessor; in round 1, i = 7 gives k = 0 right after
    // kind 7, the vertical face.
    for (int round = 0; round < 3; ++round)
        for (std::size_t i = 0; i < std::size(kinds); ++i) {
            const std::size_t k = (i + round) % std::size(kinds);
            SCOPED_TRACE(testing::Message() << "round " << round << ", kind " << k);
            HFONT font = make(kinds[k]);
            SIZE size{};
            // Pixels and both extent components must match the reference exactly.
            EXPECT_EQ(draw(font, &size), first[k]);
            EXPECT_EQ(size.cx, firstSizes[k].cx);
            EXPECT_EQ(size.cy, firstSizes[k].cy);
            DeleteObject(font);
        }
    // Many fonts alive at once and deleted together; the next one still draws.
    std::vector<HFONT> many;
    // Twenty heights, 10 to 29, are all alive before any is deleted.
    for (int i = 0; i < 20; ++i) many.push_back(Font(kGothic, 10 + i));
    for (HFONT f : many) DeleteObject(f);
    // kinds[0] is made again after those deletions; only its pixels are compared with the
    // reference.
    HFONT font = make(kinds[0]);
    SIZE size{};
    EXPECT_EQ(draw(font, &size), first[0]);
    DeleteObject(font);
}

TEST(FontText, StylesChangeTheInk) {
    struct Style {
        const char* name;
        DWORD quality;
        int weight;
        bool italic, underline, strike;
    };
    const Style plain{"plain", NONANTIALIASED_QUALITY, 400, false, false, false};
    const Style styles[] = {
        {"bold", NONANTIALIASED_QUALITY, 700, false, false, false},
        {"italic", NONANTIALIASED_QUALITY, 400, true, false, false},
        {"underline", NONANTIALIASED_QUALITY, 400, false, true, false},
        {"strike-out", NONANTIALIASED_QUALITY, 400, false, false, true},
        {"grey", ANTIALIASED_QUALITY, 400, false, false, false},
    };
    // Creates, draws and deletes one 20-pixel font per call, collecting ink counts, the extent of
    // "Hi" and a full pixel copy.
    auto draw = [](const Style& s, int* ink, int* between, SIZE* size, std::vector<COLORREF>* pixels) {
        HFONT font = Font(kGothic, 20, s.quality, s.weight, s.italic, s.underline, s.strike);
        TextCanvas canvas(font);
        GetTextExtentPoint32A(canvas.target.dc, "Hi", 2, size);
        TextOutA(canvas.target.dc, 2, 2, "Hi", 2);
        canvas.Count(ink, between);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 120; ++x) pixels->push_back(canvas.target.At(x, y));
        SelectObject(canvas.target.dc, canvas.previous);
        DeleteObject(font);
    };
    int plainInk, plainBetween;
    SIZE plainSize;
    std::vector<COLORREF> plainPixels;
    draw(plain, &plainInk, &plainBetween, &plainSize, &plainPixels);
    for (const Style& s : styles) {
        SCOPED_TRACE(s.name);
        int ink, between;
        SIZE size;
        std::vector<COLORREF> pixels;
        draw(s, &ink, &between, &size, &pixels);
        // Every style must change at least one pixel, while the cell height stays that of plain.
        EXPECT_NE(pixels, plainPixels);
        EXPECT_EQ(size.cy, plainSize.cy);
        // Only anti-aliased quality may leave pixels between background and ink; every other style
        // must write pure ink.
        if (s.quality == ANTIALIASED_QUALITY) {
            EXPECT_GT(between, 0);
        } else {
            EXPECT_EQ(between, 0);
        }
        // Bold, underline and strike-out must add ink. Italic and grey carry no such check, since
        // slanting moves ink and grey can turn ink into blends.
        if (s.weight > 400 || s.underline || s.strike) {
            EXPECT_GT(ink, plainInk);
        }
        if (s.weight > 400) {
            EXPECT_GT(size.cx, plainSize.cx) << "a synthetic bold advances further";
        }
    }
}

TEST(FontText, OpaqueBackgroundFillsTheMeasuredBox) {
    HFONT font = Font(kGothic, 16);
    TextCanvas canvas(font);
    // In OPAQUE mode TextOutA fills the text box with the background colour, blue here.
    SetBkMode(canvas.target.dc, OPAQUE);
    SetBkColor(canvas.target.dc, RGB(0, 0, 255));
    SIZE size;
    GetTextExtentPoint32A(canvas.target.dc, "ab", 2, &size);
    TextOutA(canvas.target.dc, 10, 5, "ab", 2);
    // Corners (10, 5) and (10 + cx - 1, 5 + cy - 1) lie inside the box, and one pixel to the
    // right, left or below must stay kBack, so the fill covers exactly the measured extent.
    EXPECT_EQ(canvas.target.At(10, 5), RGB(0, 0, 255));
    EXPECT_EQ(canvas.target.At(10 + size.cx - 1, 5 + size.cy - 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.target.At(10 + size.cx, 5), kBack);
    EXPECT_EQ(canvas.target.At(9, 5), kBack);
    EXPECT_EQ(canvas.target.At(10, 5 + size.cy), kBack);
    SelectObject(canvas.target.dc, canvas.previous);
    DeleteObject(font);
}

TEST(FontText, VerticalFaceTurnsFullWidthGlyphsIntoCellsAsWideAsTheFontIsHigh) {
    std::string vertical = std::string("@") + kGothic;
    HFONT upright = Font(kGothic, 24), turned = Font(vertical.c_str(), 24);
    ASSERT_NE(turned, nullptr);
    TextCanvas a(upright), b(turned);
    SIZE sa, sb;
    GetTextExtentPoint32A(a.target.dc, kNihongo, 6, &sa);
    GetTextExtentPoint32A(b.target.dc, kNihongo, 6, &sb);
    // Turned cells are as wide as the font is high: three characters at height 24 measure 72.
    EXPECT_EQ(sb.cx, 3 * 24);
    // Only the first character, two bytes, is drawn on each canvas.
    TextOutA(a.target.dc, 0, 0, kNihongo, 2);
    TextOutA(b.target.dc, 0, 0, kNihongo, 2);
    // The turned glyph equals the upright one turned a quarter anticlockwise.
    int inkA = 0, inkB = 0, betweenA = 0, betweenB = 0;
    a.Count(&inkA, &betweenA);
    b.Count(&inkB, &betweenB);
    // A quarter turn moves pixels without adding any, so the ink counts must match.
    EXPECT_EQ(inkA, inkB);
    SelectObject(a.target.dc, a.previous);
    SelectObject(b.target.dc, b.previous);
    DeleteObject(upright);
    DeleteObject(turned);
}

TEST(FontText, MisuseAndBrokenTextAreHandled) {
    DibTarget target(16, 16);
    SIZE size;
    ASSERT_TRUE(GetTextExtentPoint32A(target.dc, "a", 1, &size)) << "a new DC holds the system's font";
    // The system font in a new DC is 16 pixels high.
    EXPECT_EQ(size.cy, 16);
    HFONT font = Font(kGothic, 12);
    HGDIOBJ previous = SelectObject(target.dc, font);
    // A null size pointer, null text and a negative length are each refused.
    EXPECT_FALSE(GetTextExtentPoint32A(target.dc, "a", 1, nullptr));
    EXPECT_FALSE(TextOutA(target.dc, 0, 0, nullptr, 3));
    EXPECT_FALSE(TextOutA(target.dc, 0, 0, "a", -1));
    // A lead byte at the end and an undecodable pair still measure as characters.
    ASSERT_TRUE(GetTextExtentPoint32A(target.dc, "a\x82", 2, &size));
    EXPECT_GT(size.cx, 0);
    // Drawing entirely off the target at (-50, -50) still reports success.
    EXPECT_TRUE(TextOutA(target.dc, -50, -50, "\x85\x40z", 3));
    EXPECT_FALSE(DeleteObject(font)) << "selected";
    SelectObject(target.dc, previous);
    EXPECT_TRUE(DeleteObject(font));
    // While the fault is set, CreateFontA fails; ClearFaults removes it so later tests are
    // unaffected.
    InjectFault("CreateFontA");
    EXPECT_EQ(Font(kGothic, 12), nullptr);
    ClearFaults();
}

}  // namespace
