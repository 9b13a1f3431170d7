// An image plug-in's picture is outside data: its header may claim more
// than the blocks it handed back hold.
#include <cstring>

#include "draw/dib_surface.h"
#include "draw_test_support.h"
#include "file/image_loader.h"
#include "file/memory_file.h"
#include "platform/kernel/local_memory.h"
#include "platform/module/headless/module_fake_library.h"

namespace tobikumoGameSDK3rd {
namespace {

// What the next GetPicture hands back: a header claiming width x height at
// 24 bits, with `bitsBytes` of pixels and `headerBytes` of header.
struct Claim {
    std::int32_t width;
    std::int32_t height;
    std::size_t headerBytes;
    std::size_t bitsBytes;
};
// Set for each case before the loader runs, and read by GetPicture when it is called.
Claim g_claim;

std::int32_t IsSupported(const char*, const void* data) { return std::memcmp(data, "XYZ!", 4) == 0 ? 1 : 0; }
std::int32_t GetPictureInfo(const void*, std::int32_t, std::uint32_t, void* info) {
    std::int32_t fields[4] = {0, 0, 2, 1};
    std::memcpy(info, fields, sizeof fields);
    return 0;
}
std::int32_t GetPicture(const void*, std::int32_t, std::uint32_t, void** info, void** bits, void*, std::int32_t) {
    // LPTR blocks are fixed and zeroed, so the handle is itself the address written through below.
    platform::HLOCAL headerBlock = platform::LocalAlloc(platform::LPTR, g_claim.headerBytes);
    platform::HLOCAL pixelBlock = platform::LocalAlloc(platform::LPTR, g_claim.bitsBytes);
    platform::BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = g_claim.width;
    header.biHeight = g_claim.height;
    header.biPlanes = 1;
    header.biBitCount = 24;
    // Copies at most headerBytes. A 16-byte block keeps biSize through biBitCount but not the rest
    // of the 40 bytes biSize claims.
    std::memcpy(headerBlock, &header, std::min(sizeof header, g_claim.headerBytes));
    *info = headerBlock;
    *bits = pixelBlock;
    return 0;
}

platform::FARPROC Export(auto* function) { return reinterpret_cast<platform::FARPROC>(function); }

class ImagePlugInBounds : public draw_test::HeadlessDrawTest {};

TEST_F(ImagePlugInBounds, APictureLargerThanItsBlocksIsRefused) {
    platform::headless::ResetFakeModules();
    platform::headless::PutFile("/game/SPI/ifXYZ.spi", "library");
    platform::headless::RegisterFakeModule("/game/SPI/ifXYZ.spi", {{"IsSupported", Export(&IsSupported)},
                                                                   {"GetPictureInfo", Export(&GetPictureInfo)},
                                                                   {"GetPicture", Export(&GetPicture)}});
    std::vector<std::uint8_t> picture(2048, 0);
    std::memcpy(picture.data(), "XYZ!", 4);
    platform::headless::PutFile("/game/photo.xyz", picture);
    // Two 24-bit pixels need an 8-byte row (6 rounded up to 4), so 4 bytes is short. Width 4000
    // needs 12000 bytes per row.
    struct Case {
        const char* name;
        Claim claim;
        int result;
    } cases[] = {
        {"blocks that hold the picture", {2, 1, 40, 8}, 0},
        {"a pixel block shorter than a row", {2, 1, 40, 4}, 1},
        {"a row wider than the pixel block", {4000, 1, 40, 8}, 1},
        {"a header cut short", {2, 1, 16, 8}, 1},
    };
    for (const Case& c : cases) {
        g_claim = c.claim;
        CMemoryFile file;
        ASSERT_EQ(file.Read("photo.xyz"), 0);
        // A fresh loader for each case, so nothing from an earlier claim is carried over.
        CImageLoader loader;
        ASSERT_EQ(loader.Load(&file), 0) << c.name;
        CDIBSurface dib;
        ASSERT_EQ(dib.CreateSurface(2, 1, 32, false), 0);
        // Load accepts every case; a claim larger than its blocks shows up as Render returning 1.
        EXPECT_EQ(loader.Render(dib.GetDC()), c.result) << c.name;
    }
    platform::headless::ResetFakeModules();
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
