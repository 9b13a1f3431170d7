#pragma once

#include <cstdint>
#include <string>

#include "surface/surface_info.h"

// The two image writers of a surface: a 24-bit BMP file and the SDK's own
// tbg file (ARGB8888, plain or LZSS-packed). They read the rectangle through
// the surface's pixels as they stand, without locking.
namespace tobikumoGameSDK3rd {

// Results of both: -1 the clamped rectangle is empty; -2 the surface has no
// pixels or a format that cannot be converted to the file's (nothing is
// written); otherwise CMemoryFile::Write's result: 0 written, 1 the file did
// not open, 2 written only in part, 3 not closed.
inline constexpr std::int32_t kSaveEmptyRect = -1;
inline constexpr std::int32_t kSaveUnconvertible = -2;

// rect null: the whole surface.
std::int32_t SaveSurfaceBitmap(const CSurfaceInfo& surface, const std::string& fileName, const RECT* rect);
// Packed when compress is set and packing pays.
std::int32_t SaveSurfaceTbg(const CSurfaceInfo& surface, const std::string& fileName, const RECT* rect,
                            bool compress);

}  // namespace tobikumoGameSDK3rd
