/*
 * Blends XRGB8888 onto XRGB8888 at one rate, after ClipBlt has fitted the placement to both
 * surfaces; a nonzero clip result returns 1 with no pixel touched. Unstretched rectangles go whole
 * to the row kernel; stretched ones use the same one-pixel formula, so both paths leave equal
 * bytes.
 */
#include "blit/blend/blt_blend_rate_mmx.h"

#include <cstddef>
#include <cstring>

#include "blit/blend/blend_rows.h"
#include "blit/core/clip_blt.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

template <>
std::int32_t BltBlendRateMMX<PixelXRGB8888, PixelXRGB8888>(const CSurfaceInfo& src, CSurfaceInfo& dst,
                                                           RateParam pack, const BltPlacement* placement) {
    BltClipResult clip;
    if (ClipBlt(dst, src, placement, clip) != 0) return 1;

    const std::ptrdiff_t srcPitch = src.GetPitch();
    const std::ptrdiff_t dstPitch = dst.GetPitch();
    const BYTE* srcRow = src.GetPixels() + clip.SrcRect.top * srcPitch + static_cast<std::ptrdiff_t>(clip.SrcRect.left) * 4;
    BYTE* dstRow = dst.GetPixels() + clip.DstRect.top * dstPitch + static_cast<std::ptrdiff_t>(clip.DstRect.left) * 4;
    const int width = clip.DstRect.right - clip.DstRect.left;
    const int height = clip.DstRect.bottom - clip.DstRect.top;

    // Equal sizes take the vector rectangle kernel.
    if (clip.SameSize) {
        blend_rows::BlendRateSummed32(srcRow, srcPitch, dstRow, dstPitch, width, height, pack.Rate);
        return 0;
    }

    // The stretch blends the source pixel under the cursor first and steps
    // afterwards, on both axes.
    std::ptrdiff_t srcY = 0;
    std::int32_t rowError = clip.YError;
    for (int y = 0; y < height; ++y) {
        // The source row is recomputed from the first row and srcY, while the destination advances
        // one pitch per row.
        const BYTE* s = srcRow + srcY * srcPitch;
        BYTE* d = dstRow;
        std::ptrdiff_t srcX = 0;
        std::int32_t columnError = clip.XError;
        for (int x = 0; x < width; ++x, d += 4) {
            std::uint32_t sv, dv;
            std::memcpy(&sv, s + srcX * 4, 4);
            std::memcpy(&dv, d, 4);
            const std::uint32_t out = blend_rows::BlendRateSummedPixel(sv, dv, pack.Rate);
            std::memcpy(d, &out, 4);
            srcX += clip.XStep;
            columnError += clip.XRemainder;
            // Worked case: XStep 1, XRemainder 1, XExtent 2, XError -1 read source columns 0, 2,
            // 3, 5, a step of 1.5.
            if (columnError >= 0) {
                ++srcX;
                columnError -= clip.XExtent;
            }
        }
        srcY += clip.YStep;
        rowError += clip.YRemainder;
        if (rowError >= 0) {
            ++srcY;
            rowError -= clip.YExtent;
        }
        dstRow += dstPitch;
    }
    return 0;
}

}  // namespace tobikumoGameSDK3rd
