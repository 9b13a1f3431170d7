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

// The instance of a polygon-blit kind for a pair of formats, or null.
MorphInstance FindMorphInstance(BltKind kind, SurfaceType src, SurfaceType dst);

}  // namespace tobikumoGameSDK3rd
