/*
 * Computes, pixel by pixel, what the copy blits (kind 0 plain, kind 1 colour-keyed) write and
 * which result code they return. MapPlacement turns a placement into the list of destination
 * pixels and the source pixel each one shows. Blit walks that list, packs the colour key once with
 * PackKey, and for kind 1 skips source pixels that IsKeyPixel matches. It hands every other pixel
 * to CopyPixel, which takes its step from the kind 0 grid: a raw byte copy, a palette lookup, or a
 * conversion through Read and Write. Read and Write widen each format to 8-bit channels plus an
 * alpha kind and pack them back.
 */
#include "reference_model.h"

#include <algorithm>
#include <cstring>

namespace tobikumoGameSDK3rd::reference {

namespace {

using T = SurfaceType;

// Rounds towards negative infinity where C++ division truncates towards zero: -5 / 2 gives -3
// here, not -2.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Bytes per pixel. Every type not named, including the two level formats, takes 4.
int Bpp(T t) {
    switch (t) {
    case T::PAL8: return 1;
    case T::RGB565: case T::RGB555: return 2;
    case T::RGB888: case T::BGR888: return 3;
    default: return 4;
    }
}

std::uint32_t Load(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

enum class AlphaKind { None, Level, Byte };
struct Channels {
    int r = 0, g = 0, b = 0;
    AlphaKind alphaKind = AlphaKind::None;
    int alpha = 0;  // the level 0..15 or the byte
};

// Widens each channel to 8 bits with the low bits zero, so a 565 red of 31 reads as 0xF8. The word
// is read from bytes 0 and 1 for every type, but only the word formats use it; level formats keep
// their level in the low nibble of byte 2.
Channels Read(T t, const std::uint8_t* p) {
    Channels c;
    const std::uint32_t w = p[0] | (p[1] << 8);
    switch (t) {
    case T::RGB565: case T::ARGB4565:
        c.r = (w >> 8) & 0xF8; c.g = (w >> 3) & 0xFC; c.b = (w << 3) & 0xF8;
        break;
    case T::RGB555: case T::ARGB4555:
        c.r = (w >> 7) & 0xF8; c.g = (w >> 2) & 0xF8; c.b = (w << 3) & 0xF8;
        break;
    case T::RGB888: case T::XRGB8888: case T::ARGB8888:
        c.r = p[2]; c.g = p[1]; c.b = p[0];
        break;
    default:  // BGR888, XBGR8888, ABGR8888
        c.r = p[0]; c.g = p[1]; c.b = p[2];
        break;
    }
    if (t == T::ARGB4565 || t == T::ARGB4555) { c.alphaKind = AlphaKind::Level; c.alpha = p[2] & 0x0F; }
    if (t == T::ARGB8888 || t == T::ABGR8888) { c.alphaKind = AlphaKind::Byte; c.alpha = p[3]; }
    return c;
}

// Turns an alpha byte into a level by dropping its low nibble, so 0xFF becomes 15. A pixel without
// alpha counts as level 15.
int Level(const Channels& c) {
    switch (c.alphaKind) {
    case AlphaKind::Level: return c.alpha;
    case AlphaKind::Byte: return c.alpha >> 4;
    default: return 15;
    }
}
// Goes from a level back to a byte by multiplying by 16, so level 15 becomes 240, not 255. A pixel
// without alpha gives 255.
int AlphaByte(const Channels& c) {
    switch (c.alphaKind) {
    case AlphaKind::Level: return c.alpha * 16;
    case AlphaKind::Byte: return c.alpha;
    default: return 255;
    }
}

// Packs the channels into format t, dropping the low bits for the word formats. Level formats get
// their level in byte 2 and never have byte 3 written. X formats get a zero byte 3.
void Write(T t, const Channels& c, std::uint8_t* d) {
    const int w565 = ((c.r & 0xF8) << 8) | ((c.g & 0xFC) << 3) | (c.b >> 3);
    const int w555 = ((c.r & 0xF8) << 7) | ((c.g & 0xF8) << 2) | (c.b >> 3);
    const auto word = [&](int w) { d[0] = static_cast<std::uint8_t>(w); d[1] = static_cast<std::uint8_t>(w >> 8); };
    const auto bytes = [&](int b0, int b1, int b2) { d[0] = static_cast<std::uint8_t>(b0); d[1] = static_cast<std::uint8_t>(b1); d[2] = static_cast<std::uint8_t>(b2); };
    switch (t) {
    case T::RGB565: word(w565); break;
    case T::RGB555: word(w555); break;
    case T::RGB888: bytes(c.b, c.g, c.r); break;
    case T::BGR888: bytes(c.r, c.g, c.b); break;
    case T::XRGB8888: bytes(c.b, c.g, c.r); d[3] = 0; break;
    case T::XBGR8888: bytes(c.r, c.g, c.b); d[3] = 0; break;
    case T::ARGB4565: word(w565); d[2] = static_cast<std::uint8_t>(Level(c)); break;
    case T::ARGB4555: word(w555); d[2] = static_cast<std::uint8_t>(Level(c)); break;
    case T::ARGB8888: bytes(c.b, c.g, c.r); d[3] = static_cast<std::uint8_t>(AlphaByte(c)); break;
    case T::ABGR8888: bytes(c.r, c.g, c.b); d[3] = static_cast<std::uint8_t>(AlphaByte(c)); break;
    default: break;
    }
}

// The kind 0 grid: rows by source, columns PAL8, RGB565, RGB555, RGB888,
// BGR888, XRGB8888, XBGR8888, ARGB4565, ARGB4555, ARGB8888, ABGR8888.
const T kColumns[] = {T::PAL8, T::RGB565, T::RGB555, T::RGB888, T::BGR888, T::XRGB8888,
                      T::XBGR8888, T::ARGB4565, T::ARGB4555, T::ARGB8888, T::ABGR8888};
struct GridRow {
    T src;
    const char* steps;
};
// Each string has one character per entry of kColumns, in the same order, and '.' marks an
// unsupported pair. PAL8 has no row, so it is never a source for kind 0.
const GridRow kCopyGrid[] = {
    {T::RGB565, ".RCCCCCR..."},   {T::RGB555, "PCRCCCC.R.."},   {T::RGB888, ".CCRCCC..C."},
    {T::BGR888, ".CCCRCC..CC"},   {T::XRGB8888, ".CCCCRC..C."}, {T::XBGR8888, ".CCCCCR..CC"},
    {T::ARGB4565, ".CCCCCCRCCC"}, {T::ARGB4555, ".CCCCCCCRCC"}, {T::ARGB8888, ".CCCCCCCCRC"},
    {T::ABGR8888, ".CCCCCCCCCR"},
};

}  // namespace

// A source with no row, or a '.' in the destination's column, returns 0.
char CopyStep(T src, T dst) {
    for (const GridRow& row : kCopyGrid) {
        if (row.src != src) continue;
        for (int i = 0; i < 11; ++i) {
            if (kColumns[i] == dst) return row.steps[i] == '.' ? 0 : row.steps[i];
        }
    }
    return 0;
}

bool KeyedCopySupported(T src, T dst) {
    static const std::pair<T, T> kPairs[] = {
        {T::RGB565, T::RGB565}, {T::RGB555, T::RGB555}, {T::RGB565, T::ARGB4565}, {T::RGB555, T::ARGB4555},
        {T::RGB888, T::RGB888}, {T::BGR888, T::BGR888}, {T::XRGB8888, T::XRGB8888}, {T::XBGR8888, T::XBGR8888},
        {T::ARGB4565, T::ARGB4565}, {T::ARGB4555, T::ARGB4555}, {T::ARGB8888, T::ARGB8888},
        {T::ABGR8888, T::ABGR8888}, {T::ARGB4565, T::RGB565}, {T::ARGB4555, T::RGB555},
        {T::ARGB8888, T::RGB888}, {T::ABGR8888, T::BGR888}, {T::ARGB8888, T::XRGB8888},
        {T::ABGR8888, T::XBGR8888}, {T::RGB888, T::ARGB8888}, {T::BGR888, T::ARGB8888},
        {T::XRGB8888, T::ARGB8888}, {T::XBGR8888, T::ARGB8888}, {T::RGB888, T::ABGR8888},
        {T::BGR888, T::ABGR8888}, {T::XRGB8888, T::ABGR8888}, {T::XBGR8888, T::ABGR8888},
    };
    return std::find(std::begin(kPairs), std::end(kPairs), std::make_pair(src, dst)) != std::end(kPairs);
}

// Converts a 0xAARRGGBB key into the source's stored layout, dropping low bits as Write does. For
// example, RGB565 with r 0xFF, g 0x80, b 0x10 gives 0xF800 | 0x400 | 0x02 = 0xFC02. An 8888 source
// puts 255 in byte 3 when the destination has alpha, and otherwise puts the key's own alpha there.
std::uint32_t PackKey(T src, T dst, std::uint32_t k) {
    const std::uint32_t a = k >> 24, r = (k >> 16) & 0xFF, g = (k >> 8) & 0xFF, b = k & 0xFF;
    const bool dstAlpha = dst == T::ARGB4565 || dst == T::ARGB4555 || dst == T::ARGB8888 || dst == T::ABGR8888;
    switch (src) {
    case T::RGB565: return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3);
    case T::RGB555: return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3);
    case T::RGB888: case T::XRGB8888: return b | (g << 8) | (r << 16);
    case T::BGR888: case T::XBGR8888: return r | (g << 8) | (b << 16);
    case T::ARGB4565: return ((r & 0xF8) << 8) | ((g & 0xFC) << 3) | (b >> 3) | ((a >> 4) << 16);
    case T::ARGB4555: return ((r & 0xF8) << 7) | ((g & 0xF8) << 2) | (b >> 3) | ((a >> 4) << 16);
    case T::ARGB8888: return b | (g << 8) | (r << 16) | ((dstAlpha ? 255 : a) << 24);
    case T::ABGR8888: return r | (g << 8) | (b << 16) | ((dstAlpha ? 255 : a) << 24);
    default: return 0;
    }
}

