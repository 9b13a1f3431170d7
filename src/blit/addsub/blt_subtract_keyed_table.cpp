// Kind 5: the colour-keyed saturating subtract.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kSubtractKeyedTable = MakeBltTableFrom<ForwardBltSubtractKeyed>(addsub_pairs::Keyed{});

}  // namespace tobikumoGameSDK3rd
