/*
 * Computes what the polygon blit writes: a destination polygon filled row by row, each pixel
 * taking the source pixel at the matching spot of a source polygon with the same vertices. Morph
 * finds the top and bottom vertices and builds the left and right edge chains between them with
 * Chain. For each clipped row it asks EndOnRow for both ends' destination x and source position in
 * 18-bit fixed point. It then steps the source position linearly across the row and passes each
 * pixel to MorphPixel, which skips keyed pixels for kind 1, blends through BlendPixel for kind 10
 * and otherwise uses the copy model.
 */
#include "reference_morph.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tobikumoGameSDK3rd::reference {

namespace {

using T = SurfaceType;

// Positions carry 18 fraction bits. Each start value adds kHalf, half a pixel, on top of the whole
// coordinate.
constexpr std::int64_t kOne = 1 << 18;
constexpr std::int64_t kHalf = kOne / 2;

bool IsWordLevel(T t) { return t == T::ARGB4565 || t == T::ARGB4555; }
bool Is555(T t) { return t == T::RGB555 || t == T::ARGB4555; }
bool IsWord(T t) { return t == T::RGB565 || t == T::RGB555 || IsWordLevel(t); }
bool RedFirst(T t) { return t == T::BGR888 || t == T::XBGR8888 || t == T::ABGR8888; }

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// A colour word's channels widened by shifting, the low bits zero.
Rgb Widen(int w, bool is555) {
    if (is555) return {((w >> 10) & 31) << 3, ((w >> 5) & 31) << 3, (w & 31) << 3};
    return {((w >> 11) & 31) << 3, ((w >> 5) & 63) << 2, (w & 31) << 3};
}
// Narrow undoes Widen for every colour word; for blended channels it drops the low bits.
int Narrow(const Rgb& c, bool is555) {
    if (is555) return (c.r >> 3) << 10 | (c.g >> 3) << 5 | c.b >> 3;
    return (c.r >> 3) << 11 | (c.g >> 2) << 5 | c.b >> 3;
}
Rgb Bytes(T t, const std::uint8_t* p) {
    return RedFirst(t) ? Rgb{p[0], p[1], p[2]} : Rgb{p[2], p[1], p[0]};
}
void PutBytes(T t, const Rgb& c, std::uint8_t* p) {
    p[RedFirst(t) ? 0 : 2] = static_cast<std::uint8_t>(c.r);
    p[1] = static_cast<std::uint8_t>(c.g);
    p[RedFirst(t) ? 2 : 0] = static_cast<std::uint8_t>(c.b);
}

// The source's weight: its alpha byte, its 4-bit level times 16, or 255.
int Weight(T t, const std::uint8_t* s) {
    if (IsWordLevel(t)) return (s[2] & 15) * 16;
    if (t == T::ARGB8888 || t == T::ABGR8888) return s[3];
    return 255;
}

// Each term is truncated on its own. For example, a 128, s 100, d 200 gives 12800 / 255 = 50 plus
// 25400 / 255 = 99, so 149.
int Over(int a, int s, int d) { return a * s / 255 + d * (255 - a) / 255; }

// Each field of a colour word scaled by n / 15, rounded down.
int FadeWord(int w, int n, bool is555) {
    if (is555) return (((w >> 10) & 31) * n / 15) << 10 | (((w >> 5) & 31) * n / 15) << 5 | (w & 31) * n / 15;
    return (((w >> 11) & 31) * n / 15) << 11 | (((w >> 5) & 63) * n / 15) << 5 | (w & 31) * n / 15;
}

void BlendPixel(T src, T dst, const std::uint8_t* s, std::uint8_t* d) {
    const int a = Weight(src, s);
    if (IsWord(dst)) {
        const bool is555 = Is555(dst);
        const int sw = s[0] | s[1] << 8;
        const int dw = d[0] | d[1] << 8;
        int out;
        // A level source onto a 2-byte word mixes the fields in 16 steps. Each field's two floored
        // terms add up to at most the field's maximum, so the sum never carries into the next
        // field.
        if (IsWordLevel(src) && BytesPerPixel(dst) == 2) {
            const int level = s[2] & 15;
            out = FadeWord(dw, 15 - level, is555) + FadeWord(sw, level, is555);
        } else {
            // Other word pairs blend the widened channels and narrow the result. Only bytes 0 and
            // 1 are written, so a level destination keeps its level byte.
            const Rgb sc = Widen(sw, is555), dc = Widen(dw, is555);
            out = Narrow({Over(a, sc.r, dc.r), Over(a, sc.g, dc.g), Over(a, sc.b, dc.b)}, is555);
        }
        d[0] = static_cast<std::uint8_t>(out);
        d[1] = static_cast<std::uint8_t>(out >> 8);
        return;
    }
    const Rgb sc = Bytes(src, s), dc = Bytes(dst, d);
    // When the colours are equal the destination is left as it is, byte 3 included.
    if (sc == dc) return;
    PutBytes(dst, {Over(a, sc.r, dc.r), Over(a, sc.g, dc.g), Over(a, sc.b, dc.b)}, d);
    if (dst == T::XRGB8888 || dst == T::XBGR8888) d[3] = 0;
    if (dst == T::ARGB8888 || dst == T::ABGR8888) d[3] = 255;
}

struct Edge {
    POINT d0, d1, s0, s1;
};

// The side from the top vertex to the bottom vertex in direction `step`,
// zero-height edges left out; empty when an edge runs upwards.
std::vector<Edge> Chain(const MorphPolygon& p, int top, int bottom, int step) {
    const int n = p.PointCount;
    std::vector<Edge> edges;
    for (int i = top; i != bottom;) {
        // Wraps the index in either direction. For example, i 0, step -1 and n 4 give ((-1 % 4) +
        // 4) % 4 = 3.
        const int j = ((i + step) % n + n) % n;
        const POINT a = p.DstPoints[i], b = p.DstPoints[j];
        // A single upward edge makes the whole side unusable, and Morph then draws nothing.
        if (b.y < a.y) return {};
        if (b.y > a.y) edges.push_back({a, b, p.SrcPoints[i], p.SrcPoints[j]});
        i = j;
    }
    return edges;
}

// Position and source position of one side on row y, from the edge that
// holds the row (the last edge for the bottom row).
struct End {
    std::int64_t x, u, v;
};
// A row found on no edge, which is the bottom row, uses the last edge and runs one step past its
// final interior row.
End EndOnRow(const std::vector<Edge>& chain, int y, std::int64_t bias) {
    const Edge* e = &chain.back();
    for (const Edge& candidate : chain) {
        if (candidate.d0.y <= y && y < candidate.d1.y) {
            e = &candidate;
            break;
        }
    }
    const std::int64_t h = e->d1.y - e->d0.y;
    const std::int64_t j = y - e->d0.y;
    // Each coordinate is the start plus j times a per-row step that is truncated once. An x edge
    // from 0 to 1 over 3 rows steps 262144 / 3 = 87381, so row 3 reaches 131072 + 262143 and Whole
    // gives 1. The source steps divide by h + bias.
    return {std::int64_t{e->d0.x} * kOne + kHalf + j * ((std::int64_t{e->d1.x} - e->d0.x) * kOne / h),
            std::int64_t{e->s0.x} * kOne + kHalf + j * ((std::int64_t{e->s1.x} - e->s0.x) * kOne / (h + bias)),
            std::int64_t{e->s0.y} * kOne + kHalf + j * ((std::int64_t{e->s1.y} - e->s0.y) * kOne / (h + bias))};
}

// Drops the fraction. For negative values the arithmetic shift rounds down.
std::int64_t Whole(std::int64_t fixed) { return fixed >> 18; }

}  // namespace

