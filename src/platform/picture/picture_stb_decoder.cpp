#include "platform/picture/picture_stb_decoder.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

// The decoder's own code is kept private to this file and out of the
// project's warning set.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_GIF
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS (1 << 16)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#pragma GCC diagnostic ignored "-Wshadow"
// Corrupt JPEG streams drive the decoder's bit buffer into shifts by 32 and
// its coefficient products past the int range: garbage pixel values, never
// a memory access, but undefined to the sanitizer. Only these two arithmetic
// checks are left out; memory checks stay on.
#ifdef __clang__
#pragma clang attribute push(__attribute__((no_sanitize("shift", "signed-integer-overflow"))), apply_to = function)
#endif
#include <stb/stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop

namespace platform {
namespace {

// This release of the decoder trusts a JPEG's Huffman tables: it overruns
// its 257-entry size list when a table's symbol counts add up to more than
// 256, and reads a table that no DHT segment defined from uninitialised
// memory. Both are checked here first; such a file is refused.
bool JpegHuffmanTablesFit(const BYTE* data, std::size_t size) {
    bool defined[2][4] = {};  // [class: 0 DC, 1 AC][table id]
    bool progressive = false;
    std::size_t pos = 2;
    while (pos + 4 <= size) {
        if (data[pos] != 0xFF) {  // entropy-coded bytes between markers
            ++pos;
            continue;
        }
        const BYTE marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;
            continue;
        }
        if (marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            pos += 2;
            continue;
        }
        if (marker == 0xD9) break;
        const std::size_t length = (static_cast<std::size_t>(data[pos + 2]) << 8) | data[pos + 3];
        if (length < 2) return false;
        const std::size_t end = std::min(pos + 2 + length, size);
        if (marker == 0xC2) progressive = true;
        if (marker == 0xC4) {
            for (std::size_t p = pos + 4; p < end;) {
                if (p + 17 > end) return false;
                std::size_t symbols = 0;
                for (int i = 1; i <= 16; ++i) symbols += data[p + i];
                if (symbols > 256) return false;
                const BYTE kind = data[p] >> 4, id = data[p] & 15;
                if (kind > 1 || id > 3) return false;
                defined[kind][id] = true;
                p += 17 + symbols;
            }
        }
        if (marker == 0xDA) {  // start of scan: every table it uses must exist
            if (pos + 5 > end) return false;
            const std::size_t components = data[pos + 4];
            const std::size_t spectral = pos + 5 + components * 2;
            if (spectral + 3 > end) return false;
            const bool dcScan = !progressive || data[spectral] == 0;
            const bool acScan = !progressive || data[spectral] != 0;
            for (std::size_t c = 0; c < components; ++c) {
                const BYTE tables = data[pos + 6 + c * 2];
                if ((dcScan && ((tables >> 4) > 3 || !defined[0][tables >> 4])) ||
                    (acScan && ((tables & 15) > 3 || !defined[1][tables & 15])))
                    return false;
            }
        }
        pos += 2 + length;
    }
    return true;
}

std::uint32_t Le16(const BYTE* p) { return static_cast<std::uint32_t>(p[0] | (p[1] << 8)); }
std::uint32_t Le32(const BYTE* p) { return Le16(p) | (Le16(p + 2) << 16); }
void Put(std::vector<BYTE>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<BYTE>(value >> (8 * i)));
}

// The decoder sizes a BMP's colour table from the gap before the pixels
// (wrongly for an OS/2 file's 12-byte core header and its three-byte
// entries) and then draws pixels that name entries it never filled from
// uninitialised memory. Such files are rewritten first: a 40-byte header
// and a full table of four-byte entries, black where the file holds none.
// The core header keeps 16-bit width and height, no compression and no
// top-down rows.
bool NeedsColourTableRewrite(const BYTE* data, std::size_t size) {
    if (size < 30) return false;
    const std::uint32_t headerSize = Le32(data + 14);
    if (headerSize == 12) return true;
    if (headerSize < 40 || size < 54 || Le32(data + 30) != 0) return false;
    const std::uint32_t bits = Le16(data + 28);
    if (bits < 1 || bits > 8) return false;
    const std::uint64_t offset = Le32(data + 10);
    return offset < 14 + headerSize || (offset - 14 - headerSize) / 4 < (1u << bits);
}

