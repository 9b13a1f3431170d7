// Kind 10: blend by the source's alpha.
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// Pairs that differ only in byte order share the ARGB instance: every
// channel gets the same formula.
constinit const BltTable kBlendAlphaTable = MakeBltTable<ForwardBltBlendAlpha,
    BltPair<A565, P565>, BltPair<A565, A565>, BltPair<A555, P555>, BltPair<A555, A555>,
    BltPair<A888, P888>, BltPair<A888, X888>, BltPair<A888, A888>,
    BltPair<AB88, B888, A888, P888>, BltPair<AB88, XB88, A888, X888>, BltPair<AB88, AB88, A888, A888>>();

}  // namespace tobikumoGameSDK3rd
