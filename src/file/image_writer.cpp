/*
 * Writes a rectangle of a surface to disk as a 24-bit BMP or as a tbg file, the two formats
 * CImageLoader reads by hand. Each writer clamps the rectangle to the surface and refuses an empty
 * rectangle or a pixel type it cannot convert. It then builds the whole file in one byte vector
 * and hands it to CMemoryFile::Write in a single call. CSurfaceInfo's SaveBitmap and SaveTbg
 * forward to these writers.
 */
#include "file/image_writer.h"

#include <cstring>
#include <memory>
#include <vector>

#include "file/image_loader_formats.h"
#include "file/lzss_compressor.h"
#include "file/memory_file.h"
#include "surface/pixel_row_convert.h"

namespace tobikumoGameSDK3rd {
namespace {

// Values are stored low byte first whatever the host's byte order, matching the loader's reads.
void PutLe16(platform::BYTE* p, std::uint32_t v) {
    p[0] = static_cast<platform::BYTE>(v);
    p[1] = static_cast<platform::BYTE>(v >> 8);
}
void PutLe32(platform::BYTE* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<platform::BYTE>(v >> (8 * i));
}

// Files larger than this are not written: their sizes would not fit the
// headers' 32-bit fields.
constexpr std::int64_t kMaxFileBytes = 0x7FFFFFFF;

// The address of pixel (x, y), found from the pitch and the bytes per pixel.
const platform::BYTE* RowAt(const CSurfaceInfo& s, std::int32_t x, std::int32_t y) {
    return s.GetPixels() + static_cast<std::ptrdiff_t>(y) * s.GetPitch() +
           static_cast<std::ptrdiff_t>(x) * s.GetBytesPerPixel();
}

int WriteFile(const std::string& fileName, const std::vector<platform::BYTE>& bytes) {
    CMemoryFile file;
    // The result of CMemoryFile::Write is returned unchanged. The size always fits a DWORD because
    // both writers stop at kMaxFileBytes.
    return file.Write(fileName, bytes.data(), static_cast<platform::DWORD>(bytes.size()));
}

}  // namespace

std::int32_t SaveSurfaceBitmap(const CSurfaceInfo& surface, const std::string& fileName, const RECT* rect) {
    RECT r;
    surface.ClampRect(&r, rect);
    const std::int64_t w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return kSaveEmptyRect;
    if (!surface.IsValid() || !surface.GetPixels() ||
        !CanConvertPixelRow(surface.GetType(), SurfaceType::RGB888))
        return kSaveUnconvertible;
    // Example: a width of 5 is 15 bytes, padded to 16, so the file is 54 + 16 x h bytes.
    const std::int64_t rowBytes = BmpRowBytes(w, 24);
    const std::int64_t fileSize = kBmpHeadersSize + rowBytes * h;
    if (fileSize > kMaxFileBytes) return kSaveUnconvertible;

    // Zero-filled, so the padding at the end of each row is zero.
    std::vector<platform::BYTE> file(static_cast<std::size_t>(fileSize), 0);
    platform::BYTE* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    PutLe32(p + 2, static_cast<std::uint32_t>(fileSize));
    PutLe32(p + 10, kBmpHeadersSize);
    // The 40-byte information header. Compression at offset 30 stays 0 (BI_RGB) from the zero
    // fill.
    PutLe32(p + 14, 40);
    PutLe32(p + 18, static_cast<std::uint32_t>(w));
    // A positive height marks the rows as bottom-up.
    PutLe32(p + 22, static_cast<std::uint32_t>(h));
    PutLe16(p + 26, 1);
    PutLe16(p + 28, 24);
    // Resolution in pixels per metre at offsets 38 and 42; 3780 is about 96 per inch.
    PutLe32(p + 38, 3780);
    PutLe32(p + 42, 3780);
    for (std::int64_t k = 0; k < h; ++k) {
        // k = 0 writes the rectangle's last row (r.bottom - 1) first, as bottom-up storage needs.
        const std::int32_t y = r.bottom - 1 - static_cast<std::int32_t>(k);
        ConvertPixelRow(RowAt(surface, r.left, y), surface.GetType(), p + kBmpHeadersSize + k * rowBytes,
                        SurfaceType::RGB888, static_cast<std::int32_t>(w));
    }
    return WriteFile(fileName, file);
}

std::int32_t SaveSurfaceTbg(const CSurfaceInfo& surface, const std::string& fileName, const RECT* rect,
                            bool compress) {
    RECT r;
    surface.ClampRect(&r, rect);
    const std::int64_t w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0) return kSaveEmptyRect;
    if (!surface.IsValid() || !surface.GetPixels() ||
        !CanConvertPixelRow(surface.GetType(), SurfaceType::ARGB8888))
        return kSaveUnconvertible;
    const std::int64_t raw = w * h * 4;
    // The 24-byte header is included, so the whole file fits the 32-bit size fields.
    if (raw + static_cast<std::int64_t>(sizeof(TbgHeader)) > kMaxFileBytes) return kSaveUnconvertible;

    // A whole ARGB8888 surface without row gaps is its own pixel data.
    std::vector<platform::BYTE> converted;
    const platform::BYTE* pixels = surface.GetPixels();
    const bool whole = w == surface.GetWidth() && h == surface.GetHeight();
    if (!(whole && surface.GetType() == SurfaceType::ARGB8888 && surface.GetPitch() == w * 4)) {
        converted.resize(static_cast<std::size_t>(raw));
        // Rows are written top first, as the tbg layout stores them, with no padding: w x 4 bytes
        // each.
        for (std::int64_t y = 0; y < h; ++y)
            ConvertPixelRow(RowAt(surface, r.left, r.top + static_cast<std::int32_t>(y)), surface.GetType(),
                            converted.data() + y * w * 4, SurfaceType::ARGB8888, static_cast<std::int32_t>(w));
        pixels = converted.data();
    }

    TbgHeader header;
    std::memcpy(header.Magic, kTbgMagic, 4);
    header.Width = static_cast<std::int32_t>(w);
    header.Height = static_cast<std::int32_t>(h);
    header.Packed = 0;
    header.RawSize = static_cast<std::uint32_t>(raw);
    header.StoredSize = header.RawSize;
    platform::BYTE* packed = nullptr;
    if (compress) {
        auto codec = std::make_unique<CLZSSCompressor>();
        platform::DWORD packedSize = 0;
        // The packed form is kept only when Encode returns 0 and hands back a buffer. Otherwise
        // the file stays unpacked with StoredSize equal to RawSize.
        if (codec->Encode(pixels, &packed, header.RawSize, &packedSize, true) == 0 && packed) {
            header.Packed = 1;
            header.StoredSize = packedSize;
        } else {
            delete[] packed;
            packed = nullptr;
        }
    }
    // The file is the 24-byte header followed by StoredSize bytes of pixel data, packed or plain.
    std::vector<platform::BYTE> file(sizeof(TbgHeader) + header.StoredSize);
    std::memcpy(file.data(), &header, sizeof header);
    std::memcpy(file.data() + sizeof header, packed ? packed : pixels, header.StoredSize);
    delete[] packed;
    return WriteFile(fileName, file);
}

// The descriptor's two writers live here, beside the file formats they write.
std::int32_t CSurfaceInfo::SaveBitmap(const std::string& fileName, const RECT* rect) {
    return SaveSurfaceBitmap(*this, fileName, rect);
}

std::int32_t CSurfaceInfo::SaveTbg(const std::string& fileName, const RECT* rect, bool compress) {
    return SaveSurfaceTbg(*this, fileName, rect, compress);
}

}  // namespace tobikumoGameSDK3rd