// False when the header is cut short, the pixels would start inside it or
// beyond the file, or a palette image holds no colour at all.
bool RewriteColourTable(const BYTE* data, std::size_t size, std::vector<BYTE>* out) {
    const std::uint32_t headerSize = Le32(data + 14);
    const bool core = headerSize == 12;
    const std::uint64_t infoEnd = 14 + static_cast<std::uint64_t>(headerSize);
    if (size < (core ? 26 : 54)) return false;
    const std::uint64_t offset = Le32(data + 10);
    if (offset < infoEnd || offset > size) return false;
    const std::uint32_t width = core ? Le16(data + 18) : Le32(data + 18);
    const std::uint32_t height = core ? Le16(data + 20) : Le32(data + 22);
    const std::uint32_t planes = Le16(data + (core ? 22 : 26));
    const std::uint32_t bits = Le16(data + (core ? 24 : 28));
    const std::uint64_t entryBytes = core ? 3 : 4;
    const std::uint64_t colors = bits >= 1 && bits <= 8 ? 1u << bits : 0;
    const std::uint64_t stored = std::min<std::uint64_t>((offset - infoEnd) / entryBytes, colors);
    if (colors > 0 && stored == 0) return false;  // no colour at all
    const std::uint32_t newOffset = static_cast<std::uint32_t>(54 + colors * 4);
    out->clear();
    out->reserve(newOffset + (size - offset));
    out->push_back('B');
    out->push_back('M');
    Put(*out, static_cast<std::uint32_t>(newOffset + (size - offset)), 4);
    Put(*out, 0, 4);
    Put(*out, newOffset, 4);
    Put(*out, 40, 4);
    Put(*out, width, 4);
    Put(*out, height, 4);
    Put(*out, planes, 2);
    Put(*out, bits, 2);
    for (int field = 0; field < 6; ++field) Put(*out, field == 4 ? static_cast<std::uint32_t>(colors) : 0, 4);
    for (std::uint64_t i = 0; i < colors; ++i) {
        const BYTE* entry = data + infoEnd + i * entryBytes;
        if (i < stored) {
            out->insert(out->end(), {entry[0], entry[1], entry[2], 0});
        } else {
            out->insert(out->end(), 4, 0);
        }
    }
    out->insert(out->end(), data + offset, data + size);
    return true;
}

// The decoder reads past the end of a short BMP as zeros; a BMP whose
// uncompressed rows are not all in the file is refused instead.
bool BmpRowsPresent(const BYTE* data, std::size_t size) {
    if (size < 54 || Le32(data + 14) < 40) return false;
    const std::uint64_t offset = Le32(data + 10);
    const std::int64_t width = static_cast<std::int32_t>(Le32(data + 18));
    const std::int64_t height = static_cast<std::int32_t>(Le32(data + 22));
    const std::uint32_t bits = Le16(data + 28);
    const std::uint32_t compression = Le32(data + 30);
    if (compression != 0 && compression != 3) return true;
    if (width <= 0 || height == 0 || bits == 0) return false;
    const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
    const std::uint64_t rows = static_cast<std::uint64_t>(height < 0 ? -height : height);
    return offset <= size && stride * rows <= size - offset;
}

// In an uncompressed 32-bit BMP the fourth byte of a pixel is padding that
// the display ignores; the decoder takes it for alpha whenever one pixel's
// is not 0, which hid every pixel whose byte was 0.
bool BmpFourthByteIsPadding(const BYTE* data, std::size_t size) {
    return size >= 34 && Le32(data + 14) >= 40 && Le16(data + 28) == 32 && Le32(data + 30) == 0;
}

std::atomic<long long> g_pixelLimit{kMaxPicturePixels};

}  // namespace

void SetPictureDecodeLimit(long long pixels) { g_pixelLimit.store(pixels > 0 ? pixels : kMaxPicturePixels); }

bool DecodePicture(const BYTE* data, std::size_t size, DecodedPicture* out) {
    if (!data || !out || size < 4 || size > static_cast<std::size_t>(INT_MAX)) return false;
    bool jpeg = data[0] == 0xFF && data[1] == 0xD8;
    bool gif = std::memcmp(data, "GIF8", 4) == 0;
    bool bmp = data[0] == 'B' && data[1] == 'M';
    if (!jpeg && !gif && !bmp) return false;
    if (jpeg && !JpegHuffmanTablesFit(data, size)) return false;
    std::vector<BYTE> rewritten;
    if (bmp && NeedsColourTableRewrite(data, size)) {
        if (!RewriteColourTable(data, size, &rewritten)) return false;
        if (rewritten.size() > static_cast<std::size_t>(INT_MAX)) return false;
        data = rewritten.data();
        size = rewritten.size();
    }
    if (bmp && !BmpRowsPresent(data, size)) return false;
    int w = 0, h = 0, channels = 0;
    int len = static_cast<int>(size);
    if (!stbi_info_from_memory(data, len, &w, &h, &channels)) return false;
    // A top-down BMP reports its height negative here; the decoder turns its
    // rows upright.
    if (bmp && h < 0 && h != INT_MIN) h = -h;
    if (w <= 0 || h <= 0 || static_cast<long long>(w) * h > g_pixelLimit.load()) return false;
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &channels, 4);
    if (!pixels) return false;
    out->width = w;
    out->height = h;
    out->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    if (bmp && BmpFourthByteIsPadding(data, size)) {
        for (std::size_t i = 3; i < out->rgba.size(); i += 4) out->rgba[i] = 255;
    }
    return true;
}

}  // namespace platform
