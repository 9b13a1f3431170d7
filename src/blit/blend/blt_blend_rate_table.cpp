// Kind 14: blend at one rate (XRGB8888 onto itself also has a vector routine,
// chosen by DispatchBltBlendRate).
#include "blit/blend/blt_blend.h"

namespace tobikumoGameSDK3rd {

constinit const BltTable kBlendRateTable = MakeBltTableFrom<ForwardBltBlendRate>(blend_pairs::Rates{});

}  // namespace tobikumoGameSDK3rd
