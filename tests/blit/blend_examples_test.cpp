// The blend kinds pixel by pixel on the cases that tell the formulas apart:
// the compositing of alpha destinations, the equality tests, the 4-bit
// levels (an opaque level weighs 240), the vector routine's arithmetic and
// stretch, the two-rate wrap-around and the colour-key tests.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blit/blend/blend_dispatch.h"
#include "blit/blend/blend_rows.h"
#include "blit/core/blend_tables.h"
#include "surface/surface_info.h"
#include "foundation/cpu_features.h"
#include "foundation/ktl/exception.h"
#include "platform/fault_injection.h"
#include "test_surface.h"
#include "without_processor_features.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using platform::DWORD;
using T = SurfaceType;
using Bytes = std::vector<std::uint8_t>;

// One source pixel blended onto one destination pixel; the destination's
// bytes afterwards (all four of a 4-byte pixel).
Bytes BlendOne(int kind, T srcType, const Bytes& s, T dstType, const Bytes& d, DWORD p0 = 0, DWORD p1 = 0,
               DWORD colorKey = 0) {
    // Blits one 1x1 surface onto another with no placement, so the whole source lands on the one
    // pixel. The colour key is set on the source, and GeneralBlt must report Ok.
    TestSurface src(1, 1, srcType), dst(1, 1, dstType);
    std::memcpy(src.pixel(0, 0), s.data(), s.size());
    std::memcpy(dst.pixel(0, 0), d.data(), d.size());
    src.info().SetColorKey(colorKey);
    const DWORD params[2] = {p0, p1};
    EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), nullptr, params), BltResult::Ok);
    // Only d.size() bytes are returned, so 2-, 3- and 4-byte pixels are each compared at their own
    // width.
    return Bytes(dst.pixel(0, 0), dst.pixel(0, 0) + d.size());
}

// A 16-bit pixel as its two bytes, low byte first.
Bytes Word(int w) { return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8)}; }
// A 4-byte pixel of the level formats: the 16-bit colour word, the level in byte 2, and byte 3
// defaulting to 0xAB, so a stray write to it shows.
Bytes WordLevel(int w, int level, int byte3 = 0xAB) {
    return {static_cast<std::uint8_t>(w), static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(level),
            static_cast<std::uint8_t>(byte3)};
}

struct Case {
    const char* what;
    int kind;
    T src;
    Bytes s;
    T dst;
    Bytes d;
    // The two parameter words passed to GeneralBlt; the kinds read none, one or both.
    DWORD p0, p1;
    Bytes expected;
};

void RunCases(const std::vector<Case>& cases) {
    for (const Case& c : cases) EXPECT_EQ(BlendOne(c.kind, c.src, c.s, c.dst, c.d, c.p0, c.p1), c.expected) << c.what;
}

class BlendExamples : public ::testing::Test {
protected:
    // Each test builds the blend tables first.
    void SetUp() override { BuildBlendTables(); }
};

