/*
 * Builds each saturating add or subtract loop from its pixel operation, with the key and rate set,
 * and hands that operation to WalkBlt. A Forward struct per kind unpacks BltArgs into its loop and
 * serves as the entry that MakeBltTableFrom places in a dispatch table. The add loops pass their
 * operation through AskRowsAhead first, which fills the look-ahead distances of operations that
 * carry them. The subtract loops hand theirs over unchanged.
 */
#pragma once

#include <cstdint>

#include "blit/addsub/addsub_ops.h"
#include "blit/core/blit_walker.h"
#include "blit/core/blt_dispatch_table.h"

// Loop instances of the saturating add and subtract blits, kinds 2 to 9,
// and their dispatch-table entries. Every loop clips, then walks the visible
// destination pixels with the kind's operation; 1 when nothing is visible
// (no pixel touched), else 0.
namespace tobikumoGameSDK3rd {

namespace addsub_detail {

// How many rows ahead the whole-row kernels ask for their memory.
inline constexpr int kRowsAhead = 4;

// Fills the look-ahead fields of an operation that has them, or of the operation it holds in a
// member named op, as four pitches in bytes: a 1280-byte pitch gives 5120. Operations with neither
// are left untouched. The same object is returned, so the call can sit inside WalkBlt's argument
// list.
template <class Op>
Op& AskRowsAhead(Op& op, const CSurfaceInfo& src, const CSurfaceInfo& dst) {
    if constexpr (requires { op.srcAhead; }) {
        // The pitch is widened before multiplying, so the product is formed in ptrdiff_t.
        op.srcAhead = kRowsAhead * static_cast<std::ptrdiff_t>(src.GetPitch());
        op.dstAhead = kRowsAhead * static_cast<std::ptrdiff_t>(dst.GetPitch());
    } else if constexpr (requires { op.op.srcAhead; }) {
        // Recursion lets a keyed wrapper pass the distances on to the operation it holds.
        AskRowsAhead(op.op, src, dst);
    }
    return op;
}

}  // namespace addsub_detail

template <class Src, class Dst>
std::int32_t BltAdd(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltPlacement* placement) {
    // Only the add loops ask for look-ahead; the subtract loops pass their operation straight on.
    SaturateOp<Src, Dst, true, false> op;
    return WalkBlt(src, dst, placement, addsub_detail::AskRowsAhead(op, src, dst));
}
template <class Src, class Dst>
std::int32_t BltSubtract(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltPlacement* placement) {
    return WalkBlt(src, dst, placement, SaturateOp<Src, Dst, false, false>{});
}

// `key` is the colour key packed into the source's format.
template <class Src, class Dst>
std::int32_t BltAddKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, DWORD key, const BltPlacement* placement) {
    KeyedSaturateOp<Src, Dst, true, false> op{{{}, key}};
    return WalkBlt(src, dst, placement, addsub_detail::AskRowsAhead(op, src, dst));
}
template <class Src, class Dst>
std::int32_t BltSubtractKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, DWORD key, const BltPlacement* placement) {
    return WalkBlt(src, dst, placement, KeyedSaturateOp<Src, Dst, false, false>{{{}, key}});
}

// Only the low byte of `rate` counts.
template <class Src, class Dst>
std::int32_t BltAddRate(const CSurfaceInfo& src, CSurfaceInfo& dst, DWORD rate, const BltPlacement* placement) {
    AddRatePixel<Src, Dst> op;
    // The cast keeps only the low byte: 0x1FF becomes 255 and 0x100 becomes 0.
    op.weight.rate = static_cast<BYTE>(rate);
    return WalkBlt(src, dst, placement, addsub_detail::AskRowsAhead(op, src, dst));
}
template <class Src, class Dst>
std::int32_t BltSubtractRate(const CSurfaceInfo& src, CSurfaceInfo& dst, DWORD rate, const BltPlacement* placement) {
    SubtractRatePixel<Src, Dst> op;
    op.weight.rate = static_cast<BYTE>(rate);
    return WalkBlt(src, dst, placement, op);
}

template <class Src, class Dst>
std::int32_t BltAddRateKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, RateKeyParam param,
                             const BltPlacement* placement) {
    AddRateKeyedPixel<Src, Dst> op{{{}, param.Key}};
    // The rate goes to the wrapped operation after the key has been set through the wrapper's
    // initializer.
    op.op.weight.rate = param.Rate;
    return WalkBlt(src, dst, placement, addsub_detail::AskRowsAhead(op, src, dst));
}
template <class Src, class Dst>
std::int32_t BltSubtractRateKeyed(const CSurfaceInfo& src, CSurfaceInfo& dst, RateKeyParam param,
                                  const BltPlacement* placement) {
    SubtractRateKeyedPixel<Src, Dst> op{{{}, param.Key}};
    op.op.weight.rate = param.Rate;
    return WalkBlt(src, dst, placement, op);
}

// Dispatch-table entries: each passes GeneralBlt's prepared arguments on to
// its loop and returns the loop's result.
template <class Src, class Dst>
struct ForwardBltAdd {
    // BltArgs is unused here, since the plain kinds take neither a key nor a rate.
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs&, const BltPlacement* p) {
        return BltAdd<Src, Dst>(src, dst, p);
    }
};
template <class Src, class Dst>
struct ForwardBltSubtract {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs&, const BltPlacement* p) {
        return BltSubtract<Src, Dst>(src, dst, p);
    }
};
template <class Src, class Dst>
struct ForwardBltAddKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        return BltAddKeyed<Src, Dst>(src, dst, args.Key, p);
    }
};
template <class Src, class Dst>
struct ForwardBltSubtractKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        return BltSubtractKeyed<Src, Dst>(src, dst, args.Key, p);
    }
};
template <class Src, class Dst>
struct ForwardBltAddRate {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        // Param0 carries the rate, and BltAddRate keeps only its low byte.
        return BltAddRate<Src, Dst>(src, dst, args.Param0, p);
    }
};
template <class Src, class Dst>
struct ForwardBltSubtractRate {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        return BltSubtractRate<Src, Dst>(src, dst, args.Param0, p);
    }
};
template <class Src, class Dst>
struct ForwardBltAddRateKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        // Param0 is cut to its low byte here, so 300 gives 44.
        return BltAddRateKeyed<Src, Dst>(src, dst, RateKeyParam{static_cast<std::uint8_t>(args.Param0), args.Key}, p);
    }
};
template <class Src, class Dst>
struct ForwardBltSubtractRateKeyed {
    static std::int32_t Run(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args, const BltPlacement* p) {
        return BltSubtractRateKeyed<Src, Dst>(src, dst, RateKeyParam{static_cast<std::uint8_t>(args.Param0), args.Key},
                                              p);
    }
};

// One table per kind (each its own translation unit).
extern const BltTable kAddTable;
extern const BltTable kSubtractTable;
extern const BltTable kAddKeyedTable;
extern const BltTable kSubtractKeyedTable;
extern const BltTable kAddRateTable;
extern const BltTable kSubtractRateTable;
extern const BltTable kAddRateKeyedTable;
extern const BltTable kSubtractRateKeyedTable;

}  // namespace tobikumoGameSDK3rd
