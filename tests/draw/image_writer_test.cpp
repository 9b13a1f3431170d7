/*
 * Tests SaveSurfaceBitmap and SaveSurfaceTbg by saving a surface, or a rectangle of it, into the
 * headless file system under /game. The bytes are then read back through Written and Le32, or
 * reloaded through CImageLoader and compared pixel by pixel. CoordinateSurface makes each pixel
 * encode its own position, so any byte in a file shows which pixel it came from. Refused saves
 * must return kSaveUnconvertible or kSaveEmptyRect and create no file.
 */
#include "file/image_writer.h"

#include <cstring>

#include "draw_test_support.h"
#include "file/image_loader.h"
#include "file/memory_file.h"

namespace tobikumoGameSDK3rd {
namespace {

using Bytes = std::vector<std::uint8_t>;
using draw_test::PixelOf;

std::uint32_t Le32(const Bytes& b, size_t at) {
    std::uint32_t v;
    // memcpy avoids an unaligned 32-bit read at arbitrary offsets.
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

class ImageWriterTest : public draw_test::HeadlessDrawTest {
protected:
    // If the file is missing, this records a failure and returns an empty vector.
    Bytes Written(const std::string& name) {
        auto file = platform::headless::GetFile("/game/" + name);
        EXPECT_TRUE(file.has_value()) << name;
        return file ? *file : Bytes();
    }
};

// A surface whose pixel at (x, y) holds red x, green y and blue 7.
struct CoordinateSurface {
    std::vector<std::uint8_t> memory;
    CSurfaceInfo info;
    CoordinateSurface(int w, int h) : memory(static_cast<size_t>(w) * h * 4) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t* p = &memory[(static_cast<size_t>(y) * w + x) * 4];
                // In memory order blue, green, red, then a fourth byte of 0x55 that no saved file
                // keeps.
                p[0] = 7;
                p[1] = static_cast<std::uint8_t>(y);
                p[2] = static_cast<std::uint8_t>(x);
                p[3] = 0x55;
            }
        info.SetSurface(memory.data(), w * 4, w, h, SurfaceType::XRGB8888);
    }
};

TEST_F(ImageWriterTest, BitmapOfOnePixelIsFiftyEightBytesWithZeroPadding) {
    CoordinateSurface s(1, 1);
    ASSERT_EQ(SaveSurfaceBitmap(s.info, "one.bmp", nullptr), 0);
    Bytes f = Written("one.bmp");
    // 58 bytes = 14 + 40 header bytes plus one row of 3 pixel bytes padded to 4.
    ASSERT_EQ(f.size(), 58u);
    EXPECT_EQ(f[0], 'B');
    EXPECT_EQ(f[1], 'M');
    EXPECT_EQ(Le32(f, 2), 58u);
    EXPECT_EQ(Le32(f, 10), 54u);
    EXPECT_EQ(Le32(f, 14), 40u);
    EXPECT_EQ(Le32(f, 18), 1u);
    EXPECT_EQ(Le32(f, 22), 1u);
    EXPECT_EQ(f[28], 24);
    EXPECT_EQ(Le32(f, 38), 3780u);
    EXPECT_EQ(Le32(f, 42), 3780u);
    // Blue 7, green 0, red 0 for pixel (0, 0), then one byte of padding.
    EXPECT_EQ((Bytes{f[54], f[55], f[56], f[57]}), (Bytes{7, 0, 0, 0}));
}

TEST_F(ImageWriterTest, BitmapOfARectangleStartsWithItsBottomRow) {
    CoordinateSurface s(20, 30);
    // Left, top, right, bottom with the right and bottom edges excluded: 4 x 2 pixels. That gives
    // 12-byte rows needing no padding, so 54 + 24 bytes.
    RECT r{10, 20, 14, 22};
    ASSERT_EQ(SaveSurfaceBitmap(s.info, "part.bmp", &r), 0);
    Bytes f = Written("part.bmp");
    ASSERT_EQ(f.size(), 54u + 2 * 12);
    // First file row: surface row 21, columns 10 to 13, as B, G, R.
    EXPECT_EQ((Bytes(f.begin() + 54, f.begin() + 66)), (Bytes{7, 21, 10, 7, 21, 11, 7, 21, 12, 7, 21, 13}));
    // Offset 66 starts the second file row; its green byte is surface row 20.
    EXPECT_EQ(f[66 + 1], 20);
}

TEST_F(ImageWriterTest, SavedFilesLoadBackPixelForPixel) {
    CoordinateSurface s(37, 5);
    // Only the tbg depends on compress; the bitmap is rewritten unchanged in both passes.
    for (bool compress : {false, true}) {
        SCOPED_TRACE(compress);
        ASSERT_EQ(SaveSurfaceBitmap(s.info, "round.bmp", nullptr), 0);
        ASSERT_EQ(SaveSurfaceTbg(s.info, "round.tbg", nullptr, compress), 0);
        for (const char* name : {"round.bmp", "round.tbg"}) {
            SCOPED_TRACE(name);
            CMemoryFile file;
            ASSERT_EQ(file.Read(name), 0);
            CImageLoader loader;
            ASSERT_EQ(loader.Load(&file), 0);
            std::vector<std::uint8_t> back(37 * 5 * 4);
            CSurfaceInfo target;
            target.SetSurface(back.data(), 37 * 4, 37, 5, SurfaceType::ARGB8888);
            ASSERT_EQ(loader.ConvertToSurface(&target), 0);
            for (int y = 0; y < 5; ++y)
                for (int x = 0; x < 37; ++x)
                    ASSERT_EQ(PixelOf(&target, x, y), 0xFF000000u | (x << 16) | (y << 8) | 7) << x << "," << y;
        }
    }
}

TEST_F(ImageWriterTest, TbgPacksOnlyWhenItPays) {
    CoordinateSurface tiny(2, 2);
    ASSERT_EQ(SaveSurfaceTbg(tiny.info, "tiny.tbg", nullptr, true), 0);
    Bytes f = Written("tiny.tbg");
    ASSERT_EQ(f.size(), 40u);
    // 24 header bytes plus 2 x 2 x 4 = 16 raw bytes make the 40.
    EXPECT_EQ(Le32(f, 12), 0u) << "16 bytes of pixels are too few to pack";
    EXPECT_EQ(Le32(f, 16), 16u);
    EXPECT_EQ(Le32(f, 20), 16u);

    std::vector<std::uint8_t> flat(200 * 100 * 2, 0x42);
    CSurfaceInfo rgb565;
    rgb565.SetSurface(flat.data(), 400, 200, 100, SurfaceType::RGB565);
    ASSERT_EQ(SaveSurfaceTbg(rgb565, "flat.tbg", nullptr, true), 0);
    f = Written("flat.tbg");
    EXPECT_EQ(Le32(f, 12), 1u);
    // The raw size counts 4 bytes per pixel even from a 2-byte RGB565 source: 200 x 100 x 4 =
    // 80000, packed to under 10000.
    EXPECT_EQ(Le32(f, 16), 200u * 100 * 4);
    EXPECT_LT(Le32(f, 20), 200u * 100 * 4 / 8);
    ASSERT_EQ(SaveSurfaceTbg(rgb565, "plain.tbg", nullptr, false), 0);
    f = Written("plain.tbg");
    // Offset 24 is the first pixel, so + 3 is its alpha byte.
    EXPECT_EQ(f[24 + 3], 255) << "a surface without alpha is written opaque";
}

TEST_F(ImageWriterTest, RefusedSaves) {
    std::vector<std::uint8_t> memory(16, 0);
    struct Refused {
        const char* name;
        SurfaceType type;
        RECT rect;
        std::int32_t expected;
    };
    const Refused cases[] = {
        {"palette surface", SurfaceType::PAL8, {0, 0, 2, 2}, kSaveUnconvertible},
        {"ABGR8888 surface", SurfaceType::ABGR8888, {0, 0, 2, 2}, kSaveUnconvertible},
        {"empty rectangle", SurfaceType::XRGB8888, {1, 1, 1, 2}, kSaveEmptyRect},
        {"rectangle outside", SurfaceType::XRGB8888, {5, 5, 9, 9}, kSaveEmptyRect},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        CSurfaceInfo s;
        s.SetSurface(memory.data(), 8, 2, 2, c.type);
        EXPECT_EQ(SaveSurfaceBitmap(s, "refused.bmp", &c.rect), c.expected);
        EXPECT_EQ(SaveSurfaceTbg(s, "refused.tbg", &c.rect, false), c.expected);
        EXPECT_FALSE(platform::headless::FileExists("/game/refused.bmp"));
        EXPECT_FALSE(platform::headless::FileExists("/game/refused.tbg"));
    }
    CSurfaceInfo released;
    released.SetSurface(memory.data(), 8, 2, 2, SurfaceType::XRGB8888);
    released.ReleaseSurface();
    // A released surface is refused as unconvertible rather than read.
    EXPECT_EQ(SaveSurfaceBitmap(released, "refused.bmp", nullptr), kSaveUnconvertible);

    CoordinateSurface s(2, 2);
    // Makes file creation fail. Only a non-zero result is checked, and the fault is cleared so
    // later tests are unaffected.
    platform::InjectFault("CreateFileA");
    EXPECT_NE(SaveSurfaceBitmap(s.info, "fails.bmp", nullptr), 0) << "the file write's own failure";
    platform::ClearFaults();
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