// Kind 10 weighs by the source's own alpha or level, with no rate. Onto a destination that has
// alpha or a level, the cases pin both ends: a clear source leaves it as it is, and a clear
// destination takes the source whole.
TEST_F(BlendExamples, SourceAlphaOntoPlainAndAlphaDestinations) {
    RunCases({
        {"alpha 0 leaves the destination", 10, T::ARGB8888, {200, 200, 200, 0}, T::RGB888, {100, 100, 100}, 0, 0,
         {100, 100, 100}},
        {"alpha 255 stores the source", 10, T::ARGB8888, {10, 20, 30, 255}, T::RGB888, {100, 100, 100}, 0, 0,
         {10, 20, 30}},
        {"alpha 128: 200 over 100", 10, T::ARGB8888, {200, 200, 200, 128}, T::RGB888, {100, 100, 100}, 0, 0,
         {149, 149, 149}},
        {"equal colour keeps the X byte", 10, T::ARGB8888, {1, 2, 3, 77}, T::XRGB8888, {1, 2, 3, 0x5A}, 0, 0,
         {1, 2, 3, 0x5A}},
        {"a written pixel gets X 0", 10, T::ABGR8888, {200, 200, 200, 128}, T::XBGR8888, {100, 100, 100, 0x5A}, 0, 0,
         {149, 149, 149, 0}},
        {"level 0", 10, T::ARGB4565, WordLevel(0xFFFF, 0), T::RGB565, Word(0x1234), 0, 0, Word(0x1234)},
        {"level 15", 10, T::ARGB4565, WordLevel(0xF81F, 15), T::RGB565, Word(0x1234), 0, 0, Word(0xF81F)},
        {"level 8 rewrites an equal colour", 10, T::ARGB4565, WordLevel(0xFFFF, 8), T::RGB565, Word(0xFFFF), 0, 0,
         Word(0xF7DE)},
        {"a level byte beyond 15 reads its low four bits", 10, T::ARGB4555, WordLevel(0x7FFF, 0x1F), T::RGB555,
         Word(0x0000), 0, 0, Word(0x7FFF)},
        {"opaque level over any", 10, T::ARGB4565, WordLevel(0xF800, 15), T::ARGB4565, WordLevel(0x001F, 7), 0, 0,
         WordLevel(0xF800, 15)},
        {"levels 0 over 0 change nothing", 10, T::ARGB4565, WordLevel(0xF800, 0), T::ARGB4565, WordLevel(0x001F, 0), 0,
         0, WordLevel(0x001F, 0)},
        {"level 0 over an opaque level drops it to 14", 10, T::ARGB4565, WordLevel(0xF800, 0), T::ARGB4565,
         WordLevel(0x001F, 15), 0, 0, WordLevel(0x001F, 14)},
        {"level 8 over level 0 stores the source", 10, T::ARGB4555, WordLevel(0x7C00, 8), T::ARGB4555,
         WordLevel(0x001F, 0), 0, 0, WordLevel(0x7C00, 8)},
        {"alphas 0 over 0 change nothing", 10, T::ARGB8888, {9, 9, 9, 0}, T::ARGB8888, {1, 2, 3, 0}, 0, 0,
         {1, 2, 3, 0}},
        {"alpha 0 over any keeps colour and alpha", 10, T::ARGB8888, {9, 9, 9, 0}, T::ARGB8888, {1, 2, 3, 77}, 0, 0,
         {1, 2, 3, 77}},
        {"alpha 128 over alpha 0 stores the source", 10, T::ABGR8888, {9, 8, 7, 128}, T::ABGR8888, {1, 2, 3, 0}, 0, 0,
         {9, 8, 7, 128}},
        {"alpha 128 over an opaque destination", 10, T::ARGB8888, {200, 200, 200, 128}, T::ARGB8888,
         {100, 100, 100, 255}, 0, 0, {149, 149, 149, 255}},
    });
}

