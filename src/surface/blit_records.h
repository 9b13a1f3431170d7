#pragma once

#include <cstdint>

#include "platform/win_types.h"

// The records every blit of one surface onto another is described by: the
// vocabulary of the surface descriptor's GeneralBlt and GeneralEffect.
namespace tobikumoGameSDK3rd {

using platform::POINT;
using platform::RECT;
using platform::SIZE;

// Operation codes of CSurfaceInfo::GeneralBlt; 11 to 13 are not assigned.
enum class BltKind : std::int32_t {
    Copy = 0,
    CopyKeyed = 1,
    Add = 2,
    Subtract = 3,
    AddKeyed = 4,
    SubtractKeyed = 5,
    AddRate = 6,
    SubtractRate = 7,
    AddRateKeyed = 8,
    SubtractRateKeyed = 9,
    BlendAlpha = 10,
    BlendRate = 14,
    BlendRateKeyed = 15,
    BlendTwoRates = 16,
    BlendTwoRatesKeyed = 17,
};
inline constexpr int kBltKindCount = 18;

enum class BltResult : std::int32_t {
    Ok = 0,               // done, or nothing was visible
    Error = 1,            // refused: bad kind, missing parameters or a failed lock
    UnsupportedPair = 2,  // no instance for the pair of pixel formats
};

// Which point of the destination rectangle BltPlacement::DstPoint names.
enum class BltBasePoint : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    MiddleLeft = 3,
    Center = 4,
    MiddleRight = 5,
    BottomLeft = 6,
    BottomCenter = 7,
    BottomRight = 8,
};

// The caller's placement: read only, during the call. A zeroed record copies
// the whole source, unscaled, to the destination's top-left corner.
struct BltPlacement {
    const POINT* DstPoint = nullptr;  // null: (0, 0)
    const SIZE* DstSize = nullptr;    // null: the cut source size; any other size stretches
    const RECT* SrcRect = nullptr;    // null: the whole source
    const RECT* ClipRect = nullptr;   // null: the whole destination
    std::int32_t BasePoint = 0;  // a BltBasePoint; values outside 1..8 act as 0
};

// What ClipBlt prepares for one loop. The stepping terms are written on the
// stretch path only. Nothing is set by construction: a loop reads only what
// ClipBlt wrote, and zeroing the record first cost a small sprite's blit
// about as much as its clipping.
struct BltClipResult {
    std::uint8_t SameSize;
    RECT SrcRect;
    RECT DstRect;
    RECT ClipRect;
    std::int32_t XError, XRemainder, XExtent, XStep;
    std::int32_t YError, YRemainder, YExtent, YStep;
};

// Parameter records: rates are the low byte of a parameter word, the key one
// pixel in the source's own format.
struct RateParam {
    std::uint8_t Rate = 0;
};
struct TwoRateParam {
    std::uint8_t SrcRate = 0;
    std::uint8_t DstRate = 0;
};
struct RateKeyParam {
    std::uint8_t Rate = 0;
    std::uint32_t Key = 0;
};
struct KeyRateParam {
    std::uint32_t Key = 0;
    std::uint8_t Rate = 0;
};
struct KeyTwoRateParam {
    std::uint32_t Key = 0;
    std::uint8_t SrcRate = 0;
    std::uint8_t DstRate = 0;
};

// Codes of CSurfaceInfo::GeneralEffect.
enum class EffectKind : std::int32_t {
    Fill = 0,
    Fade = 1,
    AddColor = 2,
    SubtractColor = 3,
    Negative = 4,
    Mosaic = 5,
};

}  // namespace tobikumoGameSDK3rd
