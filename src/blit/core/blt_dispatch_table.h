#pragma once

#include <cstdint>

#include "platform/win_types.h"
#include "surface/blit_records.h"
#include "surface/surface_type.h"

// The dispatch of CSurfaceInfo::GeneralBlt: for each kind, tables of loop
// instances indexed by (source format, destination format), generated at
// compile time from the kind's list of pairs. A kind may spread its pairs
// over several tables (one per translation unit, so the heavy template
// instantiation compiles in parallel); a new kind is a new operation, a pair
// list and one line in the registry of general_blt.cpp.
namespace tobikumoGameSDK3rd {

class CSurfaceInfo;

// Everything GeneralBlt prepares for an instance; each kind's entry takes
// what its loop needs.
struct BltArgs {
    platform::DWORD Key = 0;     // the colour key packed into the source format
    platform::DWORD Param0 = 0;  // first parameter word (rate, source rate)
    platform::DWORD Param1 = 0;  // second parameter word (destination rate)
};

using BltInstance = std::int32_t (*)(const CSurfaceInfo& src, CSurfaceInfo& dst, const BltArgs& args,
                                     const BltPlacement* placement);

// Codes -1 to 13; any other code has no instance.
inline constexpr int kSurfaceTypeSlots = 15;
inline constexpr int SurfaceTypeSlot(SurfaceType type) {
    const int code = static_cast<int>(type);
    return code >= -1 && code <= 13 ? code + 1 : -1;
}

// Instances of one operation by (source format, destination format); the
// effect blit's tables hold BltInstance, the polygon blit's its own kind.
template <class Instance>
struct PairTable {
    Instance entries[kSurfaceTypeSlots][kSurfaceTypeSlots]{};

    Instance Find(SurfaceType src, SurfaceType dst) const {
        const int s = SurfaceTypeSlot(src);
        const int d = SurfaceTypeSlot(dst);
        return s < 0 || d < 0 ? nullptr : entries[s][d];
    }
};
using BltTable = PairTable<BltInstance>;

// One supported pair: the formats it serves (Src, Dst, each a class with a
// static Type) and the loop instance it runs, which several pairs that do
// the same bytes may share (InstSrc, InstDst).
template <class Src, class Dst, class InstSrc = Src, class InstDst = Dst>
struct BltPair {
    static constexpr SurfaceType SrcType = Src::Type;
    static constexpr SurfaceType DstType = Dst::Type;
    using InstanceSrc = InstSrc;
    using InstanceDst = InstDst;
};

// Entry<S, D>::Run is the kind's table entry for the instance over (S, D).
template <class Table, template <class, class> class Entry, class... Pairs>
constexpr Table MakePairTable() {
    Table table{};
    ((table.entries[SurfaceTypeSlot(Pairs::SrcType)][SurfaceTypeSlot(Pairs::DstType)] =
          &Entry<typename Pairs::InstanceSrc, typename Pairs::InstanceDst>::Run),
     ...);
    return table;
}
template <template <class, class> class Entry, class... Pairs>
constexpr BltTable MakeBltTable() {
    return MakePairTable<BltTable, Entry, Pairs...>();
}

// A named list of pairs, so kinds that serve the same pairs share one list.
template <class... Pairs>
struct BltPairList {};

template <template <class, class> class Entry, class... Pairs>
constexpr BltTable MakeBltTableFrom(BltPairList<Pairs...>) {
    return MakeBltTable<Entry, Pairs...>();
}
template <class Table, template <class, class> class Entry, class... Pairs, class... More>
constexpr Table MakePairTableFrom(BltPairList<Pairs...>, BltPairList<More...> = {}) {
    return MakePairTable<Table, Entry, Pairs..., More...>();
}

// The loop instance of a kind for a pair of formats, or null.
BltInstance FindBltInstance(BltKind kind, SurfaceType src, SurfaceType dst);

// A source surface's colour key (0xAARRGGBB) packed into one pixel of the
// source format, as the keyed kinds compare it (PackColorKey); 0 for a
// format without pixel class.
platform::DWORD PackSourceColorKey(SurfaceType src, SurfaceType dst, platform::DWORD colorKey);

}  // namespace tobikumoGameSDK3rd
