#pragma once

#include <cstdint>

#include "blit/core/blit_walker.h"
#include "blit/core/blt_dispatch_table.h"
#include "blit/core/copy_ops.h"

// Loop instances of the plain copy (kind 0) and the colour-keyed copy
// (kind 1), and their dispatch-table entries.
namespace tobikumoGameSDK3rd {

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
