#include <cstdint>

#include "blit/addsub/blt_addsub.h"
#include "blit/blend/blend_dispatch.h"
#include "blit/blend/blt_blend.h"
#include "blit/core/blt_copy.h"
#include "blit/core/blt_dispatch_table.h"
#include "blit/core/pixel_classes.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

namespace {

struct KindTable {
    BltKind kind;
    const BltTable* table;
};

// Every kind's tables. Kinds without a line here have no instance yet.
constexpr KindTable kRegistry[] = {
    {BltKind::Copy, &kCopyTableFromPacked},
    {BltKind::Copy, &kCopyTableFromWide},
    {BltKind::CopyKeyed, &kCopyKeyedTable},
    {BltKind::Add, &kAddTable}, {BltKind::Subtract, &kSubtractTable},
    {BltKind::AddKeyed, &kAddKeyedTable}, {BltKind::SubtractKeyed, &kSubtractKeyedTable},
    {BltKind::AddRate, &kAddRateTable}, {BltKind::SubtractRate, &kSubtractRateTable},
    {BltKind::AddRateKeyed, &kAddRateKeyedTable}, {BltKind::SubtractRateKeyed, &kSubtractRateKeyedTable},
    {BltKind::BlendAlpha, &kBlendAlphaTable},
    {BltKind::BlendRate, &kBlendRateTable},
    {BltKind::BlendRateKeyed, &kBlendRateKeyedTable},
    {BltKind::BlendTwoRates, &kBlendTwoRatesTable},
    {BltKind::BlendTwoRatesKeyed, &kBlendTwoRatesKeyedTable},
};

// The registry by kind code (0 to 17), in the registry's order, so a blit
// finds its kind's tables by one index instead of a walk of the registry.
struct KindTables {
    const BltTable* tables[2] = {nullptr, nullptr};
};
constexpr int kKindCount = 18;

struct TablesByKind {
    KindTables kinds[kKindCount];
};

constexpr TablesByKind MakeTablesByKind() {
    TablesByKind byKind{};
    int used[kKindCount] = {};  // counted, as the tables' addresses are not compared at compile time
    for (const KindTable& entry : kRegistry) {
        const int kind = static_cast<int>(entry.kind);
        if (used[kind] == 2) throw "a kind has at most two tables";  // stops the compile
        byKind.kinds[kind].tables[used[kind]++] = entry.table;
    }
    return byKind;
}
constexpr TablesByKind kTablesByKind = MakeTablesByKind();

bool IsKeyed(BltKind kind) {
    switch (kind) {
    case BltKind::CopyKeyed:
    case BltKind::AddKeyed:
    case BltKind::SubtractKeyed:
    case BltKind::AddRateKeyed:
    case BltKind::SubtractRateKeyed:
    case BltKind::BlendRateKeyed:
    case BltKind::BlendTwoRatesKeyed: return true;
    default: return false;
    }
}

int ParameterWords(BltKind kind) {
    const int k = static_cast<int>(kind);
    if (k == 16 || k == 17) return 2;
    return (k >= 6 && k <= 9) || k == 14 || k == 15 ? 1 : 0;
}

}  // namespace

BltInstance FindBltInstance(BltKind kind, SurfaceType src, SurfaceType dst) {
    const auto code = static_cast<std::uint32_t>(kind);
    if (code >= kKindCount) return nullptr;
    for (const BltTable* table : kTablesByKind.kinds[code].tables) {
        if (table == nullptr) break;
        if (BltInstance instance = table->Find(src, dst)) return instance;
    }
    return nullptr;
}

namespace {

// Inline into GeneralBlt: a keyed blit packs its key on every call.
inline DWORD PackKey(SurfaceType src, SurfaceType dst, DWORD colorKey) {
    switch (src) {
    case SurfaceType::RGB565: return PackColorKey<PixelRGB565>(colorKey, dst);
    case SurfaceType::RGB555: return PackColorKey<PixelRGB555>(colorKey, dst);
    case SurfaceType::RGB888: return PackColorKey<PixelRGB888>(colorKey, dst);
    case SurfaceType::BGR888: return PackColorKey<PixelBGR888>(colorKey, dst);
    case SurfaceType::XRGB8888: return PackColorKey<PixelXRGB8888>(colorKey, dst);
    case SurfaceType::XBGR8888: return PackColorKey<PixelXBGR8888>(colorKey, dst);
    case SurfaceType::ARGB4565: return PackColorKey<PixelARGB4565>(colorKey, dst);
    case SurfaceType::ARGB4555: return PackColorKey<PixelARGB4555>(colorKey, dst);
    case SurfaceType::ARGB8888: return PackColorKey<PixelARGB8888>(colorKey, dst);
    case SurfaceType::ABGR8888: return PackColorKey<PixelABGR8888>(colorKey, dst);
    default: return 0;
    }
}

}  // namespace

DWORD PackSourceColorKey(SurfaceType src, SurfaceType dst, DWORD colorKey) { return PackKey(src, dst, colorKey); }

BltResult CSurfaceInfo::GeneralBlt(BltKind kind, CSurfaceInfo* src, const BltPlacement* placement,
                                   const DWORD* params) {
    const auto code = static_cast<std::uint32_t>(kind);
    if (code > 17 || (code >= 11 && code <= 13)) return BltResult::Error;
    // Refused before anything is locked: nothing to draw from, or a kind
    // whose rates would be read through a null pointer.
    if (src == nullptr) return BltResult::Error;
    const int words = ParameterWords(kind);
    if (words > 0 && params == nullptr) return BltResult::Error;

    // The blend kinds without a key lock for themselves.
    if (kind == BltKind::BlendAlpha) return DispatchBltBlendAlpha(src, this, placement);
    if (kind == BltKind::BlendRate) return DispatchBltBlendRate(src, this, placement, {static_cast<BYTE>(params[0])});
    if (kind == BltKind::BlendTwoRates) {
        return DispatchBltBlendTwoRates(src, this, placement,
                                        {static_cast<BYTE>(params[0]), static_cast<BYTE>(params[1])});
    }

    const CBltLocks locks(this, src);
    if (!locks.Held()) return BltResult::Error;

    const SurfaceType srcType = src->GetType();
    const SurfaceType dstType = GetType();
    BltArgs args;
    if (IsKeyed(kind)) args.Key = PackKey(srcType, dstType, src->GetColorKey());
    if (words >= 1) args.Param0 = params[0];
    if (words >= 2) args.Param1 = params[1];

    if (BltInstance instance = FindBltInstance(kind, srcType, dstType)) {
        // A blit clipped away entirely still reports success.
        instance(*src, *this, args, placement);
        return BltResult::Ok;
    }
    if (srcType == dstType || (kind == BltKind::Copy && !IsPixelFormat(srcType))) return BltResult::Ok;
    return BltResult::UnsupportedPair;
}

}  // namespace tobikumoGameSDK3rd
