/*
 * Reads an image held whole in a CMemoryFile and hands its pixels to a device context or a
 * surface. Load clears the loader, then tries the BMP, tbg, platform picture and plug-in readers
 * in turn and stops at the first that returns 0. Whichever reader succeeded leaves its own state
 * set (BmpInfo, IsTbgImage, Picture or PlugIn), and GetSize, Render and ConvertToSurface branch on
 * that state. BMP and tbg state points into the file's memory, and Release, also run by the
 * destructor, forgets every source.
 */
#include "file/image_loader.h"

#include <cstring>
#include <memory>
#include <vector>

#include "file/file_path.h"
#include "file/image_loader_formats.h"
#include "file/lzss_compressor.h"
#include "file/memory_file.h"
#include "platform/gdi/gdi_dc.h"
#include "platform/kernel/local_memory.h"
#include "surface/pixel_row_convert.h"
#include "surface/surface_info.h"

namespace tobikumoGameSDK3rd {

using platform::BYTE;
using platform::DWORD;
using platform::FAILED;
using platform::HRESULT;
using platform::SUCCEEDED;
using platform::TRUE;

// The factory exists from static initialisation on and hands out CImageLoader objects.
KTL::counted_ptr<CImageLoaderFactoryBase> ImageLoaderFactory = [] {
    KTL::counted_ptr<CImageLoaderFactoryBase> factory;
    factory.attach(new CImageLoaderFactory);
    return factory;
}();

std::string ImagePlugInDirectory = "SPI";

namespace {

// Fields are assembled byte by byte, so odd offsets such as 18 or 22 in a BMP header can be read
// and the host's byte order does not matter.
std::uint32_t Le32(const BYTE* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t Le16(const BYTE* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// HIMETRIC to pixels at the screen's pixels per inch, rounded as MulDiv does.
std::int32_t HimetricToPixels(platform::LONG himetric, int perInch) {
    // The product is taken in 64 bits so large HIMETRIC values cannot overflow; adding or
    // subtracting 1270 (half of 2540) rounds halves away from zero. Example: 1000 at 96 gives
    // 96000, then 97270 / 2540 = 38, where plain division would give 37.
    std::int64_t n = static_cast<std::int64_t>(himetric) * perInch;
    return static_cast<std::int32_t>(n >= 0 ? (n + 1270) / 2540 : (n - 1270) / 2540);
}

int ScreenPixelsPerInch(int index) {
    platform::HDC screen = platform::GetDC(nullptr);
    // 96 stands in when no screen DC can be had or it reports a non-positive value.
    if (!screen) return 96;
    int perInch = platform::GetDeviceCaps(screen, index);
    platform::ReleaseDC(nullptr, screen);
    return perInch > 0 ? perInch : 96;
}

bool FitsSurface(const CSurfaceInfo* s, std::int32_t w, std::int32_t h) {
    // The surface may be larger than the image; the converters write only its top-left w by h
    // pixels.
    return s && s->IsValid() && s->GetPixels() && s->GetWidth() >= w && s->GetHeight() >= h;
}

}  // namespace

CImageLoader::~CImageLoader() { Release(); }

std::int32_t CImageLoader::Load(CMemoryFile* file) {
    // Release first, so no source from an earlier image survives into the next. File is then set
    // before the readers run, because tbg conversion and the plug-in read it later.
    Release();
    File = file;
    if (!file || !file->GetMemory()) return 1;
    if (LoadBmp(file) == 0) return 0;
    if (LoadTbg(file) == 0) return 0;
    if (LoadOlePicture(file) == 0) return 0;
    if (LoadImagePlugIn(file) == 0) return 0;
    return 1;
}

// Besides the magic, every header field that decides where the reader looks
// is checked against the file, so a truncated or lying BMP is refused here
// instead of read beyond its end.
std::int32_t CImageLoader::LoadBmp(CMemoryFile* file) {
    // Cleared first, so a refused BMP leaves BmpInfo null, which the other methods take as "not a
    // BMP".
    BmpFile = nullptr;
    BmpInfo = nullptr;
    BmpBits = nullptr;
    const BYTE* m = file->GetMemory();
    const std::uint64_t size = file->GetSize();
    if (size < kBmpHeadersSize || m[0] != 'B' || m[1] != 'M') return 1;
    const std::uint64_t bitsOffset = Le32(m + 10);
    const std::uint64_t infoSize = Le32(m + 14);
    // Width and height go through int32_t, so a negative value stays negative and is refused
    // below. That includes a top-down BMP with a negative height.
    const std::int64_t width = static_cast<std::int32_t>(Le32(m + 18));
    const std::int64_t height = static_cast<std::int32_t>(Le32(m + 22));
    const int bitCount = Le16(m + 28);
    const std::uint32_t compression = Le32(m + 30);
    // The pixel offset must lie past both headers and inside the file.
    if (bitsOffset < kBmpHeadersSize || bitsOffset >= size) return 1;
    if (infoSize < 40 || kBmpFileHeaderSize + infoSize > size) return 1;
    // The product is 64-bit. Example: 4096 x 4096 = 2^24 passes, while 4097 x 4096 is refused.
    if (width <= 0 || height <= 0 || width * height > kMaxPixels) return 1;
    if (bitCount >= 1 && bitCount <= 8) {
        std::uint64_t colors = Le32(m + 46);
        // A count of 0, or one above what the depth allows, means the full table. At 8 bits that
        // is 256 entries, 1024 bytes, which must fit after the information header.
        if (colors == 0 || colors > (1u << bitCount)) colors = 1u << bitCount;
        if (kBmpFileHeaderSize + infoSize + colors * 4 > size) return 1;
    }
    // The pixel-size check applies only to uncompressed and bitfield images; other compressions
    // skip it.
    if (compression == platform::BI_RGB || compression == platform::BI_BITFIELDS) {
        const std::uint64_t stride = platform::DibStride(width, bitCount);
        if (stride == 0 || stride * static_cast<std::uint64_t>(height) > size - bitsOffset) return 1;
    }
    BmpFile = m;
    BmpInfo = reinterpret_cast<const platform::BITMAPINFOHEADER*>(m + kBmpFileHeaderSize);
    BmpBits = m + bitsOffset;
    // These byte counts bound every later read: Render passes them to the bounded blit, and
    // GetPalette reads no further than BmpInfoBytes.
    BmpInfoBytes = static_cast<std::size_t>(size - kBmpFileHeaderSize);
    BmpBitsBytes = static_cast<std::size_t>(size - bitsOffset);
    return 0;
}

// Only a name ending in ".tbg" (any case) is taken as tbg, so an image held
// under a memory name never is. 1 another suffix, 2 no magic, 3 a header
// that does not agree with the file.
std::int32_t CImageLoader::LoadTbg(CMemoryFile* file) {
    std::string suffix = ExtractSuffix(file->GetName());
    // Lower-casing makes the check case-blind: "a.TBG" passes, "a.tga" returns 1.
    LowerCaseDbcs(suffix);
    if (suffix != "tbg") return 1;
    const BYTE* m = file->GetMemory();
    const std::uint64_t size = file->GetSize();
    if (size < 4 || std::memcmp(m, kTbgMagic, 4) != 0) return 2;
    if (size < sizeof(TbgHeader)) return 3;
    TbgHeader h;
    // The header is copied out rather than cast, since the file's memory need not be aligned for
    // its 32-bit fields.
    std::memcpy(&h, m, sizeof h);
    const std::int64_t pixels = static_cast<std::int64_t>(h.Width) * h.Height;
    if (h.Width <= 0 || h.Height <= 0 || pixels > kMaxPixels) return 3;
    // RawSize must be exactly width x height x 4, for example 400 for 10 x 10. That product is at
    // most 2^26, so it fits the 32-bit field.
    if (h.RawSize != pixels * 4 || h.StoredSize > size - sizeof(TbgHeader)) return 3;
    // Only Packed 0 or 1 is known. Unpacked data must hold at least RawSize bytes, because
    // conversion reads RawSize bytes straight from the file.
    if (h.Packed > 1 || (h.Packed == 0 && h.StoredSize < h.RawSize)) return 3;
    TbgWidth = h.Width;
    TbgHeight = h.Height;
    IsTbgImage = true;
    return 0;
}

// The picture loader gets its own copy of the bytes, which serves memory
// names and scrambled files alike.
std::int32_t CImageLoader::LoadOlePicture(CMemoryFile* file) {
    platform::IStream* stream = nullptr;
    if (FAILED(platform::CreateStreamOnMemory(file->GetMemory(), file->GetSize(), &stream))) {
        // On failure Release clears File as well.
        Release();
        return 1;
    }
    platform::IPicture* picture = nullptr;
    HRESULT hr = platform::OleLoadPicture(stream, static_cast<platform::LONG>(file->GetSize()), TRUE, &picture);
    stream->Release();
    if (FAILED(hr) || !picture) {
        Release();
        return 2;
    }
    Picture = picture;
    return 0;
}

std::int32_t CImageLoader::LoadImagePlugIn(CMemoryFile* file) {
    // A refused picture's Release forgot the file; the plug-in reads it later.
    File = file;
    // Example: "photo.png" gives "SPI/ifpng.spi", which MakeFullPath resolves against the base
    // directory with "/" turned into "\". The suffix keeps its case ("ifPNG.spi"), and a name
    // without a dot gives "if.spi".
    const std::string path = MakeFullPath(ImagePlugInDirectory + "/if" + ExtractSuffix(file->GetName()) + ".spi");
    PlugIn = platform::LoadLibraryA(path.c_str());
    if (!PlugIn) return 1;
    IsSupportedProc = reinterpret_cast<ImagePlugInIsSupported>(platform::GetProcAddress(PlugIn, "IsSupported"));
    GetPictureInfoProc =
        reinterpret_cast<ImagePlugInGetPictureInfo>(platform::GetProcAddress(PlugIn, "GetPictureInfo"));
    GetPictureProc = reinterpret_cast<ImagePlugInGetPicture>(platform::GetProcAddress(PlugIn, "GetPicture"));
    // A plug-in missing an entry point is never called through it.
    if (!IsSupportedProc || !GetPictureInfoProc || !GetPictureProc) {
        Release();
        return 1;
    }
    // IsSupported is handed the first 2048 bytes, so a file of 2047 bytes or fewer is refused
    // before it is called.
    if (file->GetSize() <= 2047) return 1;
    // A non-zero answer from IsSupported means the plug-in takes the file; no file name is passed.
    if (IsSupportedProc(nullptr, file->GetMemory()) != 0) return 0;
    Release();
    return 1;
}

std::int32_t CImageLoader::GetSize(std::int32_t* width, std::int32_t* height) {
    if (!width || !height) return 1;
    // Width and height are read again from header offsets 18 and 22; LoadBmp has already proved
    // both positive.
    if (BmpInfo) {
        *width = static_cast<std::int32_t>(Le32(BmpFile + 18));
        *height = static_cast<std::int32_t>(Le32(BmpFile + 22));
        return 0;
    }
    if (IsTbgImage) {
        *width = TbgWidth;
        *height = TbgHeight;
        return 0;
    }
    if (Picture) {
        platform::LONG w = 0, h = 0;
        if (FAILED(Picture->get_Width(&w)) || FAILED(Picture->get_Height(&h))) return 1;
        *width = HimetricToPixels(w, ScreenPixelsPerInch(platform::LOGPIXELSX));
        *height = HimetricToPixels(h, ScreenPixelsPerInch(platform::LOGPIXELSY));
        return 0;
    }
    if (PlugIn && File) {
        BYTE info[64] = {};
        // The 64-byte record is zeroed so fields the plug-in leaves alone read as 0. A non-zero
        // return from the plug-in is a failure.
        if (GetPictureInfoProc(File->GetMemory(), static_cast<std::int32_t>(File->GetSize()), 1, info) != 0) return 1;
        *width = static_cast<std::int32_t>(Le32(info + 8));
        *height = static_cast<std::int32_t>(Le32(info + 12));
        return 0;
    }
    return 1;
}

std::int32_t CImageLoader::Render(platform::HDC dc) {
    std::int32_t w = 0, h = 0;
    // GetSize runs first as the "anything loaded" test. A tbg image has a size but no branch
    // below, so it falls through to 1.
    if (GetSize(&w, &h) != 0) return 1;
    if (BmpInfo) {
        int lines = platform::SetDIBitsToDeviceBounded(
            dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<platform::UINT>(h), BmpBits,
            BmpBitsBytes, reinterpret_cast<const platform::BITMAPINFO*>(BmpInfo), BmpInfoBytes,
            platform::DIB_RGB_COLORS);
        return lines > 0 ? 0 : 1;
    }
    if (Picture) {
        platform::LONG hmWidth = 0, hmHeight = 0;
        Picture->get_Width(&hmWidth);
        Picture->get_Height(&hmHeight);
        // The source rectangle starts at the picture's bottom (hmHeight) with a negative height,
        // because HIMETRIC y runs upward. The picture is drawn upright, scaled to w by h pixels.
        return SUCCEEDED(Picture->Render(dc, 0, 0, w, h, 0, hmHeight, hmWidth, -hmHeight, nullptr)) ? 0 : 1;
    }
    if (PlugIn && File) {
        // Handles from an earlier Render are freed before GetPicture overwrites them.
        FreeImagePlugInHandles();
        if (GetPictureProc(File->GetMemory(), static_cast<std::int32_t>(File->GetSize()), 1, &PictureInfo,
                           &PictureBits, nullptr, 0) != 0) {
            // A failed decode releases the whole loader, so later calls return 1.
            Release();
            return 1;
        }
        // Handles the plug-in did not make with LocalAlloc lock to null.
        void* info = platform::LocalLock(PictureInfo);
        void* bits = platform::LocalLock(PictureBits);
        int lines = 0;
        if (info && bits) {
            // The plug-in's header is outside data: read no further than
            // the blocks it made.
            lines = platform::SetDIBitsToDeviceBounded(
                dc, 0, 0, static_cast<DWORD>(w), static_cast<DWORD>(h), 0, 0, 0, static_cast<platform::UINT>(h), bits,
                platform::LocalSize(PictureBits), static_cast<const platform::BITMAPINFO*>(info),
                platform::LocalSize(PictureInfo), platform::DIB_RGB_COLORS);
        }
        if (info) platform::LocalUnlock(PictureInfo);
        if (bits) platform::LocalUnlock(PictureBits);
        // The handles live only for one draw; each Render asks the plug-in again.
        FreeImagePlugInHandles();
        if (lines > 0) return 0;
        Release();
        return 1;
    }
    return 1;
}

std::int32_t CImageLoader::ConvertToSurface(CSurfaceInfo* surface) {
    if (BmpInfo) return ConvertBmpToSurface(surface);
    if (IsTbgImage) return ConvertTbgToSurface(surface);
    // Picture and plug-in sources cannot be converted and give -1.
    return -1;
}

std::int32_t CImageLoader::ConvertBmpToSurface(CSurfaceInfo* surface) {
    // Anything but BI_RGB, bitfield images included, gives 2.
    if (Le32(BmpFile + 30) != platform::BI_RGB) return 2;
    const int bitCount = Le16(BmpFile + 28);
    if (bitCount != 16 && bitCount != 24) return 3;
    std::int32_t w = 0, h = 0;
    GetSize(&w, &h);
    if (!FitsSurface(surface, w, h)) return 3;
    // Example: 3 pixels at 24 bits is 9 bytes, padded to 12.
    const std::int64_t rowBytes = BmpRowBytes(w, bitCount);
    const SurfaceType fileType = bitCount == 16 ? SurfaceType::RGB555 : SurfaceType::RGB888;
    for (std::int32_t y = 0; y < h; ++y) {
        // BMP rows are stored bottom-up, so surface row y comes from file row h - 1 - y.
        ConvertPixelRow(BmpBits + (h - 1 - y) * rowBytes, fileType,
                        surface->GetPixels() + static_cast<std::ptrdiff_t>(y) * surface->GetPitch(), surface->GetType(),
                        w);
    }
    return 0;
}

std::int32_t CImageLoader::ConvertTbgToSurface(CSurfaceInfo* surface) {
    std::int32_t w = 0, h = 0;
    if (GetSize(&w, &h) != 0) return -1;
    if (!FitsSurface(surface, w, h)) return 3;
    TbgHeader header;
    // The header is read again from the file; LoadTbg has already checked it against the file
    // size.
    std::memcpy(&header, File->GetMemory(), sizeof header);
    const BYTE* data = File->GetMemory() + sizeof(TbgHeader);
    const std::int64_t rowBytes = static_cast<std::int64_t>(w) * 4;
    auto convertRows = [&](const BYTE* pixels) {
        for (std::int32_t y = 0; y < h; ++y)
            ConvertPixelRow(pixels + y * rowBytes, SurfaceType::ARGB8888,
                            surface->GetPixels() + static_cast<std::ptrdiff_t>(y) * surface->GetPitch(),
                            surface->GetType(), w);
    };
    if (header.Packed == 0) {
        convertRows(data);
        return 0;
    }
    auto codec = std::make_unique<CLZSSCompressor>();
    // When the surface already has the file's layout (ARGB8888 with a pitch of exactly w x 4), the
    // stream is decoded straight into its pixels with no intermediate buffer.
    if (surface->GetType() == SurfaceType::ARGB8888 && surface->GetPitch() == rowBytes) {
        BYTE* out = surface->GetPixels();
        return codec->DecodeBounded(data, header.StoredSize, &out, header.RawSize, false) == 0 ? 0 : 3;
    }
    BYTE* buffer = nullptr;
    // With buffer null the codec supplies the buffer. It is freed here with delete[] whether or
    // not decoding succeeds.
    if (codec->DecodeBounded(data, header.StoredSize, &buffer, header.RawSize, true) != 0) {
        delete[] buffer;
        return 3;
    }
    convertRows(buffer);
    delete[] buffer;
    return 0;
}

std::int32_t CImageLoader::Release() {
    BmpFile = nullptr;
    BmpInfo = nullptr;
    BmpBits = nullptr;
    // Load stops at the first reader that succeeds, so neither a plug-in nor tbg state is set
    // alongside a picture.
    if (Picture) {
        // Forgotten whatever its count says: the loader holds no reference any more.
        platform::IPicture* picture = Picture;
        Picture = nullptr;
        // 0 when this Release dropped the last reference, 1 when others remain.
        return picture->Release() == 0 ? 0 : 1;
    }
    // The entry points are cleared with the library, so none is called into an unloaded module.
    if (PlugIn) platform::FreeLibrary(PlugIn);
    PlugIn = nullptr;
    IsSupportedProc = nullptr;
    GetPictureInfoProc = nullptr;
    GetPictureProc = nullptr;
    FreeImagePlugInHandles();
    IsTbgImage = false;
    TbgWidth = TbgHeight = 0;
    File = nullptr;
    return 0;
}

void CImageLoader::FreeImagePlugInHandles() {
    platform::LocalFree(PictureBits);
    platform::LocalFree(PictureInfo);
    // Nulling the handles keeps the next call from freeing them again.
    PictureBits = nullptr;
    PictureInfo = nullptr;
}

std::int32_t CImageLoader::GetPalette(platform::PALETTEENTRY* palette) {
    if (!BmpInfo || !palette) return 1;
    const int bitCount = Le16(BmpFile + 28);
    if (bitCount > 8) return 2;
    // The caller's array must hold 256 entries; all are cleared first.
    for (int i = 0; i < 256; ++i) palette[i] = platform::PALETTEENTRY{};
    for (int i = 0; i < 10; ++i) {
        // The first and last ten entries are PC_EXPLICIT, so their first byte is a system palette
        // index (0 to 9, 246 to 255) rather than a colour.
        palette[i] = platform::PALETTEENTRY{static_cast<BYTE>(i), 0, 0, platform::PC_EXPLICIT};
        palette[246 + i] = platform::PALETTEENTRY{static_cast<BYTE>(246 + i), 0, 0, platform::PC_EXPLICIT};
    }
    // 8-bit images get 236 = 256 - 20 entries, so their colours fill slots 10 to 245 between the
    // fixed ones.
    int colors = bitCount == 1 ? 2 : bitCount == 2 ? 4 : bitCount == 4 ? 16 : bitCount == 8 ? 236 : 0;
    // Only the table entries the file holds are read.
    const std::size_t available = BmpInfoBytes > 40 ? (BmpInfoBytes - 40) / 4 : 0;
    if (static_cast<std::size_t>(colors) > available) colors = static_cast<int>(available);
    const BYTE* table = reinterpret_cast<const BYTE*>(BmpInfo) + 40;
    for (int i = 0; i < colors; ++i) {
        // The file stores each entry as blue, green, red, reserved; PALETTEENTRY wants red, green,
        // blue, flags.
        palette[10 + i] = platform::PALETTEENTRY{table[i * 4 + 2], table[i * 4 + 1], table[i * 4],
                                                 static_cast<BYTE>(platform::PC_RESERVED | platform::PC_NOCOLLAPSE)};
    }
    return 0;
}

CImageLoaderBase* CImageLoaderFactory::Create() { return new (std::nothrow) CImageLoader; }

void BuildDibColorTable(platform::BITMAPINFO* info) {
    if (!info) return;
    auto* table = reinterpret_cast<BYTE*>(info) + 40;
    for (int i = 0; i < 256; ++i) {
        const bool fixed = i < 10 || i >= 246;
        table[i * 4] = 0;
        table[i * 4 + 1] = 0;
        // Entry i of 0 to 9 and 246 to 255 holds i in its third byte, the byte GetPalette takes
        // red from; all other entries are zero. The fourth byte is left as it is.
        table[i * 4 + 2] = fixed ? static_cast<BYTE>(i) : 0;
    }
}

}  // namespace tobikumoGameSDK3rd
