// Kind 2: the saturating add.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kAddTable = MakeBltTableFrom<ForwardBltAdd>(addsub_pairs::Plain{});

}  // namespace tobikumoGameSDK3rd
