// Kind 15: blend at one rate, colour-key pixels left out.
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kBlendRateKeyedTable = MakeBltTableFrom<ForwardBltBlendRateKeyed>(blend_pairs::Rates{});

}  // namespace tobikumoGameSDK3rd
