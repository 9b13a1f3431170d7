// Kind 6: the saturating add of a rate-scaled source.
#include "blit/addsub/blt_addsub_pairs.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kAddRateTable = MakeBltTableFrom<ForwardBltAddRate>(addsub_pairs::Plain{});

}  // namespace tobikumoGameSDK3rd
