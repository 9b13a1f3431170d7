// Kind 16: blend at a source and a destination rate.
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kBlendTwoRatesTable = MakeBltTableFrom<ForwardBltBlendTwoRates>(blend_pairs::Rates{});

}  // namespace tobikumoGameSDK3rd
