// Kind 7: the saturating subtract of a rate-scaled source.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kSubtractRateTable = MakeBltTableFrom<ForwardBltSubtractRate>(addsub_pairs::Plain{});

}  // namespace tobikumoGameSDK3rd
