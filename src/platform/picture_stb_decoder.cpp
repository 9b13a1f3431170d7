/*
 * Decodes JPEG, GIF and BMP pictures from memory into top-down RGBA pixels with the stb_image
 * decoder, which is compiled only into this file. It checks the signature and reads the header's
 * size before any pixels are decoded.
 */
#include "platform/picture_stb_decoder.h"

#include <climits>
#include <cstring>

// The decoder's own code is kept private to this file and out of the
// project's warning set.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
// stb_image refuses any picture wider or taller than 65536 pixels.
#define STBI_MAX_DIMENSIONS (1 << 16)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace platform {

bool DecodePicture(const BYTE* data, std::size_t size, DecodedPicture* out) {
    // At least four bytes, so the signature checks below stay in bounds; at most INT_MAX, because
    // stb_image takes the length as an int.
    if (!data || !out || size < 4 || size > static_cast<std::size_t>(INT_MAX)) return false;
    bool jpeg = data[0] == 0xFF && data[1] == 0xD8;
    bool gif = std::memcmp(data, "GIF8", 4) == 0;
    bool bmp = data[0] == 'B' && data[1] == 'M';
    if (!jpeg && !gif && !bmp) return false;
    int w = 0, h = 0, channels = 0;
    int len = static_cast<int>(size);
    // Reads only the header, so the size limit applies before any pixel memory is allocated.
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return false;
    // The product is taken in long long, so even 65536 by 65536 cannot overflow. For example, 4096
    // by 4096 is exactly 1 << 24 and passes, while 4097 by 4096 is refused.
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > kMaxPicturePixels) return false;
    // Asking for 4 channels makes stb convert every source to RGBA; `channels` gets the file's own
    // count.
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return false;
    out->width = w;
    out->height = h;
    // The pixels are copied out because stb's buffer must be freed with stbi_image_free.
    out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace platform
