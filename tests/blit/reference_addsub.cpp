// The saturating blits of the reference model, pixel by pixel from the
// family tables: which pairs exist, how each pair weights its source, and
// how the weighted colour meets the destination channel by channel.
#include "reference_addsub.h"

#include <algorithm>

namespace tobikumoGameSDK3rd::reference {

namespace {

using T = SurfaceType;

struct Field {
    int shift, bits;
    int max() const { return (1 << bits) - 1; }
};
struct Layout {
    int size;
    Field red, green, blue;
    bool level, alphaByte;  // a 4-bit level in byte 2, or an alpha byte 3
};

Layout LayoutOf(T t) {
    const Field r565{11, 5}, g565{5, 6}, r555{10, 5}, g555{5, 5}, b5{0, 5};
    const Field hi{16, 8}, mid{8, 8}, lo{0, 8};
    switch (t) {
    case T::RGB565: return {2, r565, g565, b5, false, false};
    case T::RGB555: return {2, r555, g555, b5, false, false};
    case T::RGB888: return {3, hi, mid, lo, false, false};
    case T::BGR888: return {3, lo, mid, hi, false, false};
    case T::XRGB8888: return {4, hi, mid, lo, false, false};
    case T::XBGR8888: return {4, lo, mid, hi, false, false};
    case T::ARGB4565: return {4, r565, g565, b5, true, false};
    case T::ARGB4555: return {4, r555, g555, b5, true, false};
    case T::ARGB8888: return {4, hi, mid, lo, false, true};
    default: return {4, lo, mid, hi, false, true};  // ABGR8888
    }
}

bool HasAlpha(T t) { return t == T::ARGB4565 || t == T::ARGB4555 || t == T::ARGB8888 || t == T::ABGR8888; }

// The format without alpha of each alpha format, for both 8888 byte orders
// both of its plain forms.
bool IsPlainFormOf(T plain, T alpha) {
    switch (alpha) {
    case T::ARGB4565: return plain == T::RGB565;
    case T::ARGB4555: return plain == T::RGB555;
    case T::ARGB8888: return plain == T::RGB888 || plain == T::XRGB8888;
    case T::ABGR8888: return plain == T::BGR888 || plain == T::XBGR8888;
    default: return false;
    }
}

std::uint32_t Load(const std::uint8_t* p, int n) {
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}
void Store(std::uint8_t* p, std::uint32_t v, int n) {
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
int Get(std::uint32_t v, Field f) { return static_cast<int>((v >> f.shift) & static_cast<std::uint32_t>(f.max())); }

// A colour as three channel values at the widths of its own format.
struct Colour {
    int r, g, b;
};

Colour ReadColour(const Layout& l, std::uint32_t v) { return {Get(v, l.red), Get(v, l.green), Get(v, l.blue)}; }

// Each channel scaled by n / 15 (16-bit formats) or a / 255 (byte formats).
Colour Scale(const Layout& l, Colour c, int level, int alpha) {
    if (l.size == 2 || l.level) return {c.r * level / 15, c.g * level / 15, c.b * level / 15};
    return {c.r * alpha / 255, c.g * alpha / 255, c.b * alpha / 255};
}

int Combine(bool add, int d, int s, int max) { return add ? std::min(d + s, max) : std::max(d - s, 0); }

}  // namespace

bool AddSubSupported(int kind, T src, T dst) {
    if (kind < 2 || kind > 9) return false;
    const int s = static_cast<int>(src);
    const bool format = (s >= 3 && s <= 8) || (s >= 10 && s <= 13);
    if (!format) return false;
    if (kind >= 8) return src == dst && src != T::RGB888;
    if (src == dst) return true;
    return (HasAlpha(src) && IsPlainFormOf(dst, src)) || (HasAlpha(dst) && IsPlainFormOf(src, dst)) ||
           ((dst == T::ARGB8888 || dst == T::ABGR8888) &&
            (src == T::RGB888 || src == T::BGR888 || src == T::XRGB8888 || src == T::XBGR8888));
}

void AddSubBlit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement,
                std::uint32_t colorKey, std::uint32_t param) {
    const bool add = kind % 2 == 0;
    const bool keyed = kind == 4 || kind == 5 || kind == 8 || kind == 9;
    const bool rated = kind >= 6;
    const int rate = static_cast<int>(param & 0xFF);
    const std::uint32_t key = PackKey(src.type, dst.type, colorKey);
    const Layout sl = LayoutOf(src.type), dl = LayoutOf(dst.type);
    const bool weightedByAlpha = HasAlpha(src.type) && !HasAlpha(dst.type);

    for (const MappedPixel& m : MapPlacement(dst.width, dst.height, src.width, src.height, placement)) {
        const std::uint8_t* sp = src.pixels + m.srcY * src.pitch + m.srcX * sl.size;
        std::uint8_t* dp = dst.pixels + m.dstY * dst.pitch + m.dstX * dl.size;
        if (keyed && IsKeyPixel(src.type, sp, key)) continue;
        const std::uint32_t s = Load(sp, sl.size);
        std::uint32_t d = Load(dp, dl.size);

        // The source colour after weighting, at the source's field widths.
        Colour c = ReadColour(sl, s);
        bool faded = rated;
        if (weightedByAlpha) {
            faded = true;
            int alpha = sl.level ? static_cast<int>((s >> 16) & 0x0F) * 16 : static_cast<int>(s >> 24);
            if (rated) alpha = rate * alpha / 255;
            c = Scale(sl, c, alpha >> 4, alpha);
        } else if (rated) {
            c = Scale(sl, c, rate >> 4, rate);
        }

        if (!HasAlpha(dst.type)) {
            // Same layout on both sides: each field at its own width.
            const Colour dc = ReadColour(dl, d);
            std::uint32_t out = static_cast<std::uint32_t>(Combine(add, dc.r, c.r, dl.red.max())) << dl.red.shift |
                                static_cast<std::uint32_t>(Combine(add, dc.g, c.g, dl.green.max())) << dl.green.shift |
                                static_cast<std::uint32_t>(Combine(add, dc.b, c.b, dl.blue.max())) << dl.blue.shift;
            if (dst.type == T::RGB555) {
                // The top bit meets the source's, which a faded copy does not carry.
                out |= (d ^ (faded ? 0 : s)) & 0x8000;
            } else if (dl.size == 4) {
                const std::uint32_t x = faded ? (d >> 24) : add ? (d >> 24) + (s >> 24) : (d >> 24) - (s >> 24);
                out |= (x & 0xFF) << 24;
            }
            Store(dp, out, dl.size);
            continue;
        }

        // Onto alpha: channels widened to 8 bits, met by name, clamped at 255
        // or 0, narrowed by truncation.
        const auto widen = [](int v, Field f) { return v << (8 - f.bits); };
        const int r = Combine(add, widen(Get(d, dl.red), dl.red), widen(c.r, sl.red), 255);
        const int g = Combine(add, widen(Get(d, dl.green), dl.green), widen(c.g, sl.green), 255);
        const int b = Combine(add, widen(Get(d, dl.blue), dl.blue), widen(c.b, sl.blue), 255);
        std::uint32_t out = static_cast<std::uint32_t>(r >> (8 - dl.red.bits)) << dl.red.shift |
                            static_cast<std::uint32_t>(g >> (8 - dl.green.bits)) << dl.green.shift |
                            static_cast<std::uint32_t>(b >> (8 - dl.blue.bits)) << dl.blue.shift;
        if (dl.level) {
            out |= d & 0xFF0000;  // the level byte stays; byte 3 is not written
            Store(dp, out, 3);
        } else {
            Store(dp, out | 0xFF000000u, 4);
        }
    }
}

}  // namespace tobikumoGameSDK3rd::reference
