// Kind 0 from the 16- and 24-bit formats.
#include "blit/core/blt_copy.h"

namespace tobikumoGameSDK3rd {

using namespace pixel_short_names;

// Four-argument pairs run the instance of the last two formats: RGB555 onto itself shares the
// RGB565 loop, and RGB555 onto ARGB4555 shares RGB565 onto ARGB4565. Unlisted pairs keep a null
// entry, so FindBltInstance returns null for them.
constinit const BltTable kCopyTableFromPacked = MakeBltTable<ForwardBltCopy,
    BltPair<P565, P565>, BltPair<P565, P555>, BltPair<P565, P888>, BltPair<P565, B888>,
    BltPair<P565, X888>, BltPair<P565, XB88>, BltPair<P565, A565>,
    BltPair<P555, PalettePixelSlot>, BltPair<P555, P565>, BltPair<P555, P555, P565, P565>,
    BltPair<P555, P888>, BltPair<P555, B888>, BltPair<P555, X888>, BltPair<P555, XB88>,
    BltPair<P555, A555, P565, A565>,
    BltPair<P888, P565>, BltPair<P888, P555>, BltPair<P888, P888>, BltPair<P888, B888>,
    BltPair<P888, X888>, BltPair<P888, XB88>, BltPair<P888, A888>,
    BltPair<B888, P565>, BltPair<B888, P555>, BltPair<B888, P888>, BltPair<B888, B888>,
    BltPair<B888, X888>, BltPair<B888, XB88>, BltPair<B888, A888>, BltPair<B888, AB88>>();

}  // namespace tobikumoGameSDK3rd
