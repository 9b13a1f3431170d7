// Kind 17: blend at two rates, colour-key pixels left out.
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kBlendTwoRatesKeyedTable = MakeBltTableFrom<ForwardBltBlendTwoRatesKeyed>(blend_pairs::Rates{});

}  // namespace tobikumoGameSDK3rd
