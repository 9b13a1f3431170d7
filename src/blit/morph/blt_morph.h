#pragma once

#include <cstdint>

#include "blit/blend/blt_blend.h"
#include "blit/core/blt_copy.h"
#include "blit/core/blt_dispatch_table.h"
#include "blit/morph/morph_blend_alpha_pixel.h"
#include "blit/morph/morph_walker.h"

// Instances of the polygon blit's three kinds (0 copy, 1 colour-keyed copy,
// 10 blend by the source's alpha), their dispatch-table entries and their
// tables. Each is the one polygon walker with the per-pixel operation of the
// rectangle blit of the same kind: the copy's conversion and key test, and
// a blend that weights by the source alone.
namespace tobikumoGameSDK3rd {

// `key` is the source's colour key packed into the source format (kind 1
// only); the result is the walker's, which GeneralMorph drops.
using MorphInstance = std::int32_t (*)(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD key,
                                       const MorphPolygon* polygon);
using MorphTable = PairTable<MorphInstance>;

template <class Src, class Dst>
std::int32_t MorphCopy(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD, const MorphPolygon* polygon) {
    return WalkMorph(src, dst, polygon, typename CopyOpFor<Src, Dst>::Type{});
}

template <class Src, class Dst>
std::int32_t MorphCopyKeyed(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD key, const MorphPolygon* polygon) {
    using Op = typename CopyOpFor<Src, Dst>::Type;
    return WalkMorph(src, dst, polygon, KeyedOp<Src, Op>{Op{}, key});
}

template <class Src, class Dst>
std::int32_t MorphBlendAlpha(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD, const MorphPolygon* polygon) {
    return WalkMorph(src, dst, polygon, BlendStepOp<Src, Dst, MorphBlendAlphaPixel<Src, Dst>>{});
}

template <class Src, class Dst>
struct ForwardMorphCopy {
    static std::int32_t Run(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD key, const MorphPolygon* polygon) {
        return MorphCopy<Src, Dst>(src, dst, key, polygon);
    }
};
template <class Src, class Dst>
struct ForwardMorphCopyKeyed {
    static std::int32_t Run(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD key, const MorphPolygon* polygon) {
        return MorphCopyKeyed<Src, Dst>(src, dst, key, polygon);
    }
};
template <class Src, class Dst>
struct ForwardMorphBlendAlpha {
    static std::int32_t Run(const CSurfaceInfo* src, CSurfaceInfo* dst, DWORD key, const MorphPolygon* polygon) {
        return MorphBlendAlpha<Src, Dst>(src, dst, key, polygon);
    }
};

// The tables of the three kinds, each in its own translation unit. All
// three serve the 26 pairs of the rate blends; the copies share an instance
// where two pairs move the same bytes.
extern const MorphTable kMorphCopyTable;
extern const MorphTable kMorphCopyKeyedTable;
extern const MorphTable kMorphBlendAlphaTable;

namespace morph_pairs {

using namespace pixel_short_names;

// The 26 pairs of the copies but for the four 32-bit formats onto
// themselves, whose sharing differs between the plain and the keyed copy.
// Same-size pairs that move the same bytes share the first pair's instance.
using Copies = BltPairList<
    BltPair<P565, P565>, BltPair<P555, P555, P565, P565>,
    BltPair<P888, P888>, BltPair<B888, B888>,
    BltPair<A565, A565>, BltPair<A555, A555, A565, A565>,
    BltPair<A565, P565>, BltPair<A555, P555>,
    BltPair<A888, P888>, BltPair<AB88, B888>, BltPair<A888, X888>, BltPair<AB88, XB88>,
    BltPair<P565, A565>, BltPair<P555, A555, P565, A565>,
    BltPair<P888, A888>, BltPair<B888, A888>, BltPair<X888, A888>, BltPair<XB88, A888>,
    BltPair<P888, AB88>, BltPair<B888, AB88>, BltPair<X888, AB88>, BltPair<XB88, AB88>>;

}  // namespace morph_pairs

// The instance of a polygon-blit kind for a pair of formats, or null.
MorphInstance FindMorphInstance(BltKind kind, SurfaceType src, SurfaceType dst);

}  // namespace tobikumoGameSDK3rd
