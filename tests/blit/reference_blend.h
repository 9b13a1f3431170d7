#pragma once

#include <cstdint>

#include "reference_model.h"

// The blend kinds (10, 14 to 17) of the reference model, written from their
// formulas with plain integer arithmetic (no lookup tables) and the closed
// forms of the two stretch walks.
namespace tobikumoGameSDK3rd::reference {

// Whether a blend kind has a loop for the pair.
bool BlendSupported(int kind, SurfaceType src, SurfaceType dst);

// GeneralBlt's result for a blend kind when the locks succeed.
int ExpectedBlendResult(int kind, SurfaceType src, SurfaceType dst);

// What the vector routine of kind 14 (XRGB8888 onto itself) writes for one
// pixel: each colour byte floor((s * rate + d * (255 - rate)) / 256), the
// weighted sum divided once, and byte 3 = 0; no equality test.
std::uint32_t VectorRatePixel(std::uint32_t s, std::uint32_t d, int rate);

// Writes into `d` what blend kind `kind` does to one destination pixel with
// the source pixel `s`; rates are the low bytes of the parameter words.
// `vector` selects the vector routine of kind 14 for XRGB8888 onto itself.
void BlendPixel(int kind, SurfaceType src, SurfaceType dst, const std::uint8_t* s, std::uint8_t* d,
                std::uint32_t param0, std::uint32_t param1, bool vector);

// The whole of a blend blit of a supported pair.
void BlendBlit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement,
               std::uint32_t colorKey, std::uint32_t param0, std::uint32_t param1, bool vector);

}  // namespace tobikumoGameSDK3rd::reference
