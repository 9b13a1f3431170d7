/*
 * Draws small device-independent bitmaps into a 4 by 4 DibTarget and reads its pixels back to
 * check SetDIBitsToDeviceBounded and SetDIBitsToDevice. Cases() gives one 2 by 2 picture in each
 * pixel format the renderer reads, and the target is first painted with kUntouched so that pixels
 * nothing drew can be told from drawn ones. The bounded call takes the byte sizes of both the bits
 * and the header; it is shown drawing short data in part and refusing headers that do not fit. The
 * unbounded call relies on the header alone and is also shown returning 0 for an injected fault
 * and a null device context.
 */
#include "platform/gdi/dib_renderer.h"

#include <gtest/gtest.h>

#include "gdi_test_support.h"
#include "platform/fault_injection.h"

using namespace platform;
using gdi_test::DibTarget;
using gdi_test::MakeInfo;

namespace {

// No case draws kUntouched, so it marks pixels that nothing wrote.
constexpr COLORREF kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0), kBlue = RGB(0, 0, 255),
                   kWhite = RGB(255, 255, 255), kUntouched = RGB(1, 2, 3);
// RGBQUAD stores blue, green, red and then a reserved byte, so indices 0 to 3 give red, green,
// blue and white.
const std::vector<RGBQUAD> kTable = {{0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}, {255, 255, 255, 0}};

// Rows are stored bottom-up unless the height is negative, and each row is padded to a multiple of
// 4 bytes: at 24 bits two pixels take 6 bytes plus 2 of padding, so two rows need 16 bytes.
struct DibCase {
    const char* name;
    std::vector<BYTE> info;
    std::vector<BYTE> bits;  // a 2 x 2 picture: top row red, green; bottom row blue, white
    COLORREF expected[4];    // top-left, top-right, bottom-left, bottom-right
};

