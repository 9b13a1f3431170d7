#pragma once

#include "platform/display/ddraw_types.h"
#include "surface/surface_type.h"

namespace tobikumoGameSDK3rd {

// Recognises the pixel format of a DirectDraw surface.
class CDirectDrawSurfaceManager {
public:
    // -1 for null, 0 when the description cannot be read, 1 for a format
    // the system cannot draw (logged with its masks), else the format.
    static SurfaceType GetSurfaceType(platform::IDirectDrawSurface* surface);
};

}  // namespace tobikumoGameSDK3rd
