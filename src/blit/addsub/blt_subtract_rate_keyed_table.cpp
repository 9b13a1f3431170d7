// Kind 9: the colour-keyed saturating subtract of a rate-scaled source.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kSubtractRateKeyedTable = MakeBltTableFrom<ForwardBltSubtractRateKeyed>(addsub_pairs::RateKeyed{});

}  // namespace tobikumoGameSDK3rd
