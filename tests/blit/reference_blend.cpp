/*
 * Reference model for the blend blits: kind 10 blends by the source's own alpha or level, kinds 14
 * and 15 blend at one rate, and kinds 16 and 17 add two weighted copies. BlendBlit calls Place to
 * clip the placement, then uses Sample to map each visible destination pixel to a source pixel,
 * skips colour-key pixels for kinds 15 and 17, and passes the two pixel pointers to BlendPixel,
 * which dispatches by kind. Support comes from two fixed pair tables, and ExpectedBlendResult
 * derives a result code from them. The `vector` flag switches kind 14 on XRGB8888 to XRGB8888 to a
 * divide-by-256 mix and a sample-before-step walk.
 */
#include "reference_blend.h"

#include <algorithm>
#include <utility>

namespace tobikumoGameSDK3rd::reference {

namespace {

using T = SurfaceType;

bool Is16(T t) { return t == T::RGB565 || t == T::RGB555; }
bool IsLevel(T t) { return t == T::ARGB4565 || t == T::ARGB4555; }
bool IsAlpha8(T t) { return t == T::ARGB8888 || t == T::ABGR8888; }
bool IsX(T t) { return t == T::XRGB8888 || t == T::XBGR8888; }
bool Is555(T t) { return t == T::RGB555 || t == T::ARGB4555; }
bool RedFirst(T t) { return t == T::BGR888 || t == T::XBGR8888 || t == T::ABGR8888; }
// Both level formats are four bytes wide: the word, the level byte and byte 3.
int Size(T t) { return Is16(t) ? 2 : (t == T::RGB888 || t == T::BGR888) ? 3 : 4; }

int Floor255(int x) { return x / 255; }
// Rounds toward negative infinity: FloorDiv(-3, 2) is -2, where C++ gives -1. Base-point offsets
// and the sampling error can be negative, so this matters.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// A 16-bit colour word as its fields (red, green, blue at their own widths).
struct Fields {
    int r, g, b;
};
Fields Split(int word, bool is555) {
    return is555 ? Fields{(word >> 10) & 31, (word >> 5) & 31, word & 31}
                 : Fields{(word >> 11) & 31, (word >> 5) & 63, word & 31};
}
int Join(Fields f, bool is555) { return is555 ? (f.r << 10) | (f.g << 5) | f.b : (f.r << 11) | (f.g << 5) | f.b; }
// Each field scaled by n / 15, rounded down.
int Fade(int word, int n, bool is555) {
    const Fields f = Split(word, is555);
    return Join({f.r * n / 15, f.g * n / 15, f.b * n / 15}, is555);
}

int Word(const std::uint8_t* p) { return p[0] | (p[1] << 8); }
void PutWord(std::uint8_t* p, int w) {
    p[0] = static_cast<std::uint8_t>(w);
    p[1] = static_cast<std::uint8_t>(w >> 8);
}
// Only the low nibble of byte 2 is the level; the high nibble is ignored.
int LevelOf(const std::uint8_t* p) { return p[2] & 0x0F; }

// Colour channels at 8 bits (16-bit fields at the top of the byte).
struct Rgb {
    int r, g, b;
};
// Fields are shifted to the top of the byte with zero low bits: red 31 becomes 248 and green 63
// becomes 252.
Rgb Colour(T t, const std::uint8_t* p) {
    if (Size(t) == 2 || IsLevel(t)) {
        const Fields f = Split(Word(p), Is555(t));
        return {f.r << 3, Is555(t) ? f.g << 3 : f.g << 2, f.b << 3};
    }
    return RedFirst(t) ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
}
// Writes the colour; what it does beyond the colour depends on the format.
void PutColour(T t, std::uint8_t* p, Rgb c) {
    if (Size(t) == 2 || IsLevel(t)) {
        const bool is555 = Is555(t);
        PutWord(p, Join({c.r >> 3, is555 ? c.g >> 3 : c.g >> 2, c.b >> 3}, is555));
        return;  // a level and byte 3 stay
    }
    if (RedFirst(t)) {
        p[0] = static_cast<std::uint8_t>(c.r), p[1] = static_cast<std::uint8_t>(c.g), p[2] = static_cast<std::uint8_t>(c.b);
    } else {
        p[0] = static_cast<std::uint8_t>(c.b), p[1] = static_cast<std::uint8_t>(c.g), p[2] = static_cast<std::uint8_t>(c.r);
    }
    if (IsX(t)) p[3] = 0;
    if (IsAlpha8(t)) p[3] = 255;
}
bool SameRgb(Rgb a, Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The weight of a side at `rate`: its 8-bit alpha, its level * 16, or none.
int Weight(T t, const std::uint8_t* p, int rate) {
    if (IsAlpha8(t)) return Floor255(p[3] * rate);
    if (IsLevel(t)) return Floor255(LevelOf(p) * 16 * rate);
    return rate;
}

void BlendAlpha(T src, T dst, const std::uint8_t* s, std::uint8_t* d) {
    // The two levels add up to 15, so each floored field sum stays within its width and no carry
    // crosses into the next field.
    if (IsLevel(src) && Is16(dst)) {
        const int a = LevelOf(s);
        PutWord(d, Fade(Word(d), 15 - a, Is555(dst)) + Fade(Word(s), a, Is555(dst)));
    } else if (IsLevel(src)) {
        const int as = LevelOf(s) * 16, ad = LevelOf(d) * 16;
        const int t = Floor255(ad * (240 - as));
        const int sum = as + t;
        d[2] = static_cast<std::uint8_t>(sum / 16);
        // When both sides are transparent, only the level is cleared. The colour stays, and this
        // also avoids dividing by zero.
        if (sum == 0) return;
        PutWord(d, Fade(Word(s), 15 * as / sum, Is555(dst)) + Fade(Word(d), 15 * t / sum, Is555(dst)));
    } else if (IsAlpha8(dst)) {
        const int as = s[3], ad = d[3];
        const int t = Floor255(ad * (255 - as));
        const int sum = as + t;
        d[3] = static_cast<std::uint8_t>(sum);
        if (sum == 0) return;
        const int ws = 255 * as / sum, wd = 255 * t / sum;
        for (int i = 0; i < 3; ++i) d[i] = static_cast<std::uint8_t>(Floor255(ws * s[i]) + Floor255(wd * d[i]));
    } else {
        if (s[0] == d[0] && s[1] == d[1] && s[2] == d[2]) return;
        const int a = s[3];
        for (int i = 0; i < 3; ++i) d[i] = static_cast<std::uint8_t>(Floor255(a * s[i]) + Floor255((255 - a) * d[i]));
        if (IsX(dst)) d[3] = 0;
    }
}

void BlendRate(T src, T dst, const std::uint8_t* s, std::uint8_t* d, int rate) {
    if (Is16(dst)) {
        const bool is555 = Is555(dst);
        int g;
        if (IsLevel(src)) {
            // At rate 255, level 8 gives 128 >> 4 = 8. The equal-word skip applies only when the
            // source has no level.
            g = Floor255(rate * LevelOf(s) * 16) >> 4;
        } else {
            if (Word(s) == Word(d)) return;
            g = rate >> 4;
        }
        PutWord(d, Fade(Word(d), 15 - g, is555) + Fade(Word(s), g, is555));
        return;
    }
    // Level destinations take this 8-bit path; PutColour rewrites their word and keeps the level
    // byte.
    const Rgb sc = Colour(src, s), dc = Colour(dst, d);
    if (!IsLevel(src) && !IsLevel(dst) && SameRgb(sc, dc)) return;
    const int w = Weight(src, s, rate);
    // Example: w = 128 mixing 248 over 0 gives 128 * 248 / 255 = 124.
    const auto mix = [w](int a, int b) { return Floor255(w * a) + Floor255((255 - w) * b); };
    PutColour(dst, d, {mix(sc.r, dc.r), mix(sc.g, dc.g), mix(sc.b, dc.b)});
}

void BlendTwoRates(T src, T dst, const std::uint8_t* s, std::uint8_t* d, int srcRate, int dstRate) {
    if (Is16(dst)) {
        const bool is555 = Is555(dst);
        int ls = srcRate >> 4, ld = dstRate >> 4;
        if (IsLevel(src)) {
            ls = Floor255(srcRate * LevelOf(s) * 16) >> 4;
            // Here the destination weight is fixed at level 15 (240) scaled by dstRate, so dstRate
            // 255 gives 15.
            ld = Floor255(dstRate * 240) >> 4;
        }
        // One 16-bit sum: an overflowing field carries into the next one up.
        PutWord(d, (Fade(Word(d), ld, is555) + Fade(Word(s), ls, is555)) & 0xFFFF);
        return;
    }
    const Rgb sc = Colour(src, s), dc = Colour(dst, d);
    const int ws = Weight(src, s, srcRate), wd = Weight(dst, d, dstRate);
    // Sums past 255 wrap instead of clamping: ws = wd = 255 with both channels at 200 gives 400 &
    // 0xFF = 144.
    const auto mix = [ws, wd](int a, int b) { return (Floor255(ws * a) + Floor255(wd * b)) & 0xFF; };
    PutColour(dst, d, {mix(sc.r, dc.r), mix(sc.g, dc.g), mix(sc.b, dc.b)});
}

// The source index a walk shows at destination index j of the visible run
// on one axis. `cut` destination pixels were clipped at the start of an
// extent `dstExtent` stretched from `srcExtent` source pixels; the vector
// routine samples before it steps, the table walk after.
std::int64_t Sample(std::int64_t j, std::int64_t cut, std::int64_t srcExtent, std::int64_t dstExtent,
                    bool sampleFirst) {
    // Example with S = 2 and D = 5 and no cut: the table walk gives 0, 0, 1, 1, 1, and the
    // sample-first walk gives 0, 0, 0, 1, 1. When S equals D, both walks give cut + j.
    const std::int64_t step = srcExtent / dstExtent, rem = srcExtent % dstExtent;
    if (!sampleFirst) {
        // Destination index k shows floor((k * S + max(S mod D - 1, 0)) / D).
        const std::int64_t k = j + cut;
        return (k * srcExtent + std::max<std::int64_t>(rem - 1, 0)) / dstExtent;
    }
    // The clip leaves the walk at source offset q with error e; from there
    // the pixel is shown first and the carries of the steps come after it.
    std::int64_t q = 0, e = -dstExtent;
    if (cut > 0) {
        e += cut * srcExtent;
        if (e >= 0) {
            q = e / dstExtent + 1;
            e -= q * dstExtent;
        }
    }
    e -= 1;
    return q + j * step + std::max<std::int64_t>(0, FloorDiv(e + j * rem, dstExtent) + 1);
}

struct Axis {
    // dstPos is the placed start before clipping, which may lie off the surface. [visLo, visHi) is
    // the clipped visible run, and visLo - dstPos is the cut that Sample receives.
    std::int64_t srcLo, srcExtent, dstPos, dstExtent, visLo, visHi;
};

// The placement worked out per axis; false when nothing is visible.
bool Place(const Surface& src, const Surface& dst, const BltPlacement& p, Axis& ax, Axis& ay) {
    // The source rectangle is clamped to the surface; an empty result draws nothing.
    std::int64_t sl = 0, st = 0, sr = src.width, sb = src.height;
    if (p.SrcRect) {
        sl = std::max<std::int64_t>(p.SrcRect->left, 0);
        st = std::max<std::int64_t>(p.SrcRect->top, 0);
        sr = std::min<std::int64_t>(p.SrcRect->right, src.width);
        sb = std::min<std::int64_t>(p.SrcRect->bottom, src.height);
    }
    if (sl >= sr || st >= sb) return false;
    // DstSize stretches the source; without it, the destination size equals the source size.
    const std::int64_t w = p.DstSize ? p.DstSize->cx : sr - sl, h = p.DstSize ? p.DstSize->cy : sb - st;
    if (w <= 0 || h <= 0) return false;
    std::int64_t x = p.DstPoint ? p.DstPoint->x : 0, y = p.DstPoint ? p.DstPoint->y : 0;
    // BasePoint % 3 picks left, centre or right and BasePoint / 3 picks top, middle or bottom.
    // Values outside 1 to 8 anchor at the top left. Example: BasePoint 4 with w = 5 moves x left
    // by 2.
    const int bp = p.BasePoint >= 1 && p.BasePoint <= 8 ? p.BasePoint : 0;
    x -= bp % 3 == 1 ? FloorDiv(w, 2) : bp % 3 == 2 ? w : 0;
    y -= bp / 3 == 1 ? FloorDiv(h, 2) : bp / 3 == 2 ? h : 0;
    std::int64_t cl = 0, ct = 0, cr = dst.width, cb = dst.height;
    if (p.ClipRect) {
        cl = std::max<std::int64_t>(p.ClipRect->left, 0);
        ct = std::max<std::int64_t>(p.ClipRect->top, 0);
        cr = std::min<std::int64_t>(p.ClipRect->right, dst.width);
        cb = std::min<std::int64_t>(p.ClipRect->bottom, dst.height);
    }
    ax = {sl, sr - sl, x, w, std::max(x, cl), std::min(x + w, cr)};
    ay = {st, sb - st, y, h, std::max(y, ct), std::min(y + h, cb)};
    return ax.visLo < ax.visHi && ay.visLo < ay.visHi;
}

// Source and destination pairs accepted by the rate kinds 14 to 17.
const std::pair<T, T> kRatePairs[] = {
    {T::RGB565, T::RGB565},     {T::RGB555, T::RGB555},     {T::ARGB4565, T::RGB565},   {T::ARGB4555, T::RGB555},
    {T::RGB565, T::ARGB4565},   {T::RGB555, T::ARGB4555},   {T::ARGB4565, T::ARGB4565}, {T::ARGB4555, T::ARGB4555},
    {T::RGB888, T::RGB888},     {T::BGR888, T::BGR888},     {T::XRGB8888, T::XRGB8888}, {T::XBGR8888, T::XBGR8888},
    {T::ARGB8888, T::RGB888},   {T::ABGR8888, T::BGR888},   {T::ARGB8888, T::XRGB8888}, {T::ABGR8888, T::XBGR8888},
    {T::RGB888, T::ARGB8888},   {T::BGR888, T::ARGB8888},   {T::XRGB8888, T::ARGB8888}, {T::XBGR8888, T::ARGB8888},
    {T::RGB888, T::ABGR8888},   {T::BGR888, T::ABGR8888},   {T::XRGB8888, T::ABGR8888}, {T::XBGR8888, T::ABGR8888},
    {T::ARGB8888, T::ARGB8888}, {T::ABGR8888, T::ABGR8888},
};
// Kind 10 accepts only alpha sources, each blended onto its plain forms or onto itself.
const std::pair<T, T> kAlphaPairs[] = {
    {T::ARGB4565, T::RGB565}, {T::ARGB4565, T::ARGB4565}, {T::ARGB4555, T::RGB555}, {T::ARGB4555, T::ARGB4555},
    {T::ARGB8888, T::RGB888}, {T::ARGB8888, T::XRGB8888}, {T::ARGB8888, T::ARGB8888}, {T::ABGR8888, T::BGR888},
    {T::ABGR8888, T::XBGR8888}, {T::ABGR8888, T::ABGR8888},
};

}  // namespace

bool BlendSupported(int kind, T src, T dst) {
    const auto pair = std::make_pair(src, dst);
    if (kind == 10) return std::find(std::begin(kAlphaPairs), std::end(kAlphaPairs), pair) != std::end(kAlphaPairs);
    if (kind >= 14 && kind <= 17) {
        return std::find(std::begin(kRatePairs), std::end(kRatePairs), pair) != std::end(kRatePairs);
    }
    return false;
}

// Supported pairs give 0. Otherwise, a kind other than 10 with src equal to dst and a source code
// outside both format ranges gives 0; every other case gives 2.
int ExpectedBlendResult(int kind, T src, T dst) {
    if (BlendSupported(kind, src, dst)) return 0;
    const int code = static_cast<int>(src);
    const bool srcIsFormat = (code >= 3 && code <= 8) || (code >= 10 && code <= 13);
    return kind != 10 && src == dst && !srcIsFormat ? 0 : 2;
}

// The divide is by 256, not 255: s = 255 over d = 0 at rate 255 gives 254 instead of 255. Byte 3
// of the result is always 0, and no equal-colour skip applies.
std::uint32_t VectorRatePixel(std::uint32_t s, std::uint32_t d, int rate) {
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const int sc = (s >> (8 * i)) & 0xFF, dc = (d >> (8 * i)) & 0xFF;
        const int weighted = sc * rate + dc * (255 - rate);
        out |= static_cast<std::uint32_t>(weighted / 256) << (8 * i);
    }
    return out;
}

void BlendPixel(int kind, T src, T dst, const std::uint8_t* s, std::uint8_t* d, std::uint32_t param0,
                std::uint32_t param1, bool vector) {
    // Only the low byte of each parameter word is used as a rate.
    const int rate0 = static_cast<int>(param0 & 0xFF), rate1 = static_cast<int>(param1 & 0xFF);
    switch (kind) {
    case 10: BlendAlpha(src, dst, s, d); break;
    case 14:
        if (vector && src == T::XRGB8888 && dst == T::XRGB8888) {
            const std::uint32_t sv = s[0] | (s[1] << 8) | (s[2] << 16) | (static_cast<std::uint32_t>(s[3]) << 24);
            const std::uint32_t dv = d[0] | (d[1] << 8) | (d[2] << 16) | (static_cast<std::uint32_t>(d[3]) << 24);
            const std::uint32_t out = VectorRatePixel(sv, dv, rate0);
            for (int i = 0; i < 4; ++i) d[i] = static_cast<std::uint8_t>(out >> (8 * i));
            break;
        }
        BlendRate(src, dst, s, d, rate0);
        break;
    case 15: BlendRate(src, dst, s, d, rate0); break;
    case 16:
    case 17: BlendTwoRates(src, dst, s, d, rate0, rate1); break;
    // Any other kind leaves the destination untouched.
    default: break;
    }
}

void BlendBlit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement, std::uint32_t colorKey,
               std::uint32_t param0, std::uint32_t param1, bool vector) {
    Axis ax, ay;
    if (!Place(src, dst, placement, ax, ay)) return;
    // sampleFirst is set only when the blit stretches, since for equal extents both walks agree.
    const bool sameSize = ax.srcExtent == ax.dstExtent && ay.srcExtent == ay.dstExtent;
    const bool sampleFirst = !sameSize && vector && kind == 14 && src.type == T::XRGB8888 && dst.type == T::XRGB8888;
    const std::uint32_t key = PackKey(src.type, dst.type, colorKey);
    for (std::int64_t dy = ay.visLo; dy < ay.visHi; ++dy) {
        // The source row depends only on dy, so it is computed once per destination row.
        const std::int64_t sy = ay.srcLo + Sample(dy - ay.visLo, ay.visLo - ay.dstPos, ay.srcExtent, ay.dstExtent,
                                                  sampleFirst);
        for (std::int64_t dx = ax.visLo; dx < ax.visHi; ++dx) {
            const std::int64_t sx = ax.srcLo + Sample(dx - ax.visLo, ax.visLo - ax.dstPos, ax.srcExtent,
                                                      ax.dstExtent, sampleFirst);
            // Pitch is in bytes; pixel offsets use each format's byte size.
            const std::uint8_t* s = src.pixels + sy * src.pitch + sx * Size(src.type);
            std::uint8_t* d = dst.pixels + dy * dst.pitch + dx * Size(dst.type);
            // Key pixels are skipped before anything is written, so the destination keeps its
            // bytes, byte 3 included.
            if ((kind == 15 || kind == 17) && IsKeyPixel(src.type, s, key)) continue;
            BlendPixel(kind, src.type, dst.type, s, d, param0, param1, vector);
        }
    }
}

}  // namespace tobikumoGameSDK3rd::reference
