#include "blit/core/clip_blt.h"

#include <algorithm>

#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

namespace {

// Placements come from callers that may put a point far off the surface, so
// every sum and product here is taken in 64 bits; what is stored at the end
// lies within the surfaces again (or the blit is refused before).
using Wide = std::int64_t;

struct Axis {
    Wide srcLo, srcHi;  // source edges, cut
    Wide dstLo, dstHi;  // destination edges, cut
    Wide error = 0, remainder = 0, extent = 0, step = 0;
};

// One axis of the stretch path: `pos` the unclipped destination start,
// `extent` its size, `srcExtent` the source size, `clipLo`/`clipHi` the
// clip edges. Columns cut at the start leave the source edge and the error
// exactly where the uncut walk would stand, so a clipped stretch shows the
// same pixels as the uncut one wherever it is visible.
void StretchAxis(Axis& a, Wide pos, Wide extent, Wide srcExtent, Wide clipLo, Wide clipHi) {
    Wide e = -extent;
    a.dstLo = pos;
    a.dstHi = pos + extent;
    if (clipLo > pos) {
        // A cut of the whole extent or more leaves nothing to draw (the
        // destination test refuses it); capping it keeps the product, a
        // destination size times a source size, within 64 bits.
        e += std::min(clipLo - pos, extent) * srcExtent;
        if (e >= 0) {
            const Wide q = e / extent + 1;
            a.srcLo += q;
            e -= q * extent;
        }
        a.dstLo = clipLo;
    }
    if (a.dstHi > clipHi) a.dstHi = clipHi;
    a.error = e - 1;
    a.step = srcExtent / extent;
    a.remainder = srcExtent - a.step * extent;
    a.extent = extent;
}

RECT MakeRect(Wide l, Wide t, Wide r, Wide b) {
    return RECT{static_cast<std::int32_t>(l), static_cast<std::int32_t>(t), static_cast<std::int32_t>(r),
                static_cast<std::int32_t>(b)};
}

}  // namespace

std::int32_t ClipBltSizes(std::int32_t dstWidth, std::int32_t dstHeight, std::int32_t srcWidth,
                          std::int32_t srcHeight, const BltPlacement* placement, BltClipResult& result) {
    const BltPlacement zero{};
    const BltPlacement& p = placement ? *placement : zero;

    // Source rectangle: the given one cut to the source, or all of it.
    Wide sl = 0, st = 0, sr = srcWidth, sb = srcHeight;
    if (p.SrcRect) {
        sl = std::max<Wide>(p.SrcRect->left, 0);
        st = std::max<Wide>(p.SrcRect->top, 0);
        sr = std::min<Wide>(p.SrcRect->right, srcWidth);
        sb = std::min<Wide>(p.SrcRect->bottom, srcHeight);
        if (sl >= sr || st >= sb) return 1;
    }
    const Wide sw = sr - sl;
    const Wide sh = sb - st;

    Wide x = p.DstPoint ? p.DstPoint->x : 0;
    Wide y = p.DstPoint ? p.DstPoint->y : 0;
    const Wide w = p.DstSize ? p.DstSize->cx : sw;
    const Wide h = p.DstSize ? p.DstSize->cy : sh;

    // Halves round toward minus infinity, as an arithmetic shift does.
    switch (p.BasePoint) {
    case 1: x -= w >> 1; break;
    case 2: x -= w; break;
    case 3: y -= h >> 1; break;
    case 4: x -= w >> 1; y -= h >> 1; break;
    case 5: x -= w; y -= h >> 1; break;
    case 6: y -= h; break;
    case 7: x -= w >> 1; y -= h; break;
    case 8: x -= w; y -= h; break;
    default: break;
    }

    Wide cl = 0, ct = 0, cr = dstWidth, cb = dstHeight;
    if (p.ClipRect) {
        cl = std::max<Wide>(p.ClipRect->left, 0);
        ct = std::max<Wide>(p.ClipRect->top, 0);
        cr = std::min<Wide>(p.ClipRect->right, dstWidth);
        cb = std::min<Wide>(p.ClipRect->bottom, dstHeight);
    }

    if (sw == w && sh == h) {
        result.SameSize = 1;
        Wide dl = x, dt = y, dr = x + sw, db = y + sh;
        if (cl > dl) { sl += cl - dl; dl = cl; }
        if (ct > dt) { st += ct - dt; dt = ct; }
        if (dr > cr) { sr -= dr - cr; dr = cr; }
        if (db > cb) { sb -= db - cb; db = cb; }
        if (sl >= sr || st >= sb) return 1;
        result.SrcRect = MakeRect(sl, st, sr, sb);
        result.DstRect = MakeRect(dl, dt, dr, db);
    } else {
        result.SameSize = 0;
        if (w <= 0 || h <= 0) return 1;  // a negative extent leaves nothing visible either
        Axis ax{sl, sr, 0, 0};
        Axis ay{st, sb, 0, 0};
        StretchAxis(ax, x, w, sw, cl, cr);
        StretchAxis(ay, y, h, sh, ct, cb);
        if (ax.srcLo >= ax.srcHi || ay.srcLo >= ay.srcHi || ax.dstLo >= ax.dstHi || ay.dstLo >= ay.dstHi) return 1;
        result.SrcRect = MakeRect(ax.srcLo, ay.srcLo, ax.srcHi, ay.srcHi);
        result.DstRect = MakeRect(ax.dstLo, ay.dstLo, ax.dstHi, ay.dstHi);
        result.XError = static_cast<std::int32_t>(ax.error);
        result.XRemainder = static_cast<std::int32_t>(ax.remainder);
        result.XExtent = static_cast<std::int32_t>(ax.extent);
        result.XStep = static_cast<std::int32_t>(ax.step);
        result.YError = static_cast<std::int32_t>(ay.error);
        result.YRemainder = static_cast<std::int32_t>(ay.remainder);
        result.YExtent = static_cast<std::int32_t>(ay.extent);
        result.YStep = static_cast<std::int32_t>(ay.step);
    }
    result.ClipRect = MakeRect(cl, ct, cr, cb);
    return 0;
}

}  // namespace tobikumoGameSDK3rd