// Kind 14 at a constant rate. On 16-bit pixels the rate becomes a level, rate >> 4: white at level
// 8 over black is red 31 * 8 / 15 = 16, green 33 and blue 16, which packs to 0x8430. Only the low
// byte of the parameter is read, so 0xFF80 acts as 0x80.
TEST_F(BlendExamples, ConstantRateByClass) {
    RunCases({
        {"16-bit rate 255", 14, T::RGB565, Word(0xFFFF), T::RGB565, Word(0), 255, 0, Word(0xFFFF)},
        {"16-bit rate 240 is level 15", 14, T::RGB565, Word(0xFFFF), T::RGB565, Word(0), 240, 0, Word(0xFFFF)},
        {"16-bit rate 15 is level 0", 14, T::RGB565, Word(0xFFFF), T::RGB565, Word(0), 15, 0, Word(0)},
        {"16-bit rate 128 is level 8", 14, T::RGB565, Word(0xFFFF), T::RGB565, Word(0), 128, 0, Word(0x8430)},
        {"a rate in the parameter's low byte only", 14, T::RGB565, Word(0xFFFF), T::RGB565, Word(0), 0xFF80, 0,
         Word(0x8430)},
        {"level 8 at rate 255 is rate 128", 14, T::ARGB4565, WordLevel(0xFFFF, 8), T::RGB565, Word(0), 255, 0,
         Word(0x8430)},
        {"opaque level at rate 128 is level 7", 14, T::ARGB4565, WordLevel(0xFFFF, 15), T::RGB565, Word(0), 128, 0,
         Word(0x73AE)},
        {"level byte 0x1F reads as 15", 14, T::ARGB4565, WordLevel(0xFFFF, 0x1F), T::RGB565, Word(0), 128, 0,
         Word(0x73AE)},
        {"onto a level: rate 255 copies the word, keeps the level", 14, T::RGB565, Word(0x1234), T::ARGB4565,
         WordLevel(0xFFFF, 7), 255, 0, WordLevel(0x1234, 7)},
        {"onto a level: rate 128 white over black", 14, T::RGB565, Word(0xFFFF), T::ARGB4565, WordLevel(0, 7), 128, 0,
         WordLevel(0x7BEF, 7)},
        {"opaque level at rate 255 weighs 240", 14, T::ARGB4565, WordLevel(50 << 5, 15), T::ARGB4565,
         WordLevel(25 << 5, 3), 255, 0, WordLevel(48 << 5, 3)},
        {"200 over 100 at rate 100", 14, T::RGB888, {200, 200, 200}, T::RGB888, {100, 100, 100}, 100, 0,
         {138, 138, 138}},
        {"equal colour is left alone", 14, T::RGB888, {100, 100, 100}, T::RGB888, {100, 100, 100}, 128, 0,
         {100, 100, 100}},
        {"rate 0 still writes X 0", 14, T::XBGR8888, {1, 2, 3, 4}, T::XBGR8888, {9, 9, 9, 0x5A}, 0, 0, {9, 9, 9, 0}},
        {"rate 0 on an equal colour keeps X", 14, T::XBGR8888, {9, 9, 9, 4}, T::XBGR8888, {9, 9, 9, 0x5A}, 0, 0,
         {9, 9, 9, 0x5A}},
        {"alpha 128 at rate 255", 14, T::ARGB8888, {255, 200, 0, 128}, T::RGB888, {0, 100, 0}, 255, 0, {128, 149, 0}},
        {"colours compared by name: differ", 14, T::BGR888, {10, 5, 200}, T::ARGB8888, {10, 5, 200, 0x33}, 255, 0,
         {200, 5, 10, 255}},
        {"colours compared by name: equal", 14, T::BGR888, {200, 5, 10}, T::ARGB8888, {10, 5, 200, 0x33}, 255, 0,
         {10, 5, 200, 0x33}},
        {"rate 0 onto alpha sets alpha 255", 14, T::XRGB8888, {1, 2, 3, 4}, T::ABGR8888, {9, 9, 9, 0x33}, 0, 0,
         {9, 9, 9, 255}},
    });
}

