/*
 * Tests CImageLoader against bytes placed in the headless platform's file system under /game and
 * read back through a CMemoryFile. After Load, the tests check GetSize, IsTbg, GetPalette and
 * ConvertToSurface into a caller-owned buffer, then Render into a CDIBSurface's DC and Release. A
 * refused Load returns 1 and leaves the loader with no picture, so GetSize returns 1 and
 * ConvertToSurface returns -1. Formats that ConvertToSurface hands back as 2, 3 or -1 must still
 * draw through Render. One loader is reused within each test, so each Load replaces the picture
 * held before.
 */
#include "file/image_loader.h"

#include <cstdlib>
#include <cstring>

#include "platform/picture/picture_test_images.h"
#include "draw/dib_surface.h"
#include "file/image_writer.h"
#include "draw_test_support.h"
#include "file/memory_file.h"
#include "platform/module/headless/module_fake_library.h"

namespace tobikumoGameSDK3rd {
namespace {

using draw_test::MakeBmp;
using draw_test::MakeTbg;
using draw_test::PixelOf;
using draw_test::Put32;
using Bytes = std::vector<std::uint8_t>;

// A surface over a buffer of its own, 4 bytes per pixel unless told otherwise.
struct BufferSurface {
    // Filled with 0xCC so that any byte a conversion leaves untouched stays recognisable.
    std::vector<std::uint8_t> memory;
    CSurfaceInfo info;
    BufferSurface(int w, int h, SurfaceType type, int pitch = 0) {
        // A pitch of 0 means rows packed tightly, e.g. 3 pixels of XRGB8888 give 12 bytes. A
        // larger pitch leaves padding at the end of each row.
        if (pitch == 0) pitch = w * BytesPerPixel(type);
        memory.assign(static_cast<size_t>(pitch) * h, 0xCC);
        // info points into memory's buffer, so the surface is only usable while this struct
        // exists.
        info.SetSurface(memory.data(), pitch, w, h, type);
    }
};

class ImageLoaderTest : public draw_test::HeadlessDrawTest {
protected:
    // Puts the bytes under the name and loads them; the result of Load.
    int LoadBytes(const std::string& name, const Bytes& bytes) {
        // The file goes in under /game/, while file_.Read takes the bare name.
        platform::headless::PutFile("/game/" + name, bytes);
        EXPECT_EQ(file_.Read(name), 0);
        return loader_.Load(&file_);
    }
    CMemoryFile file_;
    CImageLoader loader_;
};

TEST_F(ImageLoaderTest, Bmp24BitRowsArePaddedAndStoredBottomUp) {
    // Width 3: 9 bytes of pixels and 3 of padding per row; the first file row is the bottom.
    Bytes rows = {0, 0, 255, 0, 255, 0, 255, 0, 0, 0, 0, 0,        // bottom: red, green, blue
                  255, 255, 255, 0, 0, 0, 128, 128, 128, 0, 0, 0};  // top: white, black, grey
    // Each 24-bit row holds 9 bytes of pixels, which round up to a multiple of 4 as 12, matching
    // the padding in rows.
    ASSERT_EQ(LoadBytes("a.bmp", MakeBmp(3, 2, 24, rows)), 0);
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(loader_.GetSize(&w, &h), 0);
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 2);
    EXPECT_FALSE(loader_.IsTbg());
    BufferSurface s(3, 2, SurfaceType::XRGB8888);
    ASSERT_EQ(loader_.ConvertToSurface(&s.info), 0);
    // Surface row 0 is the top, so it comes from the file's second row. The bytes are stored blue,
    // green, red, so 0, 0, 255 reads back as 0xFF0000.
    EXPECT_EQ(PixelOf(&s.info, 0, 0), 0xFFFFFFu);
    EXPECT_EQ(PixelOf(&s.info, 2, 0), 0x808080u);
    EXPECT_EQ(PixelOf(&s.info, 0, 1), 0xFF0000u);
    EXPECT_EQ(PixelOf(&s.info, 2, 1), 0x0000FFu);
}

TEST_F(ImageLoaderTest, Bmp16BitIsReadAs555WithBit15Ignored) {
    // Little-endian 0x00, 0xFC gives 0xFC00, whose bits 10 to 14 set red to 31 as well as bit 15.
    // 0x1F, 0x80 gives 0x801F, with blue 31.
    Bytes rows = {0x00, 0xFC, 0x1F, 0x80};  // 0xFC00: red with bit 15; 0x801F: blue with bit 15
    ASSERT_EQ(LoadBytes("b.bmp", MakeBmp(2, 1, 16, rows)), 0);
    BufferSurface s(2, 1, SurfaceType::RGB565);
    ASSERT_EQ(loader_.ConvertToSurface(&s.info), 0);
    // Red 31 in five bits comes back through RGB565 as 31 << 3 = 0xF8. Green stays 0, which shows
    // bit 15 was not read as colour.
    EXPECT_EQ(PixelOf(&s.info, 0, 0), 0xF80000u);
    EXPECT_EQ(PixelOf(&s.info, 1, 0), 0x0000F8u);
}

TEST_F(ImageLoaderTest, VariantsThatOnlyRenderingDraws) {
    struct Variant {
        const char* name;
        Bytes file;
        int convertResult;
    };
    // Colour table indices: 0 red, 1 green, 2 blue, 3 white. Every variant below has red and green
    // on top and blue and white below.
    const std::vector<std::uint32_t> table = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // In the 8-bit file, the first row, {2, 3} padded to 4 bytes, is the bottom one, giving blue
    // then white. In RLE8, pairs of count and index run until 0, 0 ends a row and 0, 1 ends the
    // bitmap.
    const Variant variants[] = {
        {"8-bit", MakeBmp(2, 2, 8, {2, 3, 0, 0, 0, 1, 0, 0}, 0, table), 3},
        {"32-bit", MakeBmp(2, 2, 32, {255, 0, 0, 0, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 0}), 3},
        {"RLE8", MakeBmp(2, 2, 8, {1, 2, 1, 3, 0, 0, 1, 0, 1, 1, 0, 1}, 1, table), 2},
        {"RLE4", MakeBmp(2, 2, 4, {2, 0x23, 0, 0, 2, 0x01, 0, 1}, 2, table), 2},
        // Negative heights store the top row first; the platform's picture decoder takes them.
        {"24-bit top-down", MakeBmp(2, -2, 24, {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0}), -1},
        {"32-bit top-down", MakeBmp(2, -2, 32, {0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0}), -1},
        // The fourth byte is no alpha, whichever way the rows run.
        {"32-bit, fourth bytes not all 0",
         MakeBmp(2, 2, 32, {255, 0, 0, 200, 255, 255, 255, 0, 0, 0, 255, 0, 0, 255, 0, 9}), 3},
        {"32-bit top-down, fourth bytes not all 0",
         MakeBmp(2, -2, 32, {0, 0, 255, 0, 0, 255, 0, 9, 255, 0, 0, 200, 255, 255, 255, 0}), -1},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        ASSERT_EQ(LoadBytes("v.bmp", v.file), 0);
        BufferSurface s(2, 2, SurfaceType::XRGB8888);
        // -1 for the top-down files is the same result a refused load gives. The picture decoder
        // pictures in PicturesThePlatformDecodes get the same -1.
        EXPECT_EQ(loader_.ConvertToSurface(&s.info), v.convertResult);
        CDIBSurface dib;
        ASSERT_EQ(dib.CreateSurface(2, 2, 24, false), 0);
        // Render returns 0 for every variant, whichever result ConvertToSurface gave.
        ASSERT_EQ(loader_.Render(dib.GetDC()), 0);
        EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 0, 0), 0xFF0000u);
        EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 1, 0), 0x00FF00u);
        EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 0, 1), 0x0000FFu);
        EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 1, 1), 0xFFFFFFu);
    }
}

