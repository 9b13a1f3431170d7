/*
 * Checks OleLoadPicture and the IPicture it returns. JPEG and GIF decode upright, with GIF
 * transparency. Rendering stretches to the target rectangle. BMPs with either header size and
 * either row order decode to the same pixels, 32-bit BMPs ignore each pixel's fourth byte, and
 * missing colour-table entries draw black. Unsupported or broken data is refused with a failing
 * HRESULT. Load wraps a byte buffer in a memory stream, and MakeBmpFile builds BMP fixtures byte
 * by byte. Drawn renders a picture at its own size into a DibTarget and reads it back top row
 * first for comparison.
 */
#include "platform/picture/picture_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "picture_test_images.h"
#include "platform/fault_injection.h"
#include "platform/gdi/gdi_test_support.h"

using namespace platform;
using gdi_test::DibTarget;

namespace {

// Releases the stream once the load is done and copies the loader's HRESULT to result when one is
// given. The caller owns the returned picture's reference, which may be null.
IPicture* Load(const unsigned char* data, size_t size, HRESULT* result = nullptr) {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnMemory(data, size, &stream), S_OK);
    IPicture* picture = nullptr;
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), TRUE, &picture);
    if (result) *result = hr;
    stream->Release();
    return picture;
}

// Converts HIMETRIC (0.01 mm) to pixels at 96 DPI, rounding to nearest by adding half of 2540, the
// HIMETRIC count in one inch. For example, 423 gives (40608 + 1270) / 2540 = 16.
int HimetricToPixels(LONG himetric) { return static_cast<int>((himetric * 96 + 1270) / 2540); }

// Compares the red, green and blue bytes separately, and each must differ by at most tolerance. A
// tolerance of 24 lets lossy JPEG colours pass, while 0 demands an exact match.
bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

// Appends the low bytes of v in little-endian order; for example, Put(f, 0x0102, 2) adds 0x02 then
// 0x01.
void Put(std::vector<BYTE>& f, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(static_cast<BYTE>(v >> (8 * i)));
}

// A BMP file of `pixels` (top row first, `width` per row) with a 12-byte OS/2
// core header or a 40-byte Windows one. 24 and 32 bits store the colours;
// 8 bits stores indices into a table of the distinct colours. A negative
// height stores the rows top-down; `cut` bytes are left off the end.
std::vector<BYTE> MakeBmpFile(int headerSize, int width, int height, int bitCount,
                              const std::vector<COLORREF>& pixels, size_t cut = 0) {
    // For 8 bits, the table holds each distinct colour once, in first-seen order. Each pixel is
    // written as its index in a single byte, so callers keep to 256 colours or fewer.
    std::vector<COLORREF> table;
    if (bitCount == 8) {
        for (COLORREF c : pixels)
            if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
    }
    // A core-header table uses 3-byte entries; a Windows-header table uses 4-byte ones.
    const int entryBytes = headerSize == 12 ? 3 : 4;
    // Pixel data starts after the 14-byte file header, the info header and the table; for example,
    // a 40-byte header with no table gives 54.
    const std::uint32_t offset = 14 + headerSize + static_cast<std::uint32_t>(table.size() * entryBytes);
    // Rows are padded to a multiple of 4 bytes. For example, 3 pixels at 24 bits is 72 bits, and
    // (72 + 31) / 32 × 4 = 12 bytes.
    const int stride = (width * bitCount + 31) / 32 * 4;
    const int rows = height < 0 ? -height : height;
    std::vector<BYTE> f = {'B', 'M'};
    Put(f, offset + static_cast<std::uint32_t>(stride * rows), 4);
    Put(f, 0, 4);
    Put(f, offset, 4);
    Put(f, headerSize, 4);
    // The core header stores width, height, planes and bit count as 16-bit fields. The Windows
    // header uses 32-bit width and height and adds compression plus five more fields.
    if (headerSize == 12) {
        Put(f, width, 2);
        Put(f, height, 2);
        Put(f, 1, 2);
        Put(f, bitCount, 2);
    } else {
        Put(f, width, 4);
        // The cast keeps a negative height's two's-complement bits, which a reader takes as the
        // signed top-down height.
        Put(f, static_cast<std::uint32_t>(height), 4);
        Put(f, 1, 2);
        Put(f, bitCount, 2);
        Put(f, BI_RGB, 4);
        // Of the five fields after compression, the fourth is the count of colour-table entries
        // used; the rest are 0.
        for (int i = 0; i < 5; ++i) Put(f, i == 3 ? static_cast<std::uint32_t>(table.size()) : 0, 4);
    }
    // Each entry is stored blue, green, red, with a fourth zero byte only in the 4-byte form.
    for (COLORREF c : table) Put(f, GetBValue(c) | (GetGValue(c) << 8) | (GetRValue(c) << 16), entryBytes);
    // File rows are written in stored order, so for a bottom-up file the first row written is the
    // image's last.
    for (int r = 0; r < rows; ++r) {
        const int y = height < 0 ? r : rows - 1 - r;  // the image row this file row holds
        const size_t start = f.size();
        for (int x = 0; x < width; ++x) {
            const COLORREF c = pixels[static_cast<size_t>(y * width + x)];
            if (bitCount == 8) {
                Put(f, static_cast<std::uint32_t>(std::find(table.begin(), table.end(), c) - table.begin()), 1);
            } else {
                Put(f, GetBValue(c) | (GetGValue(c) << 8) | (GetRValue(c) << 16), bitCount / 8);
            }
        }
        // Pads each stored row with zeros up to stride bytes.
        f.resize(start + static_cast<size_t>(stride), 0);
    }
    // cut removes bytes from the end, so a cut of 1 shortens the last stored row.
    f.resize(f.size() - cut);
    return f;
}

