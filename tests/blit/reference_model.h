#pragma once

#include <cstdint>
#include <vector>

#include "surface/blit_records.h"
#include "surface/surface_type.h"

// A model of the copy blits and the effects written straight from their
// formulas (channel tables, the closed form of the stretch mapping), on
// plain byte buffers, sharing no code with the loops it checks.
namespace tobikumoGameSDK3rd::reference {

// One destination pixel and the source pixel it shows.
struct MappedPixel {
    int dstX, dstY, srcX, srcY;
};

// Every visible destination pixel of a placement.
std::vector<MappedPixel> MapPlacement(int dstWidth, int dstHeight, int srcWidth, int srcHeight,
                                      const BltPlacement& placement);

// 'R' raw copy, 'C' conversion, 'P' palette lookup, 0 unsupported (kind 0).
char CopyStep(SurfaceType src, SurfaceType dst);
bool KeyedCopySupported(SurfaceType src, SurfaceType dst);

// The colour key as GeneralBlt hands it to a keyed loop.
std::uint32_t PackKey(SurfaceType src, SurfaceType dst, std::uint32_t colorKey);
bool IsKeyPixel(SurfaceType src, const std::uint8_t* pixel, std::uint32_t packedKey);

// Writes into `d` what a copy of the source pixel `s` writes.
void CopyPixel(SurfaceType src, SurfaceType dst, const std::uint8_t* s, std::uint8_t* d,
               const std::uint8_t* paletteTable);

// GeneralBlt's result for kinds 0 and 1 when the locks succeed.
int ExpectedCopyResult(int kind, SurfaceType src, SurfaceType dst);

// A surface as the model sees it.
struct Surface {
    std::uint8_t* pixels;
    int pitch, width, height;
    SurfaceType type;
};

// The whole of a kind 0 or 1 blit of a supported pair.
void Blit(int kind, const Surface& src, const Surface& dst, const BltPlacement& placement, std::uint32_t colorKey,
          const std::uint8_t* paletteTable);

// One effect on the clamped rectangle (null: the whole surface); `value` is
// the fill colour, rate, colour or block size.
void Effect(int kind, const Surface& surface, const RECT* rect, std::uint32_t value);

}  // namespace tobikumoGameSDK3rd::reference