TEST_F(ImageLoaderTest, TbgIsRecognisedByItsSuffixInAnyCaseAndKeepsAlpha) {
    const Bytes tbg = MakeTbg(2, 1, {1, 2, 3, 0x40, 4, 5, 6, 0xFF});
    ASSERT_EQ(LoadBytes("image.TBG", tbg), 0);
    EXPECT_TRUE(loader_.IsTbg());
    BufferSurface argb(2, 1, SurfaceType::ARGB8888);
    ASSERT_EQ(loader_.ConvertToSurface(&argb.info), 0);
    // The bytes 1, 2, 3, 0x40 come back as blue 1, green 2, red 3 and alpha 0x40.
    EXPECT_EQ(PixelOf(&argb.info, 0, 0), 0x40030201u);
    BufferSurface rgb(2, 1, SurfaceType::RGB565);
    ASSERT_EQ(loader_.ConvertToSurface(&rgb.info), 0);
    // Green 5 keeps 5 >> 2 = 1 in six bits, read back as 1 << 2 = 4. Red 6 and blue 4 fall below a
    // five-bit step and read back as 0.
    EXPECT_EQ(PixelOf(&rgb.info, 1, 0), 0x000400u);  // 6, 5, 4: only green's 6-bit step keeps a bit

    // The same bytes under another name, or a memory name, are no tbg; nothing else takes them.
    EXPECT_EQ(LoadBytes("image.bin", tbg), 1);
    CMemoryFile memory;
    ASSERT_EQ(memory.Read(MakeMemoryFileName(tbg.data(), static_cast<platform::DWORD>(tbg.size()))), 0);
    EXPECT_EQ(loader_.Load(&memory), 1);
    // A refused load leaves IsTbg false.
    EXPECT_FALSE(loader_.IsTbg());
}

