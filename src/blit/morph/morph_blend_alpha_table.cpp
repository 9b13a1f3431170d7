// Kind 10 of the polygon blit: blend by the source's alpha.
#include "blit/morph/blt_morph.h"

namespace tobikumoGameSDK3rd {

constinit const MorphTable kMorphBlendAlphaTable =
    MakePairTableFrom<MorphTable, ForwardMorphBlendAlpha>(blend_pairs::Rates{});

}  // namespace tobikumoGameSDK3rd
