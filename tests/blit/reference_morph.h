#pragma once

#include <cstdint>

#include "reference_model.h"
#include "surface/morph_polygon.h"

// The polygon blit (kinds 0, 1 and 10) of the reference model: every row's
// ends and every pixel's source position computed afresh in closed form
// from the edge it lies on, and the blend written with plain integer
// arithmetic (no lookup tables). It refuses and repairs what the blit does:
// fewer than two points, no height, a side that turns upwards or a source
// point outside the source draw nothing; zero-height edges are left out;
// the clip rectangle is cut to the destination.
namespace tobikumoGameSDK3rd::reference {

// The 26 pairs that every kind of the polygon blit serves.
bool MorphSupported(SurfaceType src, SurfaceType dst);

// Writes into `d` what kind `kind` does to one destination pixel with the
// source pixel `s`; `packedKey` is the key in the source's format (kind 1).
void MorphPixel(int kind, SurfaceType src, SurfaceType dst, const std::uint8_t* s, std::uint8_t* d,
                std::uint32_t packedKey);

// The whole polygon blit of a supported pair. False when a pixel it would
// sample lies outside the source (the model then stops).
bool Morph(int kind, const Surface& src, const Surface& dst, const MorphPolygon& polygon, std::uint32_t colorKey);

}  // namespace tobikumoGameSDK3rd::reference