TEST_F(ImageLoaderTest, PackedTbgDecodesInPlaceOrThroughARowBuffer) {
    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    for (size_t i = 0; i < pixels.size(); i += 4) {
        pixels[i] = 10;
        pixels[i + 1] = 20;
        pixels[i + 2] = 30;
        // i / 4 % 64 is the column: alpha is 0x80 in the left 32 columns and 0xFF in the right 32,
        // giving the packer two runs per row.
        pixels[i + 3] = static_cast<std::uint8_t>(i / 4 % 64 < 32 ? 0x80 : 0xFF);
    }
    CSurfaceInfo source;
    source.SetSurface(pixels.data(), 64 * 4, 64, 64, SurfaceType::ARGB8888);
    ASSERT_EQ(SaveSurfaceTbg(source, "packed.tbg", nullptr, true), 0);
    auto file = platform::headless::GetFile("/game/packed.tbg");
    ASSERT_TRUE(file);
    // Byte 12 is the packed-flag field of the 24-byte header that tbgWith lays out below.
    ASSERT_EQ((*file)[12], 1) << "packed flag";

    ASSERT_EQ(file_.Read("packed.tbg"), 0);
    ASSERT_EQ(loader_.Load(&file_), 0);
    // A pitch of exactly 64 x 4 is the in-place case in the test's name. The padded target below,
    // with 12 extra bytes per row, is the row-buffer case.
    BufferSurface exact(64, 64, SurfaceType::ARGB8888);
    ASSERT_EQ(loader_.ConvertToSurface(&exact.info), 0);
    EXPECT_EQ(exact.memory, pixels);
    BufferSurface padded(64, 64, SurfaceType::ARGB8888, 64 * 4 + 12);
    ASSERT_EQ(loader_.ConvertToSurface(&padded.info), 0);
    // 0xFF1E140A is alpha 0xFF with red 30, green 20 and blue 10: column 63 lies in the opaque
    // half, column 0 in the 0x80 half.
    EXPECT_EQ(PixelOf(&padded.info, 63, 63), 0xFF1E140Au);
    EXPECT_EQ(PixelOf(&padded.info, 0, 5), 0x801E140Au);

    // A stream that ends before the pixels do fails to decode.
    Bytes cut(file->begin(), file->begin() + 40);
    std::uint32_t stored = 16;
    // Rewrites the stored size at offset 20 to 16, so that it agrees with the bytes present and
    // Load accepts the file. Only decoding then runs short.
    std::memcpy(cut.data() + 20, &stored, 4);
    ASSERT_EQ(LoadBytes("cut.tbg", cut), 0);
    // A failed decode returns 3, not the -1 of a refused load.
    EXPECT_EQ(loader_.ConvertToSurface(&exact.info), 3);
}

