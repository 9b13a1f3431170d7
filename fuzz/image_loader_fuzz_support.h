#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "draw/dib_surface.h"
#include "file/image_loader.h"
#include "file/memory_file.h"
#include "platform/backend.h"
#include "platform/file/headless/file_memory_system.h"
#include "platform/picture/picture_stb_decoder.h"
#include "surface/surface_info.h"

// Shared by the BMP and tbg reader targets: the input becomes a file of the
// given name in the in-memory file system and goes through the whole loader:
// load, size, conversion into two surface formats, and rendering.
namespace image_loader_fuzz {

inline void Setup() {
    platform::SelectBackend(platform::BackendKind::Headless);
    platform::SetPictureDecodeLimit(1 << 16);
}

inline void Run(const std::string& name, const std::uint8_t* data, std::size_t size) {
    using namespace tobikumoGameSDK3rd;
    platform::headless::PutFile("/game/" + name, std::vector<std::uint8_t>(data, data + size));
    CMemoryFile file;
    if (file.Read(name) != 0) return;
    CImageLoader loader;
    if (loader.Load(&file) != 0) return;
    std::int32_t w = 0, h = 0;
    if (loader.GetSize(&w, &h) != 0 || w <= 0 || h <= 0 || static_cast<std::int64_t>(w) * h > (1 << 16)) return;
    for (SurfaceType type : {SurfaceType::ARGB8888, SurfaceType::RGB565, SurfaceType::BGR888}) {
        const int bytes = BytesPerPixel(type);
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * bytes);
        CSurfaceInfo surface;
        surface.SetSurface(pixels.data(), w * bytes, w, h, type);
        loader.ConvertToSurface(&surface);
    }
    CDIBSurface dib;
    if (dib.CreateSurface(16, 16, 24, false) == 0) loader.Render(dib.GetDC());
    platform::PALETTEENTRY palette[256];
    loader.GetPalette(palette);
}

}  // namespace image_loader_fuzz