// The picture drawn at its own size into a fresh target, read back top row first.
std::vector<COLORREF> Drawn(IPicture* picture, int width, int height) {
    LONG w = 0, h = 0;
    picture->get_Width(&w);
    picture->get_Height(&h);
    EXPECT_EQ(HimetricToPixels(w), width);
    EXPECT_EQ(HimetricToPixels(h), height);
    DibTarget target(width, height);
    // A source starting at y = h with height -h is the usual IPicture way to map the upward
    // HIMETRIC axis so the picture lands upright.
    EXPECT_EQ(picture->Render(target.dc, 0, 0, width, height, 0, h, w, -h, nullptr), S_OK);
    std::vector<COLORREF> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(target.At(x, y));
    return out;
}

const std::vector<COLORREF> kSixColours = {RGB(255, 0, 0),     RGB(0, 255, 0), RGB(0, 0, 255),
                                           RGB(255, 255, 255), RGB(0, 0, 0),   RGB(128, 64, 32)};

TEST(PictureLoader, DecodesJpegAndGifUpright) {
    struct Picture {
        const char* name;
        const unsigned char* data;
        size_t size;
        int pixels;
        int near, far;  // sample columns and rows inside each quadrant
        int tolerance;
        COLORREF topLeft, topRight, bottomLeft, bottomRight;
    };
    // The GIF is 4 pixels square, so it is sampled at its corner pixels 0 and 3 with tolerance 0.
    // The JPEG is 16 pixels square, so it is sampled inside its quadrants at 4 and 11 with
    // tolerance 24.
    const Picture cases[] = {
        {"jpeg", picture_test::kQuadrantsJpeg, sizeof picture_test::kQuadrantsJpeg, 16, 4, 11, 24, RGB(255, 0, 0),
         RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)},
        // Green is the GIF's transparent colour: those pixels keep the target's.
        {"gif", picture_test::kQuadrantsGif, sizeof picture_test::kQuadrantsGif, 4, 0, 3, 0, RGB(255, 255, 255),
         RGB(9, 9, 9), RGB(0, 0, 255), RGB(255, 255, 255)},
    };
    for (const Picture& c : cases) {
        SCOPED_TRACE(c.name);
        IPicture* picture = Load(c.data, c.size);
        ASSERT_NE(picture, nullptr);
        LONG w = 0, h = 0;
        picture->get_Width(&w);
        picture->get_Height(&h);
        EXPECT_EQ(HimetricToPixels(w), c.pixels);
        EXPECT_EQ(HimetricToPixels(h), c.pixels);
        DibTarget target(c.pixels, c.pixels);
        // The target is pre-filled with RGB(9, 9, 9) so a transparent pixel shows that colour
        // rather than one the picture could draw.
        for (int y = 0; y < c.pixels; ++y)
            for (int x = 0; x < c.pixels; ++x) SetPixel(target.dc, x, y, RGB(9, 9, 9));
        ASSERT_EQ(picture->Render(target.dc, 0, 0, c.pixels, c.pixels, 0, h, w, -h, nullptr), S_OK);
        EXPECT_TRUE(Near(target.At(c.near, c.near), c.topLeft, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.far, c.near), c.topRight, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.near, c.far), c.bottomLeft, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.far, c.far), c.bottomRight, c.tolerance));
        // A Release count of 0 shows that Load passed on the only reference.
        EXPECT_EQ(picture->Release(), 0u);
    }
}

