#pragma once

#include "blit/addsub/blt_addsub.h"
#include "blit/core/blt_copy.h"

// The (source, destination) pairs of the saturating blits. Pairs that
// change the same bytes share the instance named after the first of them
// (the fourth pair argument pair): the two byte orders of one layout, and
// an 8888 alpha format onto itself, whose alpha is never read, with the
// XRGB8888 (XBGR8888) loop where no key compares the fourth byte.
namespace tobikumoGameSDK3rd {

namespace addsub_pairs {

using namespace pixel_short_names;

// Every alpha format onto its plain forms, every plain format onto its
// alpha forms, every format onto itself.
template <class SelfAlpha8888, class SelfAlphaBGR8888>
using Common = BltPairList<
    BltPair<A565, P565>, BltPair<A555, P555>, BltPair<A888, P888>, BltPair<AB88, B888, A888, P888>,
    BltPair<A888, X888>, BltPair<AB88, XB88, A888, X888>,
    BltPair<P565, A565>, BltPair<P555, A555>,
    BltPair<P888, A888>, BltPair<B888, A888>, BltPair<X888, A888>, BltPair<XB88, A888>,
    BltPair<P888, AB88>, BltPair<B888, AB88>, BltPair<X888, AB88>, BltPair<XB88, AB88>,
    BltPair<P565, P565>, BltPair<P555, P555>, BltPair<P888, P888>, BltPair<B888, B888, P888, P888>,
    BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>,
    BltPair<A565, A565>, BltPair<A555, A555>, SelfAlpha8888, SelfAlphaBGR8888>;

// Kinds 2, 3, 6 and 7.
using Plain = Common<BltPair<A888, A888, X888, A888>, BltPair<AB88, AB88, XB88, AB88>>;
// Kinds 4 and 5: the 8888 alpha formats compare three bytes of the key.
using Keyed = Common<BltPair<A888, A888>, BltPair<AB88, AB88, A888, A888>>;
// Kinds 8 and 9: the same-format pairs but RGB888.
using RateKeyed = BltPairList<BltPair<P565, P565>, BltPair<P555, P555>, BltPair<B888, B888, P888, P888>,
                              BltPair<X888, X888>, BltPair<XB88, XB88, X888, X888>, BltPair<A565, A565>,
                              BltPair<A555, A555>, BltPair<A888, A888>, BltPair<AB88, AB88, A888, A888>>;

}  // namespace addsub_pairs

}  // namespace tobikumoGameSDK3rd
