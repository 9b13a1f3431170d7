// Kind 0 of the polygon blit: the copy.
#include "blit/morph/blt_morph.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// Same-size pairs that move the same bytes share the first pair's instance.
constinit const MorphTable kMorphCopyTable = MakePairTable<MorphTable, ForwardMorphCopy,
    BltPair<P565, P565>, BltPair<P555, P555, P565, P565>,
    BltPair<P888, P888>, BltPair<B888, B888>,
    BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>, BltPair<A888, A888, X888, X888>,
    BltPair<AB88, AB88, X888, X888>,
    BltPair<A565, A565>, BltPair<A555, A555, A565, A565>,
    BltPair<A565, P565>, BltPair<A555, P555>,
    BltPair<A888, P888>, BltPair<AB88, B888>, BltPair<A888, X888>, BltPair<AB88, XB88>,
    BltPair<P565, A565>, BltPair<P555, A555, P565, A565>,
    BltPair<P888, A888>, BltPair<B888, A888>, BltPair<X888, A888>, BltPair<XB88, A888>,
    BltPair<P888, AB88>, BltPair<B888, AB88>, BltPair<X888, AB88>, BltPair<XB88, AB88>>();

}  // namespace tobikumoGameSDK3rd
