/*
 * Routes the unkeyed blend kinds. LockAndRun checks both surfaces, holds their locks through a
 * scoped CBltLocks and looks up the pair's loop. It then passes the loop and the surface types to
 * a per-kind lambda, which packs the rate arguments into BltArgs and calls the loop. A missing
 * loop becomes UnsupportedPair, except for equal non-pixel-format types outside BlendAlpha, which
 * report Ok without drawing.
 */
#include "blit/blend/blend_dispatch.h"

#include "blit/blend/blt_blend_rate_mmx.h"
#include "blit/core/blt_dispatch_table.h"
#include "surface/surface_info.h"
#include "foundation/cpu_features.h"

namespace tobikumoGameSDK3rd {

namespace {

bool ProcessorHasMmx() {
    // GetInstance may return null, in which case MMX is taken as absent.
    CCpuFeatures* features = CCpuFeatures::GetInstance();
    return features != nullptr && (features->GetCpuType() & CpuTypeMmx) != 0;
}

// Locks, finds the pair's loop and runs it through `run` (which may choose
// another routine for the pair); the locks are released on every path.
template <class Run>
BltResult LockAndRun(BltKind kind, CSurfaceInfo* src, CSurfaceInfo* dst, Run run) {
    if (src == nullptr || dst == nullptr) return BltResult::Error;
    const CBltLocks locks(dst, src);
    if (!locks.Held()) return BltResult::Error;

    const SurfaceType srcType = src->GetType();
    const SurfaceType dstType = dst->GetType();
    const BltInstance instance = FindBltInstance(kind, srcType, dstType);
    if (instance == nullptr) {
        // For example, two equal codes that are not pixel formats answer Ok without drawing under
        // BlendRate, but UnsupportedPair under BlendAlpha.
        const bool equalNonFormats = srcType == dstType && !IsPixelFormat(srcType);
        return kind != BltKind::BlendAlpha && equalNonFormats ? BltResult::Ok : BltResult::UnsupportedPair;
    }
    // The loop's own answer (1 when nothing was visible) is not passed on.
    run(instance, srcType, dstType);
    return BltResult::Ok;
}

}  // namespace

BltResult DispatchBltBlendAlpha(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement) {
    return LockAndRun(BltKind::BlendAlpha, src, dst, [&](BltInstance instance, SurfaceType, SurfaceType) {
        instance(*src, *dst, BltArgs{}, placement);
    });
}

BltResult DispatchBltBlendRate(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement, RateParam rate) {
    return LockAndRun(BltKind::BlendRate, src, dst, [&](BltInstance instance, SurfaceType srcType, SurfaceType dstType) {
        // The MMX routine replaces the table loop only for XRGB8888 onto itself; the looked-up
        // instance is then not called.
        if (srcType == SurfaceType::XRGB8888 && dstType == SurfaceType::XRGB8888 && ProcessorHasMmx()) {
            BltBlendRateMMX<PixelXRGB8888, PixelXRGB8888>(*src, *dst, rate, placement);
            return;
        }
        BltArgs args;
        // Each kind fills BltArgs its own way: one rate in Param0, or the source and destination
        // rates in Param0 and Param1.
        args.Param0 = rate.Rate;
        instance(*src, *dst, args, placement);
    });
}

BltResult DispatchBltBlendTwoRates(CSurfaceInfo* src, CSurfaceInfo* dst, const BltPlacement* placement,
                                   TwoRateParam rates) {
    return LockAndRun(BltKind::BlendTwoRates, src, dst, [&](BltInstance instance, SurfaceType, SurfaceType) {
        BltArgs args;
        args.Param0 = rates.SrcRate;
        args.Param1 = rates.DstRate;
        instance(*src, *dst, args, placement);
    });
}

}  // namespace tobikumoGameSDK3rd
