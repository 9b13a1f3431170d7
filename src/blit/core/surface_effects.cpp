#include <algorithm>
#include <cstdint>
#include <cstring>

#include "blit/core/blit_walker.h"
#include "blit/core/blt_dispatch_table.h"
#include "blit/core/effect_ops.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

namespace {

// A routine of one effect for one format, on a clamped, non-empty rectangle.
using EffectRoutine = void (*)(CSurfaceInfo& surface, const RECT& rect, DWORD value);

BYTE Channel(DWORD colour, int shift) { return static_cast<BYTE>(colour >> shift); }

template <class F>
void EffectFill(CSurfaceInfo& surface, const RECT& rect, DWORD fillColour) {
    FillOp<F> op;
    op.pixel.SetRGBA(Channel(fillColour, 16), Channel(fillColour, 8), Channel(fillColour, 0), Channel(fillColour, 24));
    WalkRect(surface, rect, op);
}

template <class F>
void EffectFade(CSurfaceInfo& surface, const RECT& rect, DWORD rate) {
    WalkRect(surface, rect, FadeOp<F>{{}, static_cast<BYTE>(rate)});
}

template <class F, bool kAdd>
void EffectSaturate(CSurfaceInfo& surface, const RECT& rect, DWORD colour) {
    ColourSaturateOp<F, kAdd> op;
    op.colour.SetRGB(Channel(colour, 16), Channel(colour, 8), Channel(colour, 0));
    if constexpr (F::Size == 4) op.colour.value &= 0x00FFFFFFu;  // 0 beside the channels
    WalkRect(surface, rect, op);
}

template <class F>
void EffectAddColor(CSurfaceInfo& surface, const RECT& rect, DWORD colour) {
    EffectSaturate<F, true>(surface, rect, colour);
}

template <class F>
void EffectSubtractColor(CSurfaceInfo& surface, const RECT& rect, DWORD colour) {
    EffectSaturate<F, false>(surface, rect, colour);
}

template <class F>
void EffectNegative(CSurfaceInfo& surface, const RECT& rect, DWORD) {
    WalkRect(surface, rect, NegativeOp<F>{});
}

// Square blocks from the rectangle's top-left corner, cut at its right and
// bottom edges, each filled with its own top-left pixel. Block edges are
// taken in 64 bits: a block size near the int range must not wrap.
template <class F>
void EffectMosaic(CSurfaceInfo& surface, const RECT& rect, DWORD size) {
    const std::int64_t n = static_cast<std::int32_t>(size);
    const std::ptrdiff_t pitch = surface.GetPitch();
    BYTE* const pixels = surface.GetPixels();
    for (std::int64_t top = rect.top; top < rect.bottom; top += n) {
        const std::int64_t bottom = std::min<std::int64_t>(top + n, rect.bottom);
        for (std::int64_t left = rect.left; left < rect.right; left += n) {
            const std::int64_t right = std::min<std::int64_t>(left + n, rect.right);
            const F corner = F::Load(pixels + top * pitch + left * F::Size);
            for (std::int64_t y = top; y < bottom; ++y) {
                BYTE* p = pixels + y * pitch + left * F::Size;
                for (std::int64_t x = left; x < right; ++x, p += F::Size) corner.Store(p);
            }
        }
    }
}

constexpr int kEffectCount = 6;

struct EffectTable {
    EffectRoutine entries[kEffectCount][kSurfaceTypeSlots]{};
};

template <class... F>
constexpr EffectTable MakeEffectTable() {
    EffectTable table{};
    ((table.entries[0][SurfaceTypeSlot(F::Type)] = &EffectFill<F>,
      table.entries[1][SurfaceTypeSlot(F::Type)] = &EffectFade<F>,
      table.entries[2][SurfaceTypeSlot(F::Type)] = &EffectAddColor<F>,
      table.entries[3][SurfaceTypeSlot(F::Type)] = &EffectSubtractColor<F>,
      table.entries[4][SurfaceTypeSlot(F::Type)] = &EffectNegative<F>,
      table.entries[5][SurfaceTypeSlot(F::Type)] = &EffectMosaic<F>),
     ...);
    return table;
}

// PAL8 and codes that name no format have no routine: they lock, change
// nothing and succeed.
constexpr EffectTable kEffects =
    MakeEffectTable<PixelRGB565, PixelRGB555, PixelRGB888, PixelBGR888, PixelXRGB8888, PixelXBGR8888, PixelARGB4565,
                    PixelARGB4555, PixelARGB8888, PixelABGR8888>();

}  // namespace

std::int32_t CSurfaceInfo::GeneralEffect(EffectKind kind, const RECT* rect, const void* param) {
    const auto code = static_cast<std::uint32_t>(kind);
    if (code >= kEffectCount) return 1;

    // Fade, AddColor, SubtractColor and Mosaic read one 32-bit word; without
    // it, or with a block size below 1, the call is refused before locking.
    DWORD value = 0;
    if (kind == EffectKind::Fill) {
        value = FillColor;
    } else if (kind != EffectKind::Negative) {
        if (param == nullptr) return 1;
        std::memcpy(&value, param, sizeof value);
        if (kind == EffectKind::Mosaic && static_cast<std::int32_t>(value) < 1) return 1;
    }

    if (Lock() != 0) return 1;
    CSurfaceLockGuard guard(this);
    RECT r;
    ClampRect(&r, rect);
    if (r.left >= r.right || r.top >= r.bottom) return 0;
    const int slot = SurfaceTypeSlot(Type);
    if (slot < 0) return 0;
    if (EffectRoutine routine = kEffects.entries[code][slot]) routine(*this, r, value);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
