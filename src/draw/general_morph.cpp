#include "draw/morph_polygon.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

// The polygon blit's entry: kinds and locks are checked as the full blitter
// will; no pair of formats has a loop yet, so every served request answers
// "unsupported pair".
BltResult CSurfaceInfo::GeneralMorph(BltKind kind, CSurfaceInfo* src, const MorphPolygon*, std::int32_t) {
    if (kind != BltKind::Copy && kind != BltKind::CopyKeyed && kind != BltKind::BlendAlpha) return BltResult::Error;
    if (!src || Lock() != 0) return BltResult::Error;
    if (src->Lock() != 0) {
        Unlock();
        return BltResult::Error;
    }
    src->Unlock();
    Unlock();
    return BltResult::UnsupportedPair;
}

}  // namespace tobikumoGameSDK3rd