// The same six rows run through the vector routine, then the keyed kind, then kind 14 with the
// processor features hidden. The last two must agree with each other but differ from the first. At
// rate 255 the vector routine gives 255 * 255 / 256 = 254 where the table gives 255.
TEST_F(BlendExamples, VectorAndTableRoutinesOfXrgb8888EachKeepTheirArithmetic) {
    struct Row {
        const char* what;
        Bytes s, d;
        DWORD rate;
        Bytes vector, table;
    };
    // Vector: floor((s * rate + d * (255 - rate)) / 256) per channel.
    // Table: Mul[rate][s] + Inv[rate][d], each rounded down by 255 alone.
    const Row rows[] = {
        {"rate 255", {255, 0, 1, 9}, {7, 7, 7, 7}, 255, {254, 0, 0, 0}, {255, 0, 1, 0}},
        {"rate 0", {7, 7, 7, 7}, {255, 0, 1, 9}, 0, {254, 0, 0, 0}, {255, 0, 1, 0}},
        {"rate 0 keeps a destination channel of 0", {7, 7, 7, 7}, {0, 2, 128, 9}, 0, {0, 1, 127, 0}, {0, 2, 128, 0}},
        {"rate 128", {255, 255, 255, 0}, {255, 255, 100, 0}, 128, {254, 254, 177, 0}, {255, 255, 177, 0}},
        {"equal pixels", {200, 200, 200, 0}, {200, 200, 200, 0x5A}, 128, {199, 199, 199, 0}, {200, 200, 200, 0x5A}},
        {"rate 64: 150 over 100", {150, 150, 150, 0}, {100, 100, 100, 0}, 64, {112, 112, 112, 0}, {111, 111, 111, 0}},
    };
    // The vector routine is only reached when the MMX bit is reported, so the first loop depends
    // on it.
    ASSERT_NE(CCpuFeatures::GetInstance()->GetCpuType() & CpuTypeMmx, 0);
    for (const Row& r : rows) EXPECT_EQ(BlendOne(14, T::XRGB8888, r.s, T::XRGB8888, r.d, r.rate), r.vector) << r.what;
    // The keyed kind has no vector routine.
    for (const Row& r : rows) {
        // The key 0x00123456 matches no row, so kind 15 blends every pixel and shows the table
        // arithmetic.
        EXPECT_EQ(BlendOne(15, T::XRGB8888, r.s, T::XRGB8888, r.d, r.rate, 0, 0x00123456), r.table) << r.what;
    }
    // Hides the features until the end of the test, so the next loop runs kind 14 on the table
    // routine.
    WithoutProcessorFeatures noFeatures;
    for (const Row& r : rows) EXPECT_EQ(BlendOne(14, T::XRGB8888, r.s, T::XRGB8888, r.d, r.rate), r.table) << r.what;
}

// At the two end rates the vector routine lowers every channel of the pixel
// it copies by one (0 stays 0): rate 255 gives floor(255 * s / 256), rate 0
// floor(255 * d / 256). A row of all 256 values runs through the whole
// steps, the masked and the one-pixel steps of every vector width.
TEST_F(BlendExamples, VectorRoutineAtTheEndRatesLowersEachChannelByOne) {
    ASSERT_NE(CCpuFeatures::GetInstance()->GetCpuType() & CpuTypeMmx, 0);
    // Blends a 256-pixel row at one rate. The channels sweep i, 255 - i and i, in the source at
    // rate 255 and in the destination at rate 0, and every channel of the kept sweep must come out
    // one lower with byte 3 at 0. For the middle channel that is 254 - i, and 0 at i = 255.
    const auto blendRow = [](DWORD rate, bool sweepSource) {
        TestSurface src(256, 1, T::XRGB8888), dst(256, 1, T::XRGB8888);
        for (int i = 0; i < 256; ++i) {
            const std::uint8_t sweep[4] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                           static_cast<std::uint8_t>(i), 0x77};
            const std::uint8_t other[4] = {static_cast<std::uint8_t>(i / 2), 33, static_cast<std::uint8_t>(200 - i / 2),
                                           0x77};
            std::memcpy(src.pixel(i, 0), sweepSource ? sweep : other, 4);
            std::memcpy(dst.pixel(i, 0), sweepSource ? other : sweep, 4);
        }
        EXPECT_EQ(dst.info().GeneralBlt(BltKind::BlendRate, &src.info(), nullptr, &rate), BltResult::Ok);
        int wrong = 0;
        for (int i = 0; i < 256; ++i) {
            const Bytes expected = {static_cast<std::uint8_t>(i == 0 ? 0 : i - 1),
                                    static_cast<std::uint8_t>(i == 255 ? 0 : 254 - i),
                                    static_cast<std::uint8_t>(i == 0 ? 0 : i - 1), 0};
            const Bytes got(dst.pixel(i, 0), dst.pixel(i, 0) + 4);
            // Only the first three wrong pixels are reported per row, while all of them are
            // counted.
            if (got != expected && ++wrong <= 3) {
                ADD_FAILURE() << "rate " << rate << " value " << i << ": " << int{got[0]} << ", " << int{got[1]} << ", "
                              << int{got[2]} << ", " << int{got[3]};
            }
        }
        return wrong;
    };
    // Widths above what the processor offers are skipped; a 256-pixel row reaches every kind of
    // step at each width.
    for (blend_rows::VectorWidth width :
         {blend_rows::VectorWidth::Avx2, blend_rows::VectorWidth::Sse2, blend_rows::VectorWidth::None}) {
        if (width > blend_rows::WidestVectors()) continue;
        blend_rows::LimitVectors(width);
        EXPECT_EQ(blendRow(255, true), 0) << "vector width " << static_cast<int>(width);
        EXPECT_EQ(blendRow(0, false), 0) << "vector width " << static_cast<int>(width);
    }
    // The limit is global, so it is set back to the widest value before later tests run.
    blend_rows::LimitVectors(blend_rows::VectorWidth::Avx2);
}