TEST(PictureLoader, StretchesOverTheTargetRectangle) {
    IPicture* picture = Load(picture_test::kQuadrantsGif, sizeof picture_test::kQuadrantsGif);
    ASSERT_NE(picture, nullptr);
    LONG w, h;
    picture->get_Width(&w);
    picture->get_Height(&h);
    DibTarget target(8, 8);
    // The 4 × 4 GIF is drawn onto 8 × 8, so each source pixel covers 2 × 2 target pixels: (2, 1)
    // shows source pixel (1, 0) and (7, 7) shows source pixel (3, 3).
    ASSERT_EQ(picture->Render(target.dc, 0, 0, 8, 8, 0, h, w, -h, nullptr), S_OK);
    EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255)) << "the white top-left pixel covers 2 x 2";
    EXPECT_EQ(target.At(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(target.At(7, 7), RGB(255, 255, 255));
    // A zero-width destination and a null DC are both refused with E_INVALIDARG.
    EXPECT_EQ(picture->Render(target.dc, 0, 0, 0, 8, 0, h, w, -h, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 8, 8, 0, h, w, -h, nullptr), E_INVALIDARG);
    picture->Release();
}

TEST(PictureLoader, TopDownBmpsShowTheSamePixelsAsBottomUpOnes) {
    for (int bitCount : {24, 32}) {
        SCOPED_TRACE(bitCount);
        for (int height : {2, -2}) {
            SCOPED_TRACE(height < 0 ? "top-down" : "bottom-up");
            // The image is 3 × 2 in six distinct colours. At 24 bits a 9-byte row pads to 12, so
            // row padding is exercised; at 32 bits no padding is needed.
            const auto file = MakeBmpFile(40, 3, height, bitCount, kSixColours);
            IPicture* picture = Load(file.data(), file.size());
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(Drawn(picture, 3, 2), kSixColours);
            picture->Release();
        }
    }
}

std::vector<BYTE> ReadDisk(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep the first argument from being parsed as a function declaration.
    return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The fourth byte of an uncompressed 32-bit pixel is no alpha: a picture
// whose fourth bytes are mostly 0, some not, shows every pixel's colour.
// ImageMagick takes that byte for alpha too, so only the colours it decodes
// (rgb:, alpha left out) are compared; the target is filled with a colour
// the picture lacks, which a hidden pixel would keep.
TEST(PictureLoader, FourthByteOfA32BitBmpIsNotAlpha) {
    // Skips the test, rather than failing it, when the convert tool is missing.
    if (std::system("convert -version 2>/dev/null | grep -q '^Version: ImageMagick'") != 0) {
        GTEST_SKIP() << "ImageMagick is not installed";
    }
    const std::vector<COLORREF> colours = {RGB(255, 0, 0),   RGB(0, 255, 0),   RGB(0, 0, 255),    RGB(200, 100, 50),
                                           RGB(10, 20, 30),  RGB(128, 64, 32), RGB(255, 255, 255), RGB(1, 2, 3)};
    // The fourth byte of each pixel, in image row-major order, is written over the zero
    // MakeBmpFile left there.
    const BYTE fourth[8] = {0, 0, 255, 0, 7, 0, 128, 0};
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("picture_loader_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int height : {-2, 2}) {
        SCOPED_TRACE(height < 0 ? "top-down" : "bottom-up");
        auto file = MakeBmpFile(40, 4, height, 32, colours);
        for (int y = 0; y < 2; ++y) {
            // Maps image row y to its stored row: the same row for top-down files, reversed for
            // bottom-up ones.
            const int fileRow = height < 0 ? y : 1 - y;
            // 54 is the pixel offset for a 40-byte header with no table. Each stored row is 4
            // pixels × 4 bytes = 16, and the + 3 picks pixel x's fourth byte.
            for (int x = 0; x < 4; ++x) file[54 + static_cast<size_t>(fileRow * 16 + x * 4 + 3)] = fourth[y * 4 + x];
        }
        const auto bmp = dir / "fourth.bmp", rgb = dir / "fourth.rgb";
        {
            std::ofstream out(bmp, std::ios::binary);
            out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        }
        // Decodes to raw 8-bit RGB triples in image order, so 8 pixels give 24 bytes.
        const std::string decode = "convert " + bmp.string() + " -depth 8 rgb:" + rgb.string() + " 2>/dev/null";
        ASSERT_EQ(std::system(decode.c_str()), 0);
        const std::vector<BYTE> theirs = ReadDisk(rgb);
        ASSERT_EQ(theirs.size(), 8u * 3);
        std::vector<COLORREF> expected;
        for (size_t i = 0; i < 8; ++i) expected.push_back(RGB(theirs[i * 3], theirs[i * 3 + 1], theirs[i * 3 + 2]));
        // Checks that ImageMagick's reading matches the intended colours first; otherwise the
        // comparison with the loader below would prove nothing.
        ASSERT_EQ(expected, colours) << "ImageMagick decodes the fixture's colours";

        IPicture* picture = Load(file.data(), file.size());
        ASSERT_NE(picture, nullptr);
        LONG w = 0, h = 0;
        picture->get_Width(&w);
        picture->get_Height(&h);
        DibTarget target(4, 2);
        // Pre-fills with a colour missing from colours, so any pixel the loader hid would show it.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) SetPixel(target.dc, x, y, RGB(9, 9, 9));
        ASSERT_EQ(picture->Render(target.dc, 0, 0, 4, 2, 0, h, w, -h, nullptr), S_OK);
        std::vector<COLORREF> ours;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x) ours.push_back(target.At(x, y));
        EXPECT_EQ(ours, expected);
        picture->Release();
    }
    std::filesystem::remove_all(dir);
}

// The core header keeps 16-bit sizes where the Windows header keeps its
// 32-bit width; read as the longer header, its pixels would decide whether
// the file is taken.
TEST(PictureLoader, Os2BmpsAreJudgedByTheirOwnHeaderNotTheirPixels) {
    const std::vector<COLORREF> black(12, RGB(0, 0, 0));
    std::vector<COLORREF> bitfieldsLike(12, RGB(0, 0, 0));  // bytes 30-33 of the file read as compression 3
    bitfieldsLike[1] = RGB(0, 3, 0);
    std::vector<COLORREF> colourful;
    // The channels step by 20, -20 and 7, so all 12 pixels differ. Index 11 reaches 220, 35 and
    // 77, all within a byte.
    for (int i = 0; i < 12; ++i) colourful.push_back(RGB(20 * i, 255 - 20 * i, 7 * i));
    struct Case {
        const char* name;
        int width, height, bitCount;
        const std::vector<COLORREF>* pixels;
    };
    const Case cases[] = {
        {"24 bits, black", 4, 3, 24, &black},
        {"24 bits, bytes that look like bit fields", 4, 3, 24, &bitfieldsLike},
        {"24 bits, colourful", 4, 3, 24, &colourful},
        {"24 bits, smaller than a Windows header", 2, 1, 24, &colourful},
        {"8 bits with a three-byte colour table", 4, 3, 8, &colourful},
        {"8 bits, black", 4, 3, 8, &black},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Keeps only the first width × height colours, so the small cases fit their size.
        const std::vector<COLORREF> pixels(c.pixels->begin(), c.pixels->begin() + c.width * c.height);
        // A header size of 12 selects the OS/2 core header.
        const auto file = MakeBmpFile(12, c.width, c.height, c.bitCount, pixels);
        if (IPicture* picture = Load(file.data(), file.size())) {
            EXPECT_EQ(Drawn(picture, c.width, c.height), pixels);
            picture->Release();
        } else {
            ADD_FAILURE() << "refused";
        }

        // The same file one byte short must be refused with a failing HRESULT rather than decoded.
        const auto cut = MakeBmpFile(12, c.width, c.height, c.bitCount, pixels, 1);
        HRESULT hr = S_OK;
        EXPECT_EQ(Load(cut.data(), cut.size(), &hr), nullptr) << "a row cut short";
        EXPECT_TRUE(FAILED(hr));
    }
}

// A table shorter than the depth allows: the pixels that name a missing
// entry are black, whatever memory the decoder had lying about. Decoding a
// white picture first leaves white where a careless decoder would look.
TEST(PictureLoader, PixelsBeyondAShortColourTableAreBlack) {
    const std::vector<COLORREF> four = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(255, 255, 255)};
    // A white 4 × 1 8-bit BMP is grown to a full 256-entry white table below and loaded first, so
    // any palette memory left over from it is white.
    std::vector<BYTE> white = MakeBmpFile(40, 4, 1, 8, std::vector<COLORREF>(4, RGB(255, 255, 255)));
    // Byte 58 lies just past the single existing entry (54 + 4). Inserting 255 four-byte entries
    // of 255 makes 256 white entries.
    white.insert(white.begin() + 58, 255 * 4, 255);  // 256 entries, all white
    // Moves the pixel offset past the longer table, to 54 + 1024, and writes it into bytes 10 to
    // 13.
    const std::uint32_t whiteOffset = 54 + 256 * 4;
    std::memcpy(&white[10], &whiteOffset, 4);
    // Byte 46 is the low byte of the colours-used count, and 0 there means all 256 entries for 8
    // bits.
    white[46] = 0;
    for (int headerSize : {12, 40}) {
        SCOPED_TRACE(headerSize);
        IPicture* before = Load(white.data(), white.size());
        ASSERT_NE(before, nullptr);
        before->Release();
        auto file = MakeBmpFile(headerSize, 4, 1, 8, four);
        // Keep the first two of the four entries.
        const int entry = headerSize == 12 ? 3 : 4;
        const auto tableStart = file.begin() + 14 + headerSize;
        // Removes entries 2 and 3, so the pixels with indices 2 and 3 name entries that are no
        // longer there.
        file.erase(tableStart + 2 * entry, tableStart + 4 * entry);
        // The pixel offset drops by the two removed entries. Only the low byte changes because the
        // offset stays under 256: 70 to 62 with the Windows header, 38 to 32 with the core header.
        file[10] = static_cast<BYTE>(file[10] - 2 * entry);
        // Lowers the Windows header's colours-used count to 2; the core header has no such field.
        if (headerSize == 40) file[46] = 2;
        if (IPicture* picture = Load(file.data(), file.size())) {
            EXPECT_EQ(Drawn(picture, 4, 1),
                      (std::vector<COLORREF>{RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 0), RGB(0, 0, 0)}));
            picture->Release();
        } else {
            ADD_FAILURE() << "refused";
        }
    }
}