// Compares the stored bytes with the packed key: two bytes for word and level formats (so the
// level is ignored), four for the X formats, and three for the rest, so an 8888 source's alpha
// byte takes no part.
bool IsKeyPixel(T src, const std::uint8_t* p, std::uint32_t key) {
    switch (src) {
    case T::RGB565: case T::RGB555: case T::ARGB4565: case T::ARGB4555: return Load(p, 2) == (key & 0xFFFF);
    case T::XRGB8888: case T::XBGR8888: return Load(p, 4) == key;
    default: return Load(p, 3) == (key & 0xFFFFFF);
    }
}

void CopyPixel(T src, T dst, const std::uint8_t* s, std::uint8_t* d, const std::uint8_t* palette) {
    switch (CopyStep(src, dst)) {
    // The palette table is indexed by the 15 colour bits of the word, with bit 15 dropped.
    case 'P': d[0] = palette[Load(s, 2) & 0x7FFF]; break;
    case 'R':
        if (src == dst) {
            // Level formats copy only their three used bytes, so byte 3 of the destination keeps
            // its old value.
            std::memcpy(d, s, static_cast<std::size_t>(src == T::ARGB4565 || src == T::ARGB4555 ? 3 : Bpp(src)));
        } else {  // a 16-bit word onto its 4-bit alpha form
            d[0] = s[0]; d[1] = s[1]; d[2] = 15;
        }
        break;
    default: Write(dst, Read(src, s), d); break;  // the keyed pairs beyond kind 0 convert too
    }
}

