#pragma once

#include <cstdint>
#include <string>

#include "foundation/ktl/counted_ptr.h"
#include "platform/gdi/gdi_types.h"
#include "platform/kernel/local_memory.h"
#include "platform/module/module_api.h"
#include "platform/picture/picture_loader.h"

// Turns the bytes of an image file, read whole by CMemoryFile, into pixels.
// Four sources are tried in order: BMP read by hand, the SDK's own "tbg"
// format, the platform's picture loader, and image plug-ins found by the
// file's suffix. The loader points into the file's memory: the file must
// stay loaded while the loader is used.
namespace tobikumoGameSDK3rd {

class CMemoryFile;
class CSurfaceInfo;

class CImageLoaderBase {
public:
    virtual std::int32_t Load(CMemoryFile* file) = 0;
    virtual std::int32_t GetSize(std::int32_t* width, std::int32_t* height) = 0;
    virtual bool IsTbg() = 0;
    virtual std::int32_t Render(platform::HDC dc) = 0;
    virtual std::int32_t ConvertToSurface(CSurfaceInfo* surface) = 0;
    virtual std::int32_t Release() = 0;
    virtual std::int32_t GetPalette(platform::PALETTEENTRY* palette) = 0;
    virtual ~CImageLoaderBase() = default;
};

// The entry points of an image plug-in (a library named "if" + suffix +
// ".spi" in ImagePlugInDirectory). IsSupported sees the first 2048 bytes of
// the file; GetPictureInfo fills a record whose signed 32-bit fields at
// offsets 8 and 12 are the width and height; GetPicture hands back two
// local memory handles (platform::LocalAlloc: a BITMAPINFO and the bits),
// which the loader locks to draw and frees with LocalFree.
using ImagePlugInIsSupported = std::int32_t (*)(const char* fileName, const void* first2048Bytes);
using ImagePlugInGetPictureInfo = std::int32_t (*)(const void* data, std::int32_t size, std::uint32_t flags,
                                                   void* info);
using ImagePlugInGetPicture = std::int32_t (*)(const void* data, std::int32_t size, std::uint32_t flags,
                                               void** bitmapInfo, void** bits, void* progress, std::int32_t user);

class CImageLoader : public CImageLoaderBase {
public:
    CImageLoader() = default;
    CImageLoader(const CImageLoader&) = delete;
    CImageLoader& operator=(const CImageLoader&) = delete;
    ~CImageLoader() override;

    // 0 when one source accepted the file, 1 when none did.
    std::int32_t Load(CMemoryFile* file) override;
    // 0, or 1 when nothing is loaded.
    std::int32_t GetSize(std::int32_t* width, std::int32_t* height) override;
    bool IsTbg() override { return IsTbgImage; }
    // Draws the whole image at (0, 0) of the DC: 0 drawn, 1 failed.
    std::int32_t Render(platform::HDC dc) override;
    // 0 converted; -1 a source it cannot convert; 2 a compressed BMP; 3 an
    // unsupported BMP depth, a failed tbg decode or a surface too small.
    std::int32_t ConvertToSurface(CSurfaceInfo* surface) override;
    std::int32_t Release() override;
    // 0; 1 no BMP loaded; 2 a BMP of more than 8 bits per pixel.
    std::int32_t GetPalette(platform::PALETTEENTRY* palette) override;

    virtual std::int32_t LoadBmp(CMemoryFile* file);
    virtual std::int32_t LoadTbg(CMemoryFile* file);
    virtual std::int32_t LoadOlePicture(CMemoryFile* file);
    virtual std::int32_t LoadImagePlugIn(CMemoryFile* file);
    virtual std::int32_t ConvertBmpToSurface(CSurfaceInfo* surface);
    virtual std::int32_t ConvertTbgToSurface(CSurfaceInfo* surface);
    virtual void FreeImagePlugInHandles();

    // Images larger than this many pixels are refused by every reader.
    static constexpr std::int64_t kMaxPixels = 1LL << 24;

private:
    const platform::BYTE* BmpFile = nullptr;
    const platform::BITMAPINFOHEADER* BmpInfo = nullptr;
    const platform::BYTE* BmpBits = nullptr;
    std::size_t BmpInfoBytes = 0;  // header and colour table, as far as the file holds them
    std::size_t BmpBitsBytes = 0;  // from the pixel offset to the end of the file
    bool IsTbgImage = false;
    std::int32_t TbgWidth = 0;
    std::int32_t TbgHeight = 0;
    platform::IPicture* Picture = nullptr;
    platform::HMODULE PlugIn = nullptr;
    ImagePlugInIsSupported IsSupportedProc = nullptr;
    ImagePlugInGetPictureInfo GetPictureInfoProc = nullptr;
    ImagePlugInGetPicture GetPictureProc = nullptr;
    CMemoryFile* File = nullptr;
    platform::HLOCAL PictureBits = nullptr;
    platform::HLOCAL PictureInfo = nullptr;
};

class CImageLoaderFactoryBase {
public:
    virtual CImageLoaderBase* Create() = 0;
    virtual ~CImageLoaderFactoryBase() = default;
};

class CImageLoaderFactory : public CImageLoaderFactoryBase {
public:
    // A new CImageLoader, or null when memory runs out.
    CImageLoaderBase* Create() override;
};

// The process-wide factory the planes and DIB surfaces get their loaders from.
extern KTL::counted_ptr<CImageLoaderFactoryBase> ImageLoaderFactory;
// The directory of the image plug-ins, relative to the base directory.
extern std::string ImagePlugInDirectory;

// Fills the 256-entry colour table after a 40-byte header with the static
// colour layout of GetPalette (entries 0-9 and 246-255 refer to themselves);
// nothing for null.
void BuildDibColorTable(platform::BITMAPINFO* info);

}  // namespace tobikumoGameSDK3rd
