// Kind 8: the colour-keyed saturating add of a rate-scaled source.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kAddRateKeyedTable = MakeBltTableFrom<ForwardBltAddRateKeyed>(addsub_pairs::RateKeyed{});

}  // namespace tobikumoGameSDK3rd