// Source columns a one-row stretch shows: the vector routine samples before
// it steps, the table loop after.
TEST_F(BlendExamples, StretchSamplingOfTheVectorRoutine) {
    struct Stretch {
        int srcWidth, dstWidth;
        std::vector<int> vector, table;
    };
    // Two columns onto four: the vector routine shows 0, 0, 0, 1 and the table loop 0, 0, 1, 1.
    const Stretch cases[] = {
        {2, 4, {0, 0, 0, 1}, {0, 0, 1, 1}},
        {5, 3, {0, 1, 3}, {0, 2, 3}},
        {1, 3, {0, 0, 0}, {0, 0, 0}},
        {10, 20, {0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9},
         {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9}},
    };
    const auto shown = [](const Stretch& c, bool vertical) {
        const int sw = vertical ? 1 : c.srcWidth, sh = vertical ? c.srcWidth : 1;
        TestSurface src(sw, sh, T::XRGB8888), dst(vertical ? 1 : c.dstWidth, vertical ? c.dstWidth : 1, T::XRGB8888);
        for (int i = 0; i < c.srcWidth; ++i) {
            // Column i is marked by 20 * i in its first byte.
            const std::uint8_t v[4] = {static_cast<std::uint8_t>(20 * i), 0, 0, 0};
            std::memcpy(src.pixel(vertical ? 0 : i, vertical ? i : 0), v, 4);
        }
        for (int i = 0; i < c.dstWidth; ++i) std::memset(dst.pixel(vertical ? 0 : i, vertical ? i : 0), 0, 4);
        const SIZE size{vertical ? 1 : c.dstWidth, vertical ? c.dstWidth : 1};
        BltPlacement p;
        p.DstSize = &size;
        const DWORD rate = 255;  // the vector routine shows 20 * column one lower
        EXPECT_EQ(dst.info().GeneralBlt(BltKind::BlendRate, &src.info(), &p, &rate), BltResult::Ok);
        std::vector<int> columns;
        for (int i = 0; i < c.dstWidth; ++i) {
            // Adding 10 before dividing by 20 maps a value one lower back to its column: 19 gives
            // 29 / 20 = 1.
            columns.push_back((dst.pixel(vertical ? 0 : i, vertical ? i : 0)[0] + 10) / 20);
        }
        return columns;
    };
    for (const Stretch& c : cases) {
        EXPECT_EQ(shown(c, false), c.vector) << c.srcWidth << " onto " << c.dstWidth;
        // A vertical stretch must pick the same rows as the horizontal one picks columns.
        EXPECT_EQ(shown(c, true), c.vector) << c.srcWidth << " onto " << c.dstWidth << " rows";
    }
    WithoutProcessorFeatures noFeatures;
    // Only horizontal stretches are checked on the table loop.
    for (const Stretch& c : cases) EXPECT_EQ(shown(c, false), c.table) << c.srcWidth << " onto " << c.dstWidth;
}