TEST(PictureLoader, RefusesWhatItCannotDecode) {
    // Keeps only the first 100 bytes of a valid JPEG, so it starts correctly but ends early.
    std::vector<unsigned char> truncated(picture_test::kQuadrantsJpeg, picture_test::kQuadrantsJpeg + 100);
    const unsigned char png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 0};
    const unsigned char text[] = "hello, not a picture";
    // A Huffman table whose sixteen counts announce 512 symbols.
    std::vector<unsigned char> hugeTable = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    hugeTable.insert(hugeTable.end(), 16, 0x20);
    hugeTable.resize(hugeTable.size() + 600, 0x01);
    struct Bad {
        const char* name;
        const unsigned char* data;
        size_t size;
    };
    const Bad cases[] = {
        {"truncated jpeg", truncated.data(), truncated.size()},
        {"png is not one of its formats", png, sizeof png},
        {"text", text, sizeof text},
        {"jpeg with an oversized Huffman table", hugeTable.data(), hugeTable.size()},
        {"empty", text, 0},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        HRESULT hr = S_OK;
        EXPECT_EQ(Load(c.data, c.size, &hr), nullptr);
        EXPECT_TRUE(FAILED(hr));
    }
    // The injected fault makes OleLoadPicture fail with E_FAIL on input that otherwise loads.
    InjectFault("OleLoadPicture");
    HRESULT hr = S_OK;
    EXPECT_EQ(Load(picture_test::kQuadrantsGif, sizeof picture_test::kQuadrantsGif, &hr), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    ClearFaults();
}

}  // namespace