// A supported pair gives 0. An unsupported pair still gives 0 when source and destination are the
// same type, or for kind 0 when the source's code lies outside 3..8 and 10..13. Every other case
// gives 2.
int ExpectedCopyResult(int kind, T src, T dst) {
    const bool supported = kind == 0 ? CopyStep(src, dst) != 0 : KeyedCopySupported(src, dst);
    if (supported) return 0;
    const int code = static_cast<int>(src);
    const bool srcIsFormat = (code >= 3 && code <= 8) || (code >= 10 && code <= 13);
    if (src == dst || (kind == 0 && !srcIsFormat)) return 0;
    return 2;
}

std::vector<MappedPixel> MapPlacement(int dstWidth, int dstHeight, int srcWidth, int srcHeight,
                                      const BltPlacement& p) {
    std::vector<MappedPixel> out;
    // The source rectangle is clamped to the source. If it is empty after clamping, no pixel is
    // mapped.
    std::int64_t sl = 0, st = 0, sr = srcWidth, sb = srcHeight;
    if (p.SrcRect) {
        sl = std::max<std::int64_t>(p.SrcRect->left, 0);
        st = std::max<std::int64_t>(p.SrcRect->top, 0);
        sr = std::min<std::int64_t>(p.SrcRect->right, srcWidth);
        sb = std::min<std::int64_t>(p.SrcRect->bottom, srcHeight);
        if (sl >= sr || st >= sb) return out;
    }
    const std::int64_t sw = sr - sl, sh = sb - st;
    std::int64_t x = p.DstPoint ? p.DstPoint->x : 0, y = p.DstPoint ? p.DstPoint->y : 0;
    // Without a DstSize the destination takes the clamped source size, which gives a 1:1 copy.
    const std::int64_t w = p.DstSize ? p.DstSize->cx : sw, h = p.DstSize ? p.DstSize->cy : sh;
    const int bp = p.BasePoint >= 1 && p.BasePoint <= 8 ? p.BasePoint : 0;
    // BasePoint picks the anchor on a 3-by-3 grid. For example, 4 is column 1, row 1 (the centre)
    // and 8 is right and bottom. Values outside 1..8 act as 0, the top-left. With bp 4 and w 5, x
    // moves left by floor(5 / 2) = 2.
    const int column = bp % 3, row = bp / 3;  // 0 left/top, 1 centre, 2 right/bottom
    x -= column == 1 ? FloorDiv(w, 2) : column == 2 ? w : 0;
    y -= row == 1 ? FloorDiv(h, 2) : row == 2 ? h : 0;
    // The clip rectangle is cut to the destination. An empty clip needs no test, because the loops
    // then run zero times.
    std::int64_t cl = 0, ct = 0, cr = dstWidth, cb = dstHeight;
    if (p.ClipRect) {
        cl = std::max<std::int64_t>(p.ClipRect->left, 0);
        ct = std::max<std::int64_t>(p.ClipRect->top, 0);
        cr = std::min<std::int64_t>(p.ClipRect->right, dstWidth);
        cb = std::min<std::int64_t>(p.ClipRect->bottom, dstHeight);
    }
    if (sw <= 0 || sh <= 0 || w <= 0 || h <= 0) return out;
    // Column i of the destination rectangle shows source column
    // floor((i * S + max(S mod D - 1, 0)) / D).
    const auto source = [](std::int64_t i, std::int64_t s, std::int64_t d) {
        // For S = 3 onto D = 5 the offset is 2, so columns 0..4 show source columns 0, 1, 1, 2, 2.
        // For S = 5 onto D = 2 the offset is 0, so the two columns show 0 and 2.
        return s == d ? i : (i * s + std::max<std::int64_t>(s % d - 1, 0)) / d;
    };
    for (std::int64_t dy = std::max(y, ct); dy < std::min(y + h, cb); ++dy) {
        for (std::int64_t dx = std::max(x, cl); dx < std::min(x + w, cr); ++dx) {
            // The source index comes from dx - x, counted from the unclipped placed rectangle, so
            // clipping removes pixels without moving the source columns of those that remain.
            out.push_back({static_cast<int>(dx), static_cast<int>(dy), static_cast<int>(sl + source(dx - x, sw, w)),
                           static_cast<int>(st + source(dy - y, sh, h))});
        }
    }
    return out;
}

void Blit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement, std::uint32_t colorKey,
          const std::uint8_t* palette) {
    // The key is packed once for the whole blit; kind 0 never reads it.
    const std::uint32_t key = PackKey(src.type, dst.type, colorKey);
    for (const MappedPixel& m : MapPlacement(dst.width, dst.height, src.width, src.height, placement)) {
        const std::uint8_t* s = src.pixels + m.srcY * src.pitch + m.srcX * Bpp(src.type);
        std::uint8_t* d = dst.pixels + m.dstY * dst.pitch + m.dstX * Bpp(dst.type);
        if (kind == 1 && IsKeyPixel(src.type, s, key)) continue;
        CopyPixel(src.type, dst.type, s, d, palette);
    }
}

}  // namespace tobikumoGameSDK3rd::reference