// Kind 16 weighs source and destination by separate rates and adds them with no clamp: carries run
// into the next field, past the top of the word, or wrap a byte, so 200 + 100 gives 44.
TEST_F(BlendExamples, TwoRatesAddWithoutSaturation) {
    RunCases({
        {"565 white plus white", 16, T::RGB565, Word(0xFFFF), T::RGB565, Word(0xFFFF), 255, 255, Word(0xFFFE)},
        {"565 blue 31 plus 1 carries into green", 16, T::RGB565, Word(0x001F), T::RGB565, Word(0x0001), 255, 255,
         Word(0x0020)},
        {"555 red 31 plus 31 sets bit 15", 16, T::RGB555, Word(0x7C00), T::RGB555, Word(0x7C00), 255, 255,
         Word(0xF800)},
        {"888 200 plus 100 wraps", 16, T::RGB888, {200, 200, 200}, T::RGB888, {100, 100, 100}, 255, 255, {44, 44, 44}},
        {"levels 8 and 7", 16, T::RGB565, Word(0xFFFF), T::RGB565, Word(0xFFFF), 128, 127, Word(0xF7DE)},
        {"source 255, destination 0 copies", 16, T::XRGB8888, {1, 2, 3, 4}, T::XRGB8888, {9, 9, 9, 9}, 255, 0,
         {1, 2, 3, 0}},
        {"the source's X byte is never read", 16, T::XBGR8888, {1, 2, 3, 0xEE}, T::ARGB8888, {9, 9, 9, 9}, 255, 0,
         {3, 2, 1, 255}},
        {"opaque level, rate 255", 16, T::ARGB4565, WordLevel(0x1234, 15), T::RGB565, Word(0xFFFF), 255, 0,
         Word(0x1234)},
        {"opaque level, rate 254 is level 14", 16, T::ARGB4565, WordLevel(0xFFFF, 15), T::RGB565, Word(0), 254, 0,
         Word(0xE75C)},
        {"a plain destination weighs 240", 16, T::ARGB4565, WordLevel(0xFFFF, 0), T::RGB565, Word(0xFFFF), 0, 128,
         Word(0x73AE)},
        {"level byte 0x1F reads as 15", 16, T::ARGB4555, WordLevel(0x1234, 0x1F), T::RGB555, Word(0x7FFF), 255, 0,
         Word(0x1234)},
        {"opaque level destination keeps 240/255", 16, T::RGB565, Word(0), T::ARGB4565, WordLevel(0xFFFF, 15), 0, 255,
         WordLevel((29 << 11) | (59 << 5) | 29, 15)},
        {"level 0 destination goes black", 16, T::RGB565, Word(0), T::ARGB4565, WordLevel(0xFFFF, 0), 0, 255,
         WordLevel(0, 0)},
        {"destination scaled by its own alpha", 16, T::ARGB8888, {50, 60, 70, 200}, T::ARGB8888, {200, 100, 0, 128},
         0, 255, {100, 50, 0, 255}},
    });
}

