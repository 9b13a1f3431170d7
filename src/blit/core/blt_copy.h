#pragma once

#include <cstdint>

#include "blit/core/blit_walker.h"
#include "blit/core/blt_dispatch_table.h"
#include "blit/core/copy_ops.h"

// Loop instances of the plain copy (kind 0) and the colour-keyed copy
// (kind 1), and their dispatch-table entries.
namespace tobikumoGameSDK3rd {

// Short names that keep the pair lists of the dispatch tables readable.
namespace pixel_short_names {
using P565 = PixelRGB565;
using P555 = PixelRGB555;
using P888 = PixelRGB888;
using B888 = PixelBGR888;
using X888 = PixelXRGB8888;
using XB88 = PixelXBGR8888;
using A565 = PixelARGB4565;
using A555 = PixelARGB4555;
using A888 = PixelARGB8888;
using AB88 = PixelABGR8888;
}  // namespace pixel_short_names

template <class Src, class Dst>
std::int32_t BltCopy(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltPlacement* placement) {
    return WalkBlt(src, dst, placement, typename CopyOpFor<Src, Dst>::Type{});
}

// `key` is the colour key packed into the source's format.
template <class Src, class Dst>
std::int32_t BltCopyKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, DWORD key, const BltPlacement* placement) {
    using Op = typename CopyOpFor<Src, Dst>::Type;
    return WalkBlt(src, dst, placement, KeyedOp<Src, Op>{Op{}, key});
}

template <class Src, class Dst>
struct ForwardBltCopy {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs&, const BltPlacement* placement) {
        return BltCopy<Src, Dst>(src, dst, placement);
    }
};

template <class Src, class Dst>
struct ForwardBltCopyKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                            const BltPlacement* placement) {
        return BltCopyKeyed<Src, Dst>(src, dst, args.Key, placement);
    }
};

// Sub-tables of kind 0 (split by source so they compile in parallel) and the
// table of kind 1.
extern const BltTable kCopyTableFromPacked;
extern const BltTable kCopyTableFromWide;
extern const BltTable kCopyKeyedTable;

}  // namespace tobikumoGameSDK3rd
