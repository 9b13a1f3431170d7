// Kind 15: blend at one rate, colour-key pixels left out.
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// The 26 pairs. Pairs that mirror each other's byte order (both sides
// swapped alike) share one instance: every channel gets the same formula.
constinit const BltTable kBlendRateKeyedTable = MakeBltTable<ForwardBltBlendRateKeyed,
    BltPair<P565, P565>, BltPair<P555, P555>, BltPair<A565, P565>, BltPair<A555, P555>,
    BltPair<P565, A565>, BltPair<P555, A555>, BltPair<A565, A565>, BltPair<A555, A555>,
    BltPair<P888, P888>, BltPair<B888, B888, P888, P888>,
    BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>,
    BltPair<A888, P888>, BltPair<AB88, B888, A888, P888>,
    BltPair<A888, X888>, BltPair<AB88, XB88, A888, X888>,
    BltPair<P888, A888>, BltPair<B888, AB88, P888, A888>,
    BltPair<B888, A888>, BltPair<P888, AB88, B888, A888>,
    BltPair<X888, A888>, BltPair<XB88, AB88, X888, A888>,
    BltPair<XB88, A888>, BltPair<X888, AB88, XB88, A888>,
    BltPair<A888, A888>, BltPair<AB88, AB88, A888, A888>>();

}  // namespace tobikumoGameSDK3rd
