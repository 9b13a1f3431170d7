#pragma once

#include <cstdint>

#include "blit/blend/blend_alpha_pixel.h"
#include "blit/blend/blend_rate_pixel.h"
#include "blit/blend/blend_rows.h"
#include "blit/blend/blend_two_rates_pixel.h"
#include "blit/core/blit_walker.h"
#include "blit/core/blt_copy.h"
#include "blit/core/blt_dispatch_table.h"

// Loop instances of the blend kinds (10 by the source's alpha, 14 and 15 at
// one rate, 16 and 17 at a source and a destination rate), their
// dispatch-table entries and their tables. Each loop is the one walker with
// a per-pixel blend; the keyed kinds put the colour-key test of the copy in
// front of the same blend.
namespace tobikumoGameSDK3rd {

// Loads both pixels, blends, stores what the destination format stores.
template <class Src, class Dst, class Pixel>
struct BlendStepOp {
    static constexpr int SrcSize = Src::Size;
    static constexpr int DstSize = Dst::Size;
    Pixel pixel;
    void operator()(const BYTE* s, BYTE* d) const {
        Dst q = Dst::Load(d);
        pixel(q, Src::Load(s)).Store(d);
    }
};

// The walker operation of a blend pair; a specialisation may add a row or
// rectangle form.
template <class Src, class Dst, class Pixel>
struct BlendOpFor {
    using Type = BlendStepOp<Src, Dst, Pixel>;
    static Type Make(const Pixel& pixel) { return Type{pixel}; }
};

// The pack kind 10 passes: it carries nothing.
struct AlphaParam {};

// The blit a 32-bit screen does most with alpha sprites (ARGB8888 onto
// XRGB8888, ABGR8888 onto XBGR8888): a vector rectangle form.
template <class Src, class Dst>
    requires(Src::Size == 4 && Dst::Size == 4 && Src::HasAlpha && !Src::HasLevel && !Dst::HasAlpha)
struct BlendOpFor<Src, Dst, BlendAlphaPixel<Src, Dst>> {
    struct Type : BlendStepOp<Src, Dst, BlendAlphaPixel<Src, Dst>> {
        void Rect(const BYTE* s, std::ptrdiff_t srcPitch, BYTE* d, std::ptrdiff_t dstPitch, int width,
                  int height) const {
            blend_rows::BlendAlphaOntoX32(s, srcPitch, d, dstPitch, width, height);
        }
    };
    static Type Make(const BlendAlphaPixel<Src, Dst>&) { return Type{}; }
};

template <class Src, class Dst>
std::int32_t BltBlendAlpha(const CSurfaceInfo& src, CSurfaceInfo& dst, AlphaParam, const BltPlacement* placement) {
    using For = BlendOpFor<Src, Dst, BlendAlphaPixel<Src, Dst>>;
    return WalkBlt(src, dst, placement, For::Make({}));
}

template <class Src, class Dst>
std::int32_t BltBlendRate(const CSurfaceInfo& src, CSurfaceInfo& dst, RateParam pack, const BltPlacement* placement) {
    using For = BlendOpFor<Src, Dst, BlendRatePixel<Src, Dst>>;
    return WalkBlt(src, dst, placement, For::Make({pack.Rate}));
}

template <class Src, class Dst>
std::int32_t BltBlendRateKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, KeyRateParam pack,
                               const BltPlacement* placement) {
    using Op = BlendStepOp<Src, Dst, BlendRatePixel<Src, Dst>>;
    return WalkBlt(src, dst, placement, KeyedOp<Src, Op>{Op{{pack.Rate}}, pack.Key});
}

template <class Src, class Dst>
std::int32_t BltBlendTwoRates(const CSurfaceInfo& src, CSurfaceInfo& dst, TwoRateParam pack,
                              const BltPlacement* placement) {
    using For = BlendOpFor<Src, Dst, BlendTwoRatesPixel<Src, Dst>>;
    return WalkBlt(src, dst, placement, For::Make({pack.SrcRate, pack.DstRate}));
}

