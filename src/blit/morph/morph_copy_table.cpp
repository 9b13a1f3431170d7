// Kind 0 of the polygon blit: the copy.
#include "blit/morph/blt_morph.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// The four 32-bit formats onto themselves all move four bytes.
constinit const MorphTable kMorphCopyTable = MakePairTableFrom<MorphTable, ForwardMorphCopy>(
    morph_pairs::Copies{}, BltPairList<BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>,
                                       BltPair<A888, A888, X888, X888>, BltPair<AB88, AB88, X888, X888>>{});

}  // namespace tobikumoGameSDK3rd
