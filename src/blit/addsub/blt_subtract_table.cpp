// Kind 3: the saturating subtract.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kSubtractTable = MakeBltTableFrom<ForwardBltSubtract>(addsub_pairs::Plain{});

}  // namespace tobikumoGameSDK3rd