TEST_F(ImageLoaderTest, MalformedHeadersAreRefused) {
    // Layout: "tbg" and a 0 byte, then width, height, packed flag, raw size and stored size as
    // 32-bit fields, i.e. a 24-byte header, followed by dataBytes zero bytes.
    auto tbgWith = [](std::int32_t w, std::int32_t h, std::uint32_t packed, std::uint32_t raw, std::uint32_t stored,
                      size_t dataBytes) {
        Bytes f = {'t', 'b', 'g', 0};
        Put32(f, static_cast<std::uint32_t>(w));
        Put32(f, static_cast<std::uint32_t>(h));
        Put32(f, packed);
        Put32(f, raw);
        Put32(f, stored);
        f.resize(f.size() + dataBytes, 0);
        return f;
    };
    // Overwrites one 32-bit field of a copy. BMP offsets used: 10 pixel data offset, 14
    // information header size, 18 width, 22 height.
    auto bmpWith = [](size_t at, std::uint32_t value, Bytes file) {
        std::memcpy(file.data() + at, &value, 4);
        return file;
    };
    const Bytes goodBmp = MakeBmp(2, 2, 24, Bytes(16, 0));
    struct Bad {
        const char* name;
        const char* file;
        Bytes bytes;
    };
    // Checks include: raw size 15 against 2 x 2 x 4 = 16, stored size 17 with only 16 data bytes,
    // and 0x10000 x 0x10000 x 4 = 2^34, which overflows 32 bits. Flag 7 is neither of the 0 and 1
    // used elsewhere. A BMP cut to 53 bytes is one short of its 14 + 40 header bytes. A height of
    // 3 needs three 8-byte rows where two are present.
    const Bad cases[] = {
        {"tbg shorter than its header", "s.tbg", {'t', 'b', 'g', 0, 1, 0, 0, 0, 1, 0}},
        {"tbg raw size not width x height x 4", "r.tbg", tbgWith(2, 2, 0, 15, 16, 16)},
        {"tbg stored size past the end", "p.tbg", tbgWith(2, 2, 0, 16, 17, 16)},
        {"tbg zero width", "z.tbg", tbgWith(0, 2, 0, 0, 0, 0)},
        {"tbg negative height", "n.tbg", tbgWith(2, -2, 0, 0, 0, 0)},
        {"tbg overflowing size", "o.tbg", tbgWith(0x10000, 0x10000, 0, 0, 0, 0)},
        {"tbg unknown packed flag", "f.tbg", tbgWith(1, 1, 7, 4, 4, 4)},
        {"bmp of 53 bytes", "t.bmp", Bytes(goodBmp.begin(), goodBmp.begin() + 53)},
        {"bmp pixel offset past the end", "o.bmp", bmpWith(10, 5000, goodBmp)},
        {"bmp pixel offset inside the headers", "i.bmp", bmpWith(10, 20, goodBmp)},
        {"bmp information header past the end", "h.bmp", bmpWith(14, 5000, goodBmp)},
        {"bmp colour table past the end", "c.bmp", MakeBmp(2, 2, 8, Bytes(8, 0))},
        {"bmp zero width", "w.bmp", bmpWith(18, 0, goodBmp)},
        {"bmp negative width", "nw.bmp", bmpWith(18, 0xFFFFFFFE, goodBmp)},
        {"bmp zero height", "zh.bmp", bmpWith(22, 0, goodBmp)},
        {"bmp overflowing size", "ov.bmp", bmpWith(22, 0x7FFFFFFF, bmpWith(18, 0x7FFFFFFF, goodBmp))},
        {"bmp rows past the end", "r.bmp", bmpWith(22, 3, goodBmp)},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LoadBytes(c.file, c.bytes), 1);
        std::int32_t w = -1, h = -1;
        // A refused Load must leave nothing behind for GetSize or ConvertToSurface to use.
        EXPECT_EQ(loader_.GetSize(&w, &h), 1);
        BufferSurface s(2, 2, SurfaceType::XRGB8888);
        EXPECT_EQ(loader_.ConvertToSurface(&s.info), -1);
    }
}

