// The effects of the reference model, from their per-format tables: colour
// fields by name and width, rates and levels by their formulas.
#include <algorithm>

#include "reference_model.h"

namespace tobikumoGameSDK3rd::reference {

namespace {

using T = SurfaceType;

struct Field {
    int shift, bits;
};
struct Layout {
    int size;
    Field red, green, blue;
    enum { None, Level, Byte } alpha;
};

bool LayoutOf(T t, Layout& l) {
    const Field r565{11, 5}, g565{5, 6}, r555{10, 5}, g555{5, 5}, b5{0, 5};
    const Field hi{16, 8}, mid{8, 8}, lo{0, 8};
    switch (t) {
    case T::RGB565: l = {2, r565, g565, b5, Layout::None}; return true;
    case T::RGB555: l = {2, r555, g555, b5, Layout::None}; return true;
    case T::RGB888: l = {3, hi, mid, lo, Layout::None}; return true;
    case T::BGR888: l = {3, lo, mid, hi, Layout::None}; return true;
    case T::XRGB8888: l = {4, hi, mid, lo, Layout::None}; return true;
    case T::XBGR8888: l = {4, lo, mid, hi, Layout::None}; return true;
    case T::ARGB4565: l = {4, r565, g565, b5, Layout::Level}; return true;
    case T::ARGB4555: l = {4, r555, g555, b5, Layout::Level}; return true;
    case T::ARGB8888: l = {4, hi, mid, lo, Layout::Byte}; return true;
    case T::ABGR8888: l = {4, lo, mid, hi, Layout::Byte}; return true;
    default: return false;
    }
}

std::uint32_t Get(std::uint32_t v, Field f) { return (v >> f.shift) & ((1u << f.bits) - 1); }
std::uint32_t Set(std::uint32_t v, Field f, std::uint32_t x) {
    const std::uint32_t mask = ((1u << f.bits) - 1) << f.shift;
    return (v & ~mask) | ((x << f.shift) & mask);
}

}  // namespace

void Effect(int kind, const Surface& s, const RECT* rect, std::uint32_t value) {
    Layout l;
    if (!LayoutOf(s.type, l)) return;
    RECT r = rect ? *rect : RECT{0, 0, s.width, s.height};
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, s.width);
    r.bottom = std::min(r.bottom, s.height);
    const bool is16 = l.size == 2;
    const bool wordLevel = l.alpha == Layout::Level;
    const bool rgb555 = s.type == T::RGB555 || s.type == T::ARGB4555;
    const auto at = [&](int x, int y) { return s.pixels + y * s.pitch + x * l.size; };
    // Written bytes: byte 3 of the word-and-level formats never.
    const int written = wordLevel ? 3 : l.size;

    if (kind == 5) {
        const int n = static_cast<int>(value);
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) {
                const int cx = r.left + (x - r.left) / n * n, cy = r.top + (y - r.top) / n * n;
                for (int i = 0; i < written; ++i) at(x, y)[i] = at(cx, cy)[i];
            }
        }
        return;
    }
    const std::uint32_t colour[3] = {(value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF};
    const Field fields[3] = {l.red, l.green, l.blue};
    for (int y = r.top; y < r.bottom; ++y) {
        for (int x = r.left; x < r.right; ++x) {
            std::uint8_t* p = at(x, y);
            std::uint32_t v = 0;
            for (int i = 0; i < l.size; ++i) v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
            const std::uint32_t level = (v >> 16) & 0x0F;
            switch (kind) {
            case 0:  // fill with 0xAARRGGBB
                for (int c = 0; c < 3; ++c) v = Set(v, fields[c], colour[c] >> (8 - fields[c].bits));
                if (is16 || wordLevel) v &= 0xFFFF & ~(rgb555 ? 0x8000u : 0u);
                if (wordLevel) v |= (value >> 28) << 16;
                if (l.alpha == Layout::Byte) v = (v & 0xFFFFFF) | (value & 0xFF000000u);
                else if (l.size == 4 && !wordLevel) v &= 0xFFFFFF;
                break;
            case 1: {  // fade by rate
                const std::uint32_t rate = value & 0xFF;
                if (is16) {
                    for (const Field& f : fields) v = Set(v, f, Get(v, f) * (rate >> 4) / 15);
                    if (rgb555) v &= 0x7FFF;
                } else if (wordLevel) {
                    v = (v & 0xFF00FFFFu) | ((level * 16 * rate / 255) >> 4) << 16;
                } else if (l.alpha == Layout::Byte) {
                    v = (v & 0xFFFFFF) | ((v >> 24) * rate / 255) << 24;
                } else {
                    for (const Field& f : fields) v = Set(v, f, Get(v, f) * rate / 255);
                    v &= 0xFFFFFF;
                }
                break;
            }
            case 2:
            case 3:  // add or subtract a colour, field by field
                for (int c = 0; c < 3; ++c) {
                    const int max = (1 << fields[c].bits) - 1;
                    const int a = static_cast<int>(Get(v, fields[c]));
                    const int b = static_cast<int>(colour[c] >> (8 - fields[c].bits));
                    v = Set(v, fields[c], static_cast<std::uint32_t>(kind == 2 ? std::min(a + b, max) : std::max(a - b, 0)));
                }
                if (wordLevel && rgb555) v &= ~0x8000u;
                if (l.alpha == Layout::Byte) v |= 0xFF000000u;
                break;
            case 4:  // negative
                for (const Field& f : fields) v = Set(v, f, ~Get(v, f));
                if (wordLevel) v = (v & 0xFF00FFFFu) | (15u << 16);
                if (l.alpha == Layout::Byte) v |= 0xFF000000u;
                break;
            default: break;
            }
            for (int i = 0; i < written; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
        }
    }
}

}  // namespace tobikumoGameSDK3rd::reference
