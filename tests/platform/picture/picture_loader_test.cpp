#include "platform/picture/picture_loader.h"

#include <gtest/gtest.h>

#include "picture_test_images.h"
#include "platform/fault_injection.h"
#include "platform/gdi/gdi_test_support.h"

using namespace platform;
using gdi_test::DibTarget;

namespace {

IPicture* Load(const unsigned char* data, size_t size, HRESULT* result = nullptr) {
    IStream* stream = nullptr;
    EXPECT_EQ(CreateStreamOnMemory(data, size, &stream), S_OK);
    IPicture* picture = nullptr;
    HRESULT hr = OleLoadPicture(stream, static_cast<LONG>(size), TRUE, &picture);
    if (result) *result = hr;
    stream->Release();
    return picture;
}

int HimetricToPixels(LONG himetric) { return static_cast<int>((himetric * 96 + 1270) / 2540); }

bool Near(COLORREF a, COLORREF b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d > tolerance || d < -tolerance) return false;
    }
    return true;
}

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
        for (int y = 0; y < c.pixels; ++y)
            for (int x = 0; x < c.pixels; ++x) SetPixel(target.dc, x, y, RGB(9, 9, 9));
        ASSERT_EQ(picture->Render(target.dc, 0, 0, c.pixels, c.pixels, 0, h, w, -h, nullptr), S_OK);
        EXPECT_TRUE(Near(target.At(c.near, c.near), c.topLeft, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.far, c.near), c.topRight, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.near, c.far), c.bottomLeft, c.tolerance));
        EXPECT_TRUE(Near(target.At(c.far, c.far), c.bottomRight, c.tolerance));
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
    ASSERT_EQ(picture->Render(target.dc, 0, 0, 8, 8, 0, h, w, -h, nullptr), S_OK);
    EXPECT_EQ(target.At(1, 1), RGB(255, 255, 255)) << "the white top-left pixel covers 2 x 2";
    EXPECT_EQ(target.At(2, 1), RGB(255, 0, 0));
    EXPECT_EQ(target.At(7, 7), RGB(255, 255, 255));
    EXPECT_EQ(picture->Render(target.dc, 0, 0, 0, 8, 0, h, w, -h, nullptr), E_INVALIDARG);
    EXPECT_EQ(picture->Render(nullptr, 0, 0, 8, 8, 0, h, w, -h, nullptr), E_INVALIDARG);
    picture->Release();
}

TEST(PictureLoader, RefusesWhatItCannotDecode) {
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
    InjectFault("OleLoadPicture");
    HRESULT hr = S_OK;
    EXPECT_EQ(Load(picture_test::kQuadrantsGif, sizeof picture_test::kQuadrantsGif, &hr), nullptr);
    EXPECT_EQ(hr, E_FAIL);
    ClearFaults();
}

}  // namespace