TEST_F(ImageLoaderTest, ConversionNeverWritesPastASmallerSurface) {
    ASSERT_EQ(LoadBytes("big.tbg", MakeTbg(4, 4, Bytes(64, 0x11))), 0);
    BufferSurface small(2, 2, SurfaceType::ARGB8888);
    // 4 x 4 does not fit 2 x 2: the call fails with 3, and the buffer is still all 0xCC, so no
    // byte was written before the check.
    EXPECT_EQ(loader_.ConvertToSurface(&small.info), 3);
    EXPECT_EQ(small.memory, Bytes(16, 0xCC));
}

TEST_F(ImageLoaderTest, PicturesThePlatformDecodes) {
    struct Picture {
        const char* name;
        Bytes bytes;
        int size;
        platform::DWORD bottomLeft;
    };
    const Picture cases[] = {
        {"q.jpg", Bytes(picture_test::kQuadrantsJpeg, picture_test::kQuadrantsJpeg + sizeof picture_test::kQuadrantsJpeg),
         16, 0x0000FF},
        {"q.gif", Bytes(picture_test::kQuadrantsGif, picture_test::kQuadrantsGif + sizeof picture_test::kQuadrantsGif),
         4, 0x0000FF},
    };
    for (const Picture& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(LoadBytes(c.name, c.bytes), 0);
        std::int32_t w = 0, h = 0;
        ASSERT_EQ(loader_.GetSize(&w, &h), 0);
        EXPECT_EQ(w, c.size);
        EXPECT_EQ(h, c.size);
        BufferSurface s(w, h, SurfaceType::XRGB8888);
        // Pictures from the platform decoder never convert directly; they are drawn only through
        // Render.
        EXPECT_EQ(loader_.ConvertToSurface(&s.info), -1);
        CDIBSurface dib;
        ASSERT_EQ(dib.CreateSurface(w, h, 24, false), 0);
        ASSERT_EQ(loader_.Render(dib.GetDC()), 0);
        // (0, h - 1) is the bottom-left pixel. Bounds rather than exact values allow for JPEG's
        // lossy colours.
        platform::DWORD c2 = PixelOf(dib.GetSurfaceInfo(), 0, h - 1);
        EXPECT_LT(c2 & 0xFF0000, 0x300000u);
        EXPECT_GT(c2 & 0xFF, 0xD0u) << std::hex << c2;
        // Release succeeds even with nothing held, and afterwards Render fails with 1.
        EXPECT_EQ(loader_.Release(), 0);
        EXPECT_EQ(loader_.Release(), 0) << "the released picture is forgotten";
        EXPECT_EQ(loader_.Render(dib.GetDC()), 1);
    }
}