// Kinds 15 and 17 skip a source pixel only when its colour bits equal the key exactly. Alpha and
// level bits are not compared, but a set X byte or a set bit 15 makes the pixel differ.
TEST_F(BlendExamples, KeyedKindsSkipExactlyTheKeyBits) {
    struct KeyCase {
        const char* what;
        int kind;
        T src;
        Bytes s;
        T dst;
        Bytes d;
        DWORD key;
        Bytes expected;
    };
    const KeyCase cases[] = {
        {"8888 colour equal to the key, any alpha", 15, T::ARGB8888, {0x56, 0x34, 0x12, 0x01}, T::XRGB8888,
         {9, 9, 9, 0x5A}, 0xFF123456, {9, 9, 9, 0x5A}},
        {"4565 colour word equal to the key, any level", 17, T::ARGB4565, WordLevel(0x0000, 3), T::ARGB4565,
         WordLevel(0xFFFF, 9, 0xEE), 0xFF000000, WordLevel(0xFFFF, 9, 0xEE)},
        {"X byte not 0 is no key", 15, T::XRGB8888, {0x56, 0x34, 0x12, 0x01}, T::XRGB8888, {0, 0, 0, 0x5A}, 0x00123456,
         {43, 26, 9, 0}},
        {"bit 15 set is no key", 17, T::RGB555, Word(0x8000 | 0x7C00), T::RGB555, Word(0x001F), 0x00FF0000,
         Word(0x300C)},
        {"a skipped pixel keeps alpha", 17, T::BGR888, {0x12, 0x34, 0x56}, T::ABGR8888, {1, 2, 3, 0x40}, 0x00123456,
         {1, 2, 3, 0x40}},
        {"a non-key pixel equal to the destination is blended", 17, T::RGB888, {200, 200, 200}, T::RGB888,
         {200, 200, 200}, 0, {156, 156, 156}},
        {"a non-key pixel equal to the destination is kept at one rate", 15, T::RGB888, {100, 100, 100}, T::RGB888,
         {100, 100, 100}, 0, {100, 100, 100}},
    };
    for (const KeyCase& c : cases) {
        // Kind 15 reads one rate, 128; kind 17 gets 100 in both parameter words.
        const DWORD rate = c.kind == 15 ? 128 : 100;
        EXPECT_EQ(BlendOne(c.kind, c.src, c.s, c.dst, c.d, rate, 100, c.key), c.expected) << c.what;
    }
}

TEST_F(BlendExamples, TheSourceAlphaBlendReadsNoParameters) {
    TestSurface src(1, 1, T::ARGB8888), dst(1, 1, T::XRGB8888);
    const std::uint8_t s[4] = {10, 20, 30, 255};
    std::memcpy(src.pixel(0, 0), s, 4);
    // Null is passed for the parameters, so kind 10 must not read them; the written pixel still
    // gets X byte 0.
    EXPECT_EQ(dst.info().GeneralBlt(BltKind::BlendAlpha, &src.info(), nullptr, nullptr), BltResult::Ok);
    EXPECT_EQ(Bytes(dst.pixel(0, 0), dst.pixel(0, 0) + 4), (Bytes{10, 20, 30, 0}));
}

// For kinds 10, 14 and 16: a denied lock on either surface must return Error and leave neither
// surface locked. A blit of a surface onto itself must throw, with the surface left unlocked.
TEST_F(BlendExamples, SubDispatchersLockAndUnlockOnEveryPath) {
    for (int kind : {10, 14, 16}) {
        const DWORD params[2] = {128, 128};
        TestSurface src(2, 2, T::ARGB8888), dst(2, 2, T::ARGB8888);
        KTL::counted_ptr<CSurfaceLockerBase> denied;
        // attach hands the new locker to the counted pointer.
        denied.attach(new CDeniedSurfaceLocker);
        KTL::counted_ptr<CSurfaceLockerBase> allowed;
        allowed.attach(new CNullSurfaceLocker);

        dst.info().SetLocker(denied);
        EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), nullptr, params), BltResult::Error);
        dst.info().SetLocker(allowed);
        src.info().SetLocker(denied);
        EXPECT_EQ(dst.info().GeneralBlt(static_cast<BltKind>(kind), &src.info(), nullptr, params), BltResult::Error);
        EXPECT_FALSE(dst.info().IsLocked());
        EXPECT_FALSE(src.info().IsLocked());

        try {
            dst.info().GeneralBlt(static_cast<BltKind>(kind), &dst.info(), nullptr, params);
            ADD_FAILURE() << "kind " << kind << ": nothing thrown";
        } catch (const KTL::CRuntimeException&) {
        }
        EXPECT_FALSE(dst.info().IsLocked()) << kind;
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
