#include "platform/text/font_face.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <compare>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/fault_injection.h"
#include "platform/text/shift_jis_text.h"

namespace platform {
namespace {

// FreeType objects are not thread-safe; every use of them holds this lock.
std::mutex& FreeTypeLock() {
    static std::mutex lock;
    return lock;
}

struct GlyphKey {
    std::string path;
    FT_F26Dot6 charSize;
    int boldStrength, ascent, cellHeight;
    bool italic, grey, vertical, doubleByte;
    unsigned codepoint;
    auto operator<=>(const GlyphKey&) const = default;
};

struct FontFiles {
    FT_Library library = nullptr;
    std::map<std::string, std::vector<BYTE>> bytes;  // font file contents by path
    // Faces of deleted fonts, by path, for the next font of the same file:
    // opening a face parses the whole file's tables, and a text drawn every
    // frame makes and deletes its font every time.
    std::map<std::string, std::vector<FT_Face>> idleFaces;
    // Rendered glyphs by everything that shapes them; menus and captions draw
    // the same few characters every frame.
    std::map<GlyphKey, GlyphImage> glyphs;
};

constexpr std::size_t kCachedGlyphs = 4096;

constexpr std::size_t kIdleFacesPerFile = 8;

FontFiles& Files() {
    static FontFiles* files = [] {
        auto* f = new FontFiles;
        if (FT_Init_FreeType(&f->library) != 0) f->library = nullptr;
        return f;
    }();
    return *files;
}

std::string ToUtf8(const std::string& sjis) { return ShiftJisToUtf8(sjis).value_or(sjis); }

// The platform's Japanese faces and the installed families standing in for them.
const char* MappedFamily(const std::string& utf8Face) {
    static const std::pair<const char*, const char*> kFaces[] = {
        {"ＭＳ ゴシック", "IPAGothic"}, {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ 明朝", "IPAMincho"},     {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (const auto& [face, family] : kFaces)
        if (utf8Face == face) return family;
    return nullptr;
}

// fontconfig keeps its configuration until FcFini; it is released at exit
// so that nothing it holds outlives the process's own objects.
bool StartFontconfig() {
    static const bool started = [] {
        if (!FcInit()) return false;
        std::atexit(FcFini);
        return true;
    }();
    return started;
}

std::string MatchFileUncached(const std::string& family) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    std::string path;
    FcChar8* file = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
        path = reinterpret_cast<const char*>(file);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return path;
}

// Matching walks fontconfig's whole font set; a family's answer does not
// change while the process runs, and text is drawn with the same few faces
// every frame.
std::string MatchFile(const std::string& family) {
    if (!StartFontconfig()) return {};
    static std::mutex lock;
    static auto* matches = new std::map<std::string, std::string>;
    std::lock_guard guard(lock);
    auto it = matches->find(family);
    if (it == matches->end()) it = matches->emplace(family, MatchFileUncached(family)).first;
    return it->second;
}

const std::vector<BYTE>* LoadFileBytes(const std::string& path) {
    FontFiles& files = Files();
    auto it = files.bytes.find(path);
    if (it != files.bytes.end()) return &it->second;
    std::ifstream in(path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<BYTE> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) return nullptr;
    return &files.bytes.emplace(path, std::move(data)).first->second;
}

int Round26(FT_Pos v) { return static_cast<int>((v + 32) >> 6); }

}  // namespace

struct HFONT__::Face {
    FT_Face ft = nullptr;
    std::string path;      // of the font file, whose idle faces take this one back
    FT_F26Dot6 charSize = 0;
    int boldStrength = 0;  // 26.6 pixels added to every stroke of a synthetic bold
    ~Face() {
        std::lock_guard guard(FreeTypeLock());
        if (!ft) return;
        std::vector<FT_Face>& idle = Files().idleFaces[path];
        if (idle.size() < kIdleFacesPerFile) idle.push_back(ft);
        else FT_Done_Face(ft);
    }
};

HFONT__::HFONT__() : GdiObject(Kind::Font) {}
HFONT__::~HFONT__() = default;

std::string FontFileForFace(const std::string& faceName) {
    std::string utf8 = ToUtf8(faceName);
    const char* family = MappedFamily(utf8);
    // An empty or unknown face is the system's choice: the Gothic face.
    return MatchFile(family ? family : (utf8.empty() ? "IPAGothic" : utf8));
}

namespace {

HFONT MakeFont(int height, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD quality,
               LPCSTR faceName) {
    std::string face = faceName ? faceName : "";
    bool vertical = !face.empty() && face[0] == '@';
    if (vertical) face.erase(0, 1);
    std::string path = FontFileForFace(face);
    if (path.empty()) return nullptr;

    std::lock_guard guard(FreeTypeLock());
    FontFiles& files = Files();
    const std::vector<BYTE>* bytes = files.library ? LoadFileBytes(path) : nullptr;
    if (!bytes) return nullptr;
    FT_Face ft = nullptr;
    // Every size is set anew below, and rendering leaves nothing else behind
    // in a face, so an idle one draws exactly as a new one would.
    std::vector<FT_Face>& idle = files.idleFaces[path];
    if (!idle.empty()) {
        ft = idle.back();
        idle.pop_back();
    } else if (FT_New_Memory_Face(files.library, bytes->data(), static_cast<FT_Long>(bytes->size()), 0, &ft) != 0) {
        return nullptr;
    }

    // A positive height is the cell (ascent + descent), a negative one the em.
    // The IPA fonts' ascent and descent add up to their em, as those of the
    // faces they stand in for do, so a cell of 16 holds full-width glyphs 16 wide.
    int unitsAscent = ft->ascender, unitsDescent = -ft->descender;
    if (unitsAscent <= 0 || unitsDescent < 0) {
        unitsAscent = ft->units_per_EM;
        unitsDescent = 0;
    }
    int units = unitsAscent + unitsDescent;
    if (height == 0) height = 16;
    double em = height > 0 ? static_cast<double>(height) * ft->units_per_EM / units : -height;
    int cell = height > 0 ? height : static_cast<int>(std::lround(em * units / ft->units_per_EM));
    const auto charSize = static_cast<FT_F26Dot6>(std::lround(em * 64));
    if (em < 1 || em > 2048 || FT_Set_Char_Size(ft, 0, charSize, 72, 72) != 0) {
        FT_Done_Face(ft);
        return nullptr;
    }

    auto* font = new HFONT__;
    font->face = std::make_unique<HFONT__::Face>();
    font->face->ft = ft;
    font->face->path = path;
    font->face->charSize = charSize;
    font->cellHeight = cell;
    font->ascent = static_cast<int>(std::lround(static_cast<double>(unitsAscent) * cell / units));
    font->bold = weight >= 600;
    font->face->boldStrength = font->bold ? std::max<int>(64, static_cast<int>(em * 64 / 24)) : 0;
    font->italic = italic != 0;
    font->underline = underline != 0;
    font->strikeOut = strikeOut != 0;
    font->vertical = vertical;
    font->grey = quality == ANTIALIASED_QUALITY;
    double scale = em / ft->units_per_EM;
    font->underlineThickness = std::max(1, static_cast<int>(std::lround(ft->underline_thickness * scale)));
    font->underlineTop = font->ascent - static_cast<int>(std::lround(ft->underline_position * scale));
    font->strikeThickness = font->underlineThickness;
    font->strikeTop = font->ascent - static_cast<int>(std::lround(em * 0.3));
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2)); os2 && os2->yStrikeoutSize > 0) {
        font->strikeThickness = std::max(1, static_cast<int>(std::lround(os2->yStrikeoutSize * scale)));
        font->strikeTop = font->ascent - static_cast<int>(std::lround(os2->yStrikeoutPosition * scale));
    }
    RegisterGdiObject(font);
    return font;
}

}  // namespace