template <class Src, class Dst>
std::int32_t BltBlendTwoRatesKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, KeyTwoRateParam pack,
                                   const BltPlacement* placement) {
    using Op = BlendStepOp<Src, Dst, BlendTwoRatesPixel<Src, Dst>>;
    return WalkBlt(src, dst, placement, KeyedOp<Src, Op>{Op{{pack.SrcRate, pack.DstRate}}, pack.Key});
}

// Table entries: each builds its kind's pack from what GeneralBlt prepared
// (rates are the low bytes of the parameter words).
template <class Src, class Dst>
struct ForwardBltBlendAlpha {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs&, const BltPlacement* placement) {
        return BltBlendAlpha<Src, Dst>(src, dst, AlphaParam{}, placement);
    }
};
template <class Src, class Dst>
struct ForwardBltBlendRate {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                            const BltPlacement* placement) {
        return BltBlendRate<Src, Dst>(src, dst, RateParam{static_cast<std::uint8_t>(args.Param0)}, placement);
    }
};
template <class Src, class Dst>
struct ForwardBltBlendRateKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                            const BltPlacement* placement) {
        return BltBlendRateKeyed<Src, Dst>(src, dst, KeyRateParam{args.Key, static_cast<std::uint8_t>(args.Param0)},
                                           placement);
    }
};
template <class Src, class Dst>
struct ForwardBltBlendTwoRates {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                            const BltPlacement* placement) {
        return BltBlendTwoRates<Src, Dst>(
            src, dst, TwoRateParam{static_cast<std::uint8_t>(args.Param0), static_cast<std::uint8_t>(args.Param1)},
            placement);
    }
};
template <class Src, class Dst>
struct ForwardBltBlendTwoRatesKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                            const BltPlacement* placement) {
        return BltBlendTwoRatesKeyed<Src, Dst>(
            src, dst,
            KeyTwoRateParam{args.Key, static_cast<std::uint8_t>(args.Param0), static_cast<std::uint8_t>(args.Param1)},
            placement);
    }
};

// One table per kind, each in its own translation unit. The pairs: kind 10
// an alpha source onto its own format and its plain forms; kinds 14 to 17
// each format onto itself, each alpha format onto its plain forms and each
// plain format onto its alpha forms.
extern const BltTable kBlendAlphaTable;
extern const BltTable kBlendRateTable;
extern const BltTable kBlendRateKeyedTable;
extern const BltTable kBlendTwoRatesTable;
extern const BltTable kBlendTwoRatesKeyedTable;

namespace blend_pairs {

using namespace pixel_short_names;

// The 26 pairs of the rate blends (kinds 14 to 17). Pairs that mirror each
// other's byte order (both sides swapped alike) share one instance: every
// channel gets the same formula.
using Rates = BltPairList<
    BltPair<P565, P565>, BltPair<P555, P555>, BltPair<A565, P565>, BltPair<A555, P555>,
    BltPair<P565, A565>, BltPair<P555, A555>, BltPair<A565, A565>, BltPair<A555, A555>,
    BltPair<P888, P888>, BltPair<B888, B888, P888, P888>,
    BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>,
    BltPair<A888, P888>, BltPair<AB88, B888, A888, P888>,
    BltPair<A888, X888>, BltPair<AB88, XB88, A888, X888>,
    BltPair<P888, A888>, BltPair<B888, AB88, P888, A888>,
    BltPair<B888, A888>, BltPair<P888, AB88, B888, A888>,
    BltPair<X888, A888>, BltPair<XB88, AB88, X888, A888>,
    BltPair<XB88, A888>, BltPair<X888, AB88, XB88, A888>,
    BltPair<A888, A888>, BltPair<AB88, AB88, A888, A888>>;

}  // namespace blend_pairs

}  // namespace tobikumoGameSDK3rd
