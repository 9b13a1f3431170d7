// Kind 1 of the polygon blit: the colour-keyed copy.
#include "blit/morph/blt_morph.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// The 32-bit formats with alpha test three key bytes and those without four,
// so onto themselves they share two instances, not one.
constinit const MorphTable kMorphCopyKeyedTable = MakePairTableFrom<MorphTable, ForwardMorphCopyKeyed>(
    morph_pairs::Copies{}, BltPairList<BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>, BltPair<A888, A888>,
                                       BltPair<AB88, AB88, A888, A888>>{});

}  // namespace tobikumoGameSDK3rd
