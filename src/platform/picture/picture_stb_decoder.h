#pragma once

#include <cstddef>
#include <vector>

#include "platform/win_types.h"

// The one place that holds the stb_image decoder.
namespace platform {

struct DecodedPicture {
    int width = 0;
    int height = 0;
    std::vector<BYTE> rgba;  // rows top-down, bytes R, G, B, A
};

// JPEG, GIF (first frame) and BMP only; a picture of more pixels than the
// limit is refused before it is decoded.
bool DecodePicture(const BYTE* data, std::size_t size, DecodedPicture* out);
inline constexpr long long kMaxPicturePixels = 1LL << 24;
// Lowers (or restores) the limit, for fuzzing, where large pictures only slow
// the search down.
void SetPictureDecodeLimit(long long pixels);

}  // namespace platform