bool MorphSupported(T src, T dst) {
    static const std::pair<T, T> kCross[] = {
        {T::ARGB4565, T::RGB565}, {T::ARGB4555, T::RGB555}, {T::ARGB8888, T::RGB888}, {T::ARGB8888, T::XRGB8888},
        {T::ABGR8888, T::BGR888}, {T::ABGR8888, T::XBGR8888}, {T::RGB565, T::ARGB4565}, {T::RGB555, T::ARGB4555},
        {T::RGB888, T::ARGB8888}, {T::RGB888, T::ABGR8888}, {T::BGR888, T::ARGB8888}, {T::BGR888, T::ABGR8888},
        {T::XRGB8888, T::ARGB8888}, {T::XRGB8888, T::ABGR8888}, {T::XBGR8888, T::ARGB8888},
        {T::XBGR8888, T::ABGR8888}};
    // Any format of two or more bytes per pixel onto itself is supported; otherwise the pair must
    // be one of the 16 listed.
    if (src == dst) return BytesPerPixel(src) >= 2;
    return std::find(std::begin(kCross), std::end(kCross), std::make_pair(src, dst)) != std::end(kCross);
}

void MorphPixel(int kind, T src, T dst, const std::uint8_t* s, std::uint8_t* d, std::uint32_t packedKey) {
    if (kind == 1 && IsKeyPixel(src, s, packedKey)) return;
    if (kind == 10) {
        BlendPixel(src, dst, s, d);
    } else {
        // No palette is passed. No supported pair has PAL8 on either side, so the palette step is
        // never chosen.
        CopyPixel(src, dst, s, d, nullptr);
    }
}