HFONT CreateFontA(int height, int, int, int, int weight, DWORD italic, DWORD underline, DWORD strikeOut, DWORD,
                  DWORD, DWORD, DWORD quality, DWORD, LPCSTR faceName) {
    if (ShouldFail("CreateFontA")) return nullptr;
    return MakeFont(height, weight, italic, underline, strikeOut, quality, faceName);
}

GdiObject* StockFont() {
    // Every DC starts with it, so the font a caller selects can always be
    // selected out again and deleted. It is never deleted itself.
    static GdiObject* stock = [] {
        const char gothic[] = "\x82\x6C\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4E";
        HFONT font = MakeFont(16, FW_NORMAL, 0, 0, 0, DEFAULT_QUALITY, gothic);
        GdiObject* object = font;
        if (!object) {
            object = new HFONT__;
            RegisterGdiObject(object);
        }
        object->selections = 1 << 30;
        return object;
    }();
    return stock;
}

bool HFONT__::Render(unsigned codepoint, bool doubleByte, GlyphImage* out) {
    std::lock_guard guard(FreeTypeLock());
    FT_Face ft = face ? face->ft : nullptr;
    if (!ft) return false;
    GlyphKey key{face->path, face->charSize, face->boldStrength, ascent, cellHeight, italic, grey,
                 vertical, doubleByte, codepoint};
    std::map<GlyphKey, GlyphImage>& glyphs = Files().glyphs;
    if (auto it = glyphs.find(key); it != glyphs.end()) {
        *out = it->second;
        return true;
    }
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (grey ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
    if (FT_Load_Char(ft, codepoint, flags) != 0) return false;
    FT_GlyphSlot slot = ft->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return false;
    if (face->boldStrength) FT_Outline_Embolden(&slot->outline, face->boldStrength);
    if (italic) {
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // the slant of a synthetic oblique
        FT_Outline_Transform(&slot->outline, &shear);
    }
    if (FT_Render_Glyph(slot, grey ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return false;
    const FT_Bitmap& bm = slot->bitmap;
    GlyphImage g;
    g.width = static_cast<int>(bm.width);
    g.height = static_cast<int>(bm.rows);
    g.left = slot->bitmap_left;
    g.top = ascent - slot->bitmap_top;
    g.advance = Round26(slot->advance.x) + (face->boldStrength ? Round26(face->boldStrength) : 0);
    g.coverage.assign(static_cast<size_t>(g.width) * g.height, 0);
    for (int y = 0; y < g.height; ++y) {
        const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int x = 0; x < g.width; ++x) {
            BYTE c = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0) : row[x];
            g.coverage[static_cast<size_t>(y) * g.width + x] = c;
        }
    }
    if (vertical && doubleByte) {
        // Turned a quarter anticlockwise inside a cell as wide as the font is
        // high, so the text reads top to bottom once the picture is turned back.
        GlyphImage t;
        int cellW = g.advance;
        t.width = g.height;
        t.height = g.width;
        t.left = g.top;
        t.top = cellW - (g.left + g.width);
        t.advance = cellHeight;
        t.coverage.assign(static_cast<size_t>(t.width) * t.height, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x)
                t.coverage[static_cast<size_t>(g.width - 1 - x) * t.width + y] =
                    g.coverage[static_cast<size_t>(y) * g.width + x];
        g = std::move(t);
    }
    if (glyphs.size() >= kCachedGlyphs) glyphs.clear();
    glyphs.emplace(std::move(key), g);
    *out = std::move(g);
    return true;
}

}  // namespace platform