// A 5-bit channel at full strength comes back as 248 (31 shifted left by 3), and the 6-bit green
// of 5-6-5 as 252 (63 shifted by 2); the 32-bit case puts 9 in each fourth byte to show that byte
// is ignored.
std::vector<DibCase> Cases() {
    return {
        {"24-bit", MakeInfo(40, 2, 2, 24, BI_RGB),
         {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"24-bit top-down", MakeInfo(40, 2, -2, 24, BI_RGB),
         {0, 0, 255, 0, 255, 0, 0, 0, 255, 0, 0, 255, 255, 255, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"32-bit", MakeInfo(40, 2, 2, 32, BI_RGB),
         {255, 0, 0, 9, 255, 255, 255, 9, 0, 0, 255, 9, 0, 255, 0, 9},
         {kRed, kGreen, kBlue, kWhite}},
        {"16-bit 5-5-5, bit 15 ignored", MakeInfo(40, 2, 2, 16, BI_RGB),
         {0x1F, 0x80, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x83},
         {RGB(248, 0, 0), RGB(0, 248, 0), RGB(0, 0, 248), RGB(248, 248, 248)}},
        {"16-bit bit fields 5-6-5", MakeInfo(40, 2, 2, 16, BI_BITFIELDS, {0xF800, 0x07E0, 0x001F}),
         {0x1F, 0x00, 0xFF, 0xFF, 0x00, 0xF8, 0xE0, 0x07},
         {RGB(248, 0, 0), RGB(0, 252, 0), RGB(0, 0, 248), RGB(248, 252, 248)}},
        {"32-bit bit fields in a V4 header", MakeInfo(108, 2, 2, 32, BI_BITFIELDS, {0xFF, 0xFF00, 0xFF0000}),
         {0, 0, 255, 0, 255, 255, 255, 0, 255, 0, 0, 0, 0, 255, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"24-bit in a V5 header", MakeInfo(124, 2, 2, 24, BI_RGB),
         {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"8-bit", MakeInfo(40, 2, 2, 8, BI_RGB, {}, kTable), {2, 3, 0, 0, 0, 1, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"4-bit", MakeInfo(40, 2, 2, 4, BI_RGB, {}, kTable), {0x23, 0, 0, 0, 0x01, 0, 0, 0},
         {kRed, kGreen, kBlue, kWhite}},
        {"1-bit", MakeInfo(40, 2, 2, 1, BI_RGB, {}, {{0, 0, 0, 0}, {255, 255, 255, 0}}),
         {0x40, 0, 0, 0, 0x80, 0, 0, 0},
         {kWhite, 0, 0, kWhite}},
        {"RLE8: runs, end of line, end of bitmap", MakeInfo(40, 2, 2, 8, BI_RLE8, {}, kTable),
         {1, 2, 1, 3, 0, 0, 2, 0, 0, 1},
         {kRed, kRed, kBlue, kWhite}},
        {"RLE4: nibbles alternate", MakeInfo(40, 2, 2, 4, BI_RLE4, {}, kTable),
         {2, 0x23, 0, 0, 2, 0x01, 0, 1},
         {kRed, kGreen, kBlue, kWhite}},
        {"RLE8: delta skips pixels", MakeInfo(40, 2, 2, 8, BI_RLE8, {}, kTable),
         {0, 2, 1, 1, 1, 3, 0, 1},
         {kUntouched, kWhite, kUntouched, kUntouched}},
    };
}

// Paints all 16 pixels of the 4 by 4 target.
void Clear(DibTarget& t) {
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) SetPixel(t.dc, x, y, kUntouched);
}

TEST(DibRenderer, DrawsEveryVariantItReads) {
    for (const DibCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        DibTarget target(4, 4);
        Clear(target);
        auto* info = reinterpret_cast<const BITMAPINFO*>(c.info.data());
        int lines = SetDIBitsToDeviceBounded(target.dc, 1, 1, 2, 2, 0, 0, 0, 2, c.bits.data(), c.bits.size(), info,
                                             c.info.size(), DIB_RGB_COLORS);
        EXPECT_EQ(lines, 2);
        EXPECT_EQ(target.At(1, 1), c.expected[0]);
        EXPECT_EQ(target.At(2, 1), c.expected[1]);
        EXPECT_EQ(target.At(1, 2), c.expected[2]);
        EXPECT_EQ(target.At(2, 2), c.expected[3]);
        // The corners outside the drawn square must keep kUntouched in every case.
        EXPECT_EQ(target.At(0, 0), kUntouched);
        EXPECT_EQ(target.At(3, 3), kUntouched);
    }
}

// The run after the absolute run supplies the red pixel at (3, 0), so that pixel is reached only
// when the reader steps over the padding to the next code.
TEST(DibRenderer, AbsoluteRunsArePaddedToWholeWords) {
    struct Absolute {
        WORD bitCount;
        DWORD compression;
        std::vector<BYTE> bits;
    };
    const Absolute cases[] = {
        // three pixels take three bytes and one of padding; then a run of one red
        {8, BI_RLE8, {0, 3, 2, 3, 1, 0xEE, 1, 0, 0, 1}},
        // three nibbles take two bytes, already a whole word
        {4, BI_RLE4, {0, 3, 0x23, 0x10, 1, 0x00, 0, 1}},
    };
    for (const Absolute& c : cases) {
        SCOPED_TRACE(c.bitCount);
        DibTarget target(4, 4);
        Clear(target);
        auto info = MakeInfo(40, 4, 1, c.bitCount, c.compression, {}, kTable);
        SetDIBitsToDeviceBounded(target.dc, 0, 0, 4, 1, 0, 0, 0, 1, c.bits.data(), c.bits.size(),
                                 reinterpret_cast<const BITMAPINFO*>(info.data()), info.size(), DIB_RGB_COLORS);
        EXPECT_EQ(target.At(0, 0), kBlue);
        EXPECT_EQ(target.At(1, 0), kWhite);
        EXPECT_EQ(target.At(2, 0), kGreen);
        EXPECT_EQ(target.At(3, 0), kRed);
    }
}

TEST(DibRenderer, SourceRectangleAndClippingAtTheTargetEdge) {
    const DibCase c = Cases()[0];
    auto* info = reinterpret_cast<const BITMAPINFO*>(c.info.data());
    DibTarget target(4, 4);
    Clear(target);
    // The source rectangle (1, 1)-(2, 2) counted from the bottom is the top-right pixel.
    SetDIBitsToDeviceBounded(target.dc, 0, 0, 1, 1, 1, 1, 0, 2, c.bits.data(), c.bits.size(), info, c.info.size(),
                             DIB_RGB_COLORS);
    EXPECT_EQ(target.At(0, 0), kGreen);
    // Half outside the target: only the visible column is drawn.
    SetDIBitsToDeviceBounded(target.dc, 3, 2, 2, 2, 0, 0, 0, 2, c.bits.data(), c.bits.size(), info, c.info.size(),
                             DIB_RGB_COLORS);
    // The 2 by 2 placed at (3, 2) on a 4-wide target keeps only column 3, which takes the
    // picture's left column: red on top, blue below.
    EXPECT_EQ(target.At(3, 2), kRed);
    EXPECT_EQ(target.At(3, 3), kBlue);
    // Lies wholly outside the target; the call only has to return, and its result is not checked.
    SetDIBitsToDeviceBounded(target.dc, -5, -5, 2, 2, 0, 0, 0, 2, c.bits.data(), c.bits.size(), info, c.info.size(),
                             DIB_RGB_COLORS);
}

TEST(DibRenderer, ShortDataDrawsOnlyWhatIsThere) {
    DibTarget target(4, 4);
    Clear(target);
    auto info = MakeInfo(40, 2, 2, 24, BI_RGB);
    std::vector<BYTE> oneRow = {255, 0, 0, 255, 255, 255, 0, 0};  // the bottom row only
    int lines = SetDIBitsToDeviceBounded(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, oneRow.data(), oneRow.size(),
                                         reinterpret_cast<const BITMAPINFO*>(info.data()), info.size(),
                                         DIB_RGB_COLORS);
    // Eight bytes make one padded 24-bit row, the bottom one in a bottom-up picture, so one line
    // is drawn at y = 1 and the top row stays untouched.
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(target.At(0, 1), kBlue);
    EXPECT_EQ(target.At(0, 0), kUntouched);

    // An absolute run that claims more bytes than remain stops the stream.
    auto rle = MakeInfo(40, 2, 2, 8, BI_RLE8, {}, kTable);
    // A run claiming 200 bytes with one byte left draws nothing, so (0, 1) keeps the blue from the
    // previous draw.
    std::vector<BYTE> cut = {0, 200, 1};
    SetDIBitsToDeviceBounded(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, cut.data(), cut.size(),
                             reinterpret_cast<const BITMAPINFO*>(rle.data()), rle.size(), DIB_RGB_COLORS);
    EXPECT_EQ(target.At(0, 1), kBlue);
}

TEST(DibRenderer, RefusesHeadersItCannotDraw) {
    struct Refused {
        const char* name;
        std::vector<BYTE> info;
        size_t infoBytes;
    };
    auto table8 = MakeInfo(40, 2, 2, 8, BI_RGB, {}, kTable);
    // A 40-byte header plus a four-entry table is 56 bytes, so the first case cuts the table by
    // one byte; three bit-field masks after a 40-byte header need 52.
    const Refused cases[] = {
        {"colour table past the end", table8, table8.size() - 1},
        {"header shorter than its size", MakeInfo(108, 2, 2, 24, BI_RGB), 60},
        {"unknown header size", MakeInfo(64, 2, 2, 24, BI_RGB), 64},
        {"zero width", MakeInfo(40, 0, 2, 24, BI_RGB), 40},
        {"negative width", MakeInfo(40, -2, 2, 24, BI_RGB), 40},
        {"zero height", MakeInfo(40, 2, 0, 24, BI_RGB), 40},
        {"huge width", MakeInfo(40, 0x7FFFFFFF, 2, 24, BI_RGB), 40},
        {"bit count 7", MakeInfo(40, 2, 2, 7, BI_RGB), 40},
        {"RLE8 at 4 bits", MakeInfo(40, 2, 2, 4, BI_RLE8, {}, kTable), 56},
        {"top-down RLE", MakeInfo(40, 2, -2, 8, BI_RLE8, {}, kTable), 56},
        {"bit fields without masks", MakeInfo(40, 2, 2, 16, BI_BITFIELDS), 40},
        {"bit fields with a zero mask", MakeInfo(40, 2, 2, 16, BI_BITFIELDS, {0xF800, 0, 0x1F}), 52},
        {"24-bit bit fields", MakeInfo(40, 2, 2, 24, BI_BITFIELDS, {0xFF0000, 0xFF00, 0xFF}), 52},
    };
    // The 64 zero bytes cover any of the 2 by 2 sizes here, so only the header decides each
    // refusal, and each one returns 0 lines.
    std::vector<BYTE> bits(64, 0);
    DibTarget target(4, 4);
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SetDIBitsToDeviceBounded(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, bits.data(), bits.size(),
                                           reinterpret_cast<const BITMAPINFO*>(c.info.data()), c.infoBytes,
                                           DIB_RGB_COLORS),
                  0);
    }
}

TEST(DibRenderer, UnboundedCallTrustsTheHeaderAndFaultsAreReported) {
    const DibCase c = Cases()[7];  // 8-bit
    DibTarget target(4, 4);
    auto* info = reinterpret_cast<const BITMAPINFO*>(c.info.data());
    // Without sizes, the call reads as far as the header describes.
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, c.bits.data(), info, DIB_RGB_COLORS), 2);
    EXPECT_EQ(target.At(0, 0), kRed);
    // DIB_PAL_COLORS is refused with 0 lines.
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, c.bits.data(), info, DIB_PAL_COLORS), 0);
    // A run-length bitmap without its stored size has no known end.
    auto rle = MakeInfo(40, 2, 2, 8, BI_RLE8, {}, kTable);
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, c.bits.data(),
                                reinterpret_cast<const BITMAPINFO*>(rle.data()), DIB_RGB_COLORS),
              0);
    InjectFault("SetDIBitsToDevice");
    EXPECT_EQ(SetDIBitsToDevice(target.dc, 0, 0, 2, 2, 0, 0, 0, 2, c.bits.data(), info, DIB_RGB_COLORS), 0);
    // The fault is disarmed, so the null device context is the only cause of the last 0.
    ClearFaults();
    EXPECT_EQ(SetDIBitsToDevice(nullptr, 0, 0, 2, 2, 0, 0, 0, 2, c.bits.data(), info, DIB_RGB_COLORS), 0);
}

}  // namespace