bool Morph(int kind, const Surface& src, const Surface& dst, const MorphPolygon& p, std::uint32_t colorKey) {
    const int n = p.PointCount;
    // Every refusal returns true, meaning nothing is drawn; false is kept for an out-of-range
    // sample.
    if (n < 2 || p.DstPoints == nullptr || p.SrcPoints == nullptr) return true;
    for (int i = 0; i < n; ++i) {
        const POINT s = p.SrcPoints[i];
        if (s.x < 0 || s.y < 0 || s.x >= src.width || s.y >= src.height) return true;
    }
    RECT c = p.ClipRect ? *p.ClipRect : RECT{0, 0, dst.width, dst.height};
    c = {std::max<std::int32_t>(c.left, 0), std::max<std::int32_t>(c.top, 0),
         std::min<std::int32_t>(c.right, dst.width), std::min<std::int32_t>(c.bottom, dst.height)};
    if (c.left >= c.right || c.top >= c.bottom) return true;

    // The top vertex has the smallest y, taking the leftmost on a tie; the bottom vertex has the
    // largest y, taking the rightmost on a tie.
    int top = 0, bottom = 0;
    for (int i = 0; i < n; ++i) {
        const POINT q = p.DstPoints[i];
        const POINT t = p.DstPoints[top], b = p.DstPoints[bottom];
        if (q.y < t.y || (q.y == t.y && q.x < t.x)) top = i;
        if (q.y > b.y || (q.y == b.y && q.x > b.x)) bottom = i;
    }
    const POINT t = p.DstPoints[top];
    if (t.y == p.DstPoints[bottom].y) return true;
    const POINT next = p.DstPoints[(top + 1) % n], prev = p.DstPoints[(top + n - 1) % n];
    // This is the cross product of the top vertex's two neighbours, with y pointing down. For top
    // (0,0), next (1,1) and prev (-1,1), turn = 1 * -1 - 1 * 1 = -2, so stepping forward walks the
    // right side.
    const std::int64_t turn = (std::int64_t{next.y} - t.y) * (std::int64_t{prev.x} - t.x) -
                              (std::int64_t{prev.y} - t.y) * (std::int64_t{next.x} - t.x);
    const int rightStep = turn <= 0 ? 1 : -1;
    const std::vector<Edge> left = Chain(p, top, bottom, -rightStep);
    const std::vector<Edge> right = Chain(p, top, bottom, rightStep);
    if (left.empty() || right.empty()) return true;

    // StepBias adds 1 to every source-step divisor, for both the edges and the spans.
    const std::int64_t bias = p.StepBias != 0 ? 1 : 0;
    const std::uint32_t key = kind == 1 ? PackKey(src.type, dst.type, colorKey) : 0;
    const int srcBpp = BytesPerPixel(src.type), dstBpp = BytesPerPixel(dst.type);
    const int firstRow = std::max<int>(t.y, c.top);
    // The bottom vertex's row is drawn too, unless the clip ends above it.
    const int lastRow = std::min<int>(p.DstPoints[bottom].y, c.bottom - 1);
    for (int y = firstRow; y <= lastRow; ++y) {
        const End l = EndOnRow(left, y, bias), r = EndOnRow(right, y, bias);
        const std::int64_t xl = Whole(l.x), xr = Whole(r.x);
        if (xr < xl) continue;
        // The clip bounds are pixel centres: c.left 5 gives 5.5, and c.right 10 gives 9.5, the
        // centre of the last column.
        const std::int64_t clipLeft = std::int64_t{c.left} * kOne + kHalf;
        const std::int64_t clipRight = std::int64_t{c.right} * kOne - kHalf;
        if (l.x > clipRight || r.x < clipLeft) continue;
        std::int64_t sU = 0, sV = 0;
        if (xr != xl) {
            // A span one pixel wide keeps both steps at 0.
            sU = (Whole(r.u) - Whole(l.u)) * kOne / (xr - xl + bias);
            sV = (Whole(r.v) - Whole(l.v)) * kOne / (xr - xl + bias);
        }
        std::int64_t first = xl, aU = kHalf, aV = kHalf;
        // When the left end lies before the clip, k whole pixels are skipped and the accumulators
        // start at k steps without the half pixel. For example, l.x at 2.5 with c.left 5 gives k =
        // 3, so aU = 3 * sU.
        if (l.x < clipLeft) {
            const std::int64_t k = Whole(clipLeft - l.x);
            first = c.left;
            aU = k * sU;
            aV = k * sV;
        }
        const std::int64_t last = r.x > clipRight ? c.right - 1 : xr;
        for (std::int64_t x = first; x <= last; ++x) {
            const std::int64_t i = x - first;
            const std::int64_t u = Whole(l.u) + Whole(aU + i * sU);
            const std::int64_t v = Whole(l.v) + Whole(aV + i * sV);
            // Stops at once; the pixels already written stay written.
            if (u < 0 || v < 0 || u >= src.width || v >= src.height) return false;
            MorphPixel(kind, src.type, dst.type, src.pixels + v * src.pitch + u * srcBpp,
                       dst.pixels + std::int64_t{y} * dst.pitch + x * dstBpp, key);
        }
    }
    return true;
}

}  // namespace tobikumoGameSDK3rd::reference
