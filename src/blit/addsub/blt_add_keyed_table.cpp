// Kind 4: the colour-keyed saturating add.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kAddKeyedTable = MakeBltTableFrom<ForwardBltAddKeyed>(addsub_pairs::Keyed{});

}  // namespace tobikumoGameSDK3rd
