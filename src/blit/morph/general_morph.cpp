#include "blit/morph/blt_morph.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

MorphInstance FindMorphInstance(BltKind kind, SurfaceType src, SurfaceType dst) {
    switch (kind) {
    case BltKind::Copy: return kMorphCopyTable.Find(src, dst);
    case BltKind::CopyKeyed: return kMorphCopyKeyedTable.Find(src, dst);
    case BltKind::BlendAlpha: return kMorphBlendAlphaTable.Find(src, dst);
    default: return nullptr;
    }
}

// The texture-mapped polygon blit onto this surface. The parameter word is
// taken for the planes' interface and not read. The instance's own result
// is dropped: a null polygon draws nothing and still reports done.
BltResult CSurfaceInfo::GeneralMorph(BltKind kind, CSurfaceInfo* src, const MorphPolygon* polygon, std::int32_t) {
    if (kind != BltKind::Copy && kind != BltKind::CopyKeyed && kind != BltKind::BlendAlpha) return BltResult::Error;
    if (src == nullptr) return BltResult::Error;

    const CBltLocks locks(this, src);
    if (!locks.Held()) return BltResult::Error;

    const SurfaceType srcType = src->GetType();
    const SurfaceType dstType = GetType();
    const MorphInstance instance = FindMorphInstance(kind, srcType, dstType);
    if (instance == nullptr) return srcType == dstType ? BltResult::Ok : BltResult::UnsupportedPair;
    const DWORD key = kind == BltKind::CopyKeyed ? PackSourceColorKey(srcType, dstType, src->GetColorKey()) : 0;
    instance(src, this, key, polygon);
    return BltResult::Ok;
}

}  // namespace tobikumoGameSDK3rd