// A plug-in built by the tests: it accepts files that begin "XYZ!" and
// describes them as a 2 x 1 picture, red then blue. Its picture comes back
// as two moveable local memory blocks, whose handles are not addresses.
std::int32_t PlugInIsSupported(const char*, const void* data) {
    // Reads four bytes of data, which the 2048-byte minimum in the test below more than covers.
    return std::memcmp(data, "XYZ!", 4) == 0 ? 1 : 0;
}
std::int32_t PlugInGetPictureInfo(const void*, std::int32_t, std::uint32_t, void* info) {
    // The last two fields, 2 and 1, match the 2 x 1 that GetPicture's header claims.
    std::int32_t fields[4] = {0, 0, 2, 1};
    std::memcpy(info, fields, sizeof fields);
    return 0;
}
// Kept so the test can free the handles again afterwards and see that the loader already freed
// them.
platform::HLOCAL g_lastInfo = nullptr;
platform::HLOCAL g_lastBits = nullptr;
std::int32_t PlugInGetPicture(const void*, std::int32_t, std::uint32_t, void** info, void** bits, void*,
                              std::int32_t) {
    // LHND zeroes the block, so header fields not set below, such as biCompression, stay 0. Being
    // moveable, it must be locked to reach its bytes.
    platform::HLOCAL headerBlock = platform::LocalAlloc(platform::LHND, sizeof(platform::BITMAPINFOHEADER));
    platform::HLOCAL pixelBlock = platform::LocalAlloc(platform::LHND, 8);
    auto* header = static_cast<platform::BITMAPINFOHEADER*>(platform::LocalLock(headerBlock));
    header->biSize = 40;
    header->biWidth = 2;
    header->biHeight = 1;
    header->biPlanes = 1;
    header->biBitCount = 24;
    // Two 24-bit pixels take 6 bytes, padded to 8: 0, 0, 255 is red and 255, 0, 0 is blue, in
    // blue, green, red order.
    const std::uint8_t row[8] = {0, 0, 255, 255, 0, 0, 0, 0};
    std::memcpy(platform::LocalLock(pixelBlock), row, 8);
    platform::LocalUnlock(headerBlock);
    platform::LocalUnlock(pixelBlock);
    *info = g_lastInfo = headerBlock;
    *bits = g_lastBits = pixelBlock;
    return 0;
}

// Casts a function of any type to FARPROC so it can be registered as a fake export.
platform::FARPROC Export(auto* function) { return reinterpret_cast<platform::FARPROC>(function); }

TEST_F(ImageLoaderTest, ImagePlugInsAreFoundBySuffixAndOfferedOnlyFilesOf2048BytesOrMore) {
    // Clears fake modules left by other tests. The test ends with the same call.
    platform::headless::ResetFakeModules();
    // The suffix picks the library: photo.XYZ is offered to /game/SPI/ifXYZ.spi.
    platform::headless::PutFile("/game/SPI/ifXYZ.spi", "library");
    platform::headless::PutFile("/game/SPI/ifABC.spi", "library");
    platform::headless::RegisterFakeModule("/game/SPI/ifXYZ.spi", {{"IsSupported", Export(&PlugInIsSupported)},
                                                                   {"GetPictureInfo", Export(&PlugInGetPictureInfo)},
                                                                   {"GetPicture", Export(&PlugInGetPicture)}});
    Bytes picture(2048, 0);
    std::memcpy(picture.data(), "XYZ!", 4);
    ASSERT_EQ(LoadBytes("photo.XYZ", picture), 0);
    std::int32_t w = 0, h = 0;
    ASSERT_EQ(loader_.GetSize(&w, &h), 0);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(h, 1);
    CDIBSurface dib;
    ASSERT_EQ(dib.CreateSurface(2, 1, 32, false), 0);
    ASSERT_EQ(loader_.Render(dib.GetDC()), 0);
    EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 0, 0), 0xFF0000u);
    EXPECT_EQ(PixelOf(dib.GetSurfaceInfo(), 1, 0), 0x0000FFu);
    // Both blocks were handed back to LocalFree: a second free refuses them.
    EXPECT_EQ(platform::LocalFree(g_lastInfo), g_lastInfo);
    EXPECT_EQ(platform::LocalFree(g_lastBits), g_lastBits);
    loader_.Release();
    // Release unloads the plug-in library once.
    EXPECT_EQ(platform::headless::GetFakeModuleCounts("/game/SPI/ifXYZ.spi").frees, 1);

    picture.resize(2047);
    // 2047 bytes is one under the threshold, so the plug-in is not offered the file and Load
    // refuses it.
    EXPECT_EQ(LoadBytes("photo.XYZ", picture), 1);
    EXPECT_EQ(LoadBytes("photo.XYZ", Bytes(4096, 0)), 1) << "a file the plug-in does not support";
    EXPECT_EQ(LoadBytes("photo.QQQ", Bytes(4096, 0)), 1) << "no plug-in for the suffix";

    // A plug-in without all three entry points is never called.
    platform::headless::RegisterFakeModule("/game/SPI/ifABC.spi", {{"IsSupported", Export(&PlugInIsSupported)}});
    picture.resize(4096);
    EXPECT_EQ(LoadBytes("photo.ABC", picture), 1);
    // Even though it was never called, the incomplete library is freed once.
    EXPECT_EQ(platform::headless::GetFakeModuleCounts("/game/SPI/ifABC.spi").frees, 1);
    platform::headless::ResetFakeModules();
}

