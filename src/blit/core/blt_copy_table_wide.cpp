// Kind 0 from the 32-bit formats.
#include "blit/core/blt_copy.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// Pairs that move the same bytes share the instance named after the first
// of them: every 32-bit format onto itself, and ARGB8888 (ABGR8888) wherever
// its alpha is dropped and X is not written as 0.
constinit const BltTable kCopyTableFromWide = MakeBltTable<ForwardBltCopy,
    BltPair<X888, P565>, BltPair<X888, P555>, BltPair<X888, P888>, BltPair<X888, B888>,
    BltPair<X888, X888>, BltPair<X888, XB88>, BltPair<X888, A888>,
    BltPair<XB88, P565>, BltPair<XB88, P555>, BltPair<XB88, P888>, BltPair<XB88, B888>,
    BltPair<XB88, X888>, BltPair<XB88, XB88, X888, X888>, BltPair<XB88, A888>, BltPair<XB88, AB88>,
    BltPair<A565, P565>, BltPair<A565, P555>, BltPair<A565, P888>, BltPair<A565, B888>,
    BltPair<A565, X888>, BltPair<A565, XB88>, BltPair<A565, A565>, BltPair<A565, A555>,
    BltPair<A565, A888>, BltPair<A565, AB88>,
    BltPair<A555, P565>, BltPair<A555, P555>, BltPair<A555, P888>, BltPair<A555, B888>,
    BltPair<A555, X888>, BltPair<A555, XB88>, BltPair<A555, A565>, BltPair<A555, A555, A565, A565>,
    BltPair<A555, A888>, BltPair<A555, AB88>,
    BltPair<A888, P565, X888, P565>, BltPair<A888, P555, X888, P555>, BltPair<A888, P888, X888, P888>,
    BltPair<A888, B888, X888, B888>, BltPair<A888, X888>, BltPair<A888, XB88, X888, XB88>,
    BltPair<A888, A565>, BltPair<A888, A555>, BltPair<A888, A888, X888, X888>, BltPair<A888, AB88>,
    BltPair<AB88, P565, XB88, P565>, BltPair<AB88, P555, XB88, P555>, BltPair<AB88, P888, XB88, P888>,
    BltPair<AB88, B888, XB88, B888>, BltPair<AB88, X888, XB88, X888>, BltPair<AB88, XB88>,
    BltPair<AB88, A565>, BltPair<AB88, A555>, BltPair<AB88, A888>, BltPair<AB88, AB88, X888, X888>>();

}  // namespace tobikumoGameSDK3rd