TEST_F(ImageLoaderTest, PaletteOfASmallBmpAndTheDibColourTable) {
    std::vector<std::uint32_t> colors(16);
    // Colour i is i x 0x010203, e.g. colour 2 is 0x020406.
    for (int i = 0; i < 16; ++i) colors[static_cast<size_t>(i)] = static_cast<std::uint32_t>(i * 0x010203);
    ASSERT_EQ(LoadBytes("p.bmp", MakeBmp(2, 1, 4, Bytes(4, 0), 0, colors)), 0);
    platform::PALETTEENTRY palette[256];
    ASSERT_EQ(loader_.GetPalette(palette), 0);
    EXPECT_EQ(palette[3].peRed, 3);
    // The checked entries outside that range, 3 and 250, are PC_EXPLICIT with their own index in
    // peRed.
    EXPECT_EQ(palette[3].peFlags, platform::PC_EXPLICIT);
    EXPECT_EQ(palette[250].peRed, 250);
    // Image colour i lands at index 10 + i: palette[12] holds colour 2's red 2, green 4 and blue
    // 6, and 26 is the first index past the sixteen.
    EXPECT_EQ(palette[12].peRed, 2);
    EXPECT_EQ(palette[12].peGreen, 4);
    EXPECT_EQ(palette[12].peBlue, 6);
    EXPECT_EQ(palette[12].peFlags, 5);
    EXPECT_EQ(palette[26].peFlags, 0) << "beyond the image's sixteen colours";
    ASSERT_EQ(LoadBytes("t.bmp", MakeBmp(1, 1, 24, Bytes(4, 0))), 0);
    // A 24-bit bitmap has no palette and returns 2. With nothing loaded, GetPalette returns 1.
    EXPECT_EQ(loader_.GetPalette(palette), 2);
    loader_.Release();
    EXPECT_EQ(loader_.GetPalette(palette), 1);

    // A 40-byte header followed by 256 four-byte entries, pre-filled with 0x77 so untouched bytes
    // show.
    Bytes info(40 + 256 * 4, 0x77);
    BuildDibColorTable(reinterpret_cast<platform::BITMAPINFO*>(info.data()));
    // Offset 2 of each entry is red: entries 5 and 255 hold their own index there, and entry 100
    // holds 0.
    EXPECT_EQ(info[40 + 5 * 4 + 2], 5);
    EXPECT_EQ(info[40 + 100 * 4 + 2], 0);
    EXPECT_EQ(info[40 + 255 * 4 + 2], 255);
    EXPECT_EQ(info[40 + 255 * 4 + 3], 0x77) << "reserved bytes are left as they are";
    // A null table must be accepted: the test passes only if the call returns.
    BuildDibColorTable(nullptr);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
