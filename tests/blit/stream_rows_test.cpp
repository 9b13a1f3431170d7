// Fills and same-format copies of whole rectangles: the streamed and the
// cached forms, rows merged into one run or not, against plain loops; and
// through GeneralBlt and GeneralEffect just below and at the streaming
// floor, onto a fresh destination and again onto the same one, against the
// reference model.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blit/core/stream_rows.h"
#include "blt_random_cases.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

using stream_rows::Stores;

// A random buffer; the rectangle starts `offset` bytes past a 64-byte line.
struct Buffer {
    std::vector<std::uint8_t> storage;
    std::uint8_t* start;
    Buffer(std::size_t bytes, int offset, std::uint32_t seed) : storage(bytes + 128) {
        std::mt19937 rng(seed);
        for (std::uint8_t& b : storage) b = static_cast<std::uint8_t>(rng());
        start = storage.data() + (64 - reinterpret_cast<std::uintptr_t>(storage.data()) % 64) + offset;
    }
};

struct RectCase {
    int width, height, srcPadding, dstPadding, offset;
};

// Odd widths, starts off every alignment, rows that merge (no padding on
// either side) and rows that must not (padding on one side only).
std::vector<RectCase> RectCases() {
    std::vector<RectCase> cases;
    for (int width : {1, 2, 3, 7, 9, 17, 33, 64, 101, 257}) {
        for (int offset : {0, 1, 2, 3, 6}) {
            cases.push_back({width, 5, 0, 0, offset});
            cases.push_back({width, 4, 0, 4, offset});
            cases.push_back({width, 3, 6, 0, offset});
        }
    }
    return cases;
}

std::string Describe(const RectCase& c, int bytesPerPixel, Stores stores) {
    return std::to_string(bytesPerPixel * 8) + "-bit width " + std::to_string(c.width) + " height " +
           std::to_string(c.height) + " paddings " + std::to_string(c.srcPadding) + "/" + std::to_string(c.dstPadding) +
           " offset " + std::to_string(c.offset) + (stores == Stores::Streamed ? " streamed" : " cached");
}

TEST(StreamRows, CopyRectMovesEveryRowAndNothingElse) {
    for (const Stores stores : {Stores::Streamed, Stores::Cached}) {
        for (const int bpp : {2, 3, 4}) {
            for (const RectCase& c : RectCases()) {
                const std::size_t row = static_cast<std::size_t>(c.width) * bpp;
                const std::ptrdiff_t srcPitch = static_cast<std::ptrdiff_t>(row) + c.srcPadding;
                const std::ptrdiff_t dstPitch = static_cast<std::ptrdiff_t>(row) + c.dstPadding;
                const Buffer src(static_cast<std::size_t>(srcPitch * c.height), c.offset, 1);
                Buffer dst(static_cast<std::size_t>(dstPitch * c.height), (c.offset * 3) % 7, 2);
                std::vector<std::uint8_t> expected = dst.storage;
                const std::size_t at = static_cast<std::size_t>(dst.start - dst.storage.data());
                for (int y = 0; y < c.height; ++y) {
                    std::memcpy(expected.data() + at + y * dstPitch, src.start + y * srcPitch, row);
                }
                stream_rows::CopyRect(src.start, srcPitch, dst.start, dstPitch, row, c.height, stores);
                ASSERT_EQ(dst.storage, expected) << Describe(c, bpp, stores);
            }
        }
    }
}

TEST(StreamRows, FillRectSetsEveryPixelAndNothingElse) {
    for (const Stores stores : {Stores::Streamed, Stores::Cached}) {
        for (const int bpp : {2, 4}) {
            for (const RectCase& c : RectCases()) {
                const std::ptrdiff_t pitch = static_cast<std::ptrdiff_t>(c.width) * bpp + c.dstPadding;
                Buffer dst(static_cast<std::size_t>(pitch * c.height), c.offset, 3);
                const std::uint32_t value = 0xC3A51E87u;
                std::vector<std::uint8_t> expected = dst.storage;
                const std::size_t at = static_cast<std::size_t>(dst.start - dst.storage.data());
                for (int y = 0; y < c.height; ++y) {
                    for (int x = 0; x < c.width; ++x) std::memcpy(expected.data() + at + y * pitch + x * bpp, &value, bpp);
                }
                if (bpp == 2) {
                    stream_rows::FillRect16(dst.start, pitch, static_cast<std::uint16_t>(value), c.width, c.height, stores);
                } else {
                    stream_rows::FillRect32(dst.start, pitch, value, c.width, c.height, stores);
                }
                ASSERT_EQ(dst.storage, expected) << Describe(c, bpp, stores);
            }
        }
    }
}

// Surfaces whose whole area is just below or exactly at the floor, with
// equal or unequal pitches, drawn whole or from column 1 (an unaligned,
// non-merging start).
struct SurfaceCase {
    const char* name;
    T type;
    int rowsFromFloor;  // 0: the area reaches the floor; -1: one row short
    int srcPadding, dstPadding, left;
};

const SurfaceCase kSurfaceCases[] = {
    {"32-bit, equal pitches, at the floor", T::XRGB8888, 0, 0, 0, 0},
    {"32-bit, equal pitches, one row below", T::XRGB8888, -1, 0, 0, 0},
    {"32-bit, padded destination, at the floor", T::XRGB8888, 0, 0, 8, 0},
    {"32-bit, padded source, at the floor", T::XRGB8888, 0, 12, 0, 0},
    {"32-bit, equally padded, at the floor", T::ARGB8888, 0, 4, 4, 0},
    {"32-bit, from column 1, at the floor", T::XRGB8888, 0, 0, 0, 1},
    {"16-bit, equal pitches, at the floor", T::RGB565, 0, 0, 0, 0},
    {"16-bit, equal pitches, one row below", T::RGB555, -1, 0, 0, 0},
    {"16-bit, padded destination, at the floor", T::RGB565, 0, 0, 2, 0},
    {"16-bit, from column 1, at the floor", T::RGB565, 0, 0, 0, 1},
    {"24-bit, equal pitches, at the floor", T::RGB888, 0, 0, 0, 0},
};

constexpr int kWidth = 509;  // odd, so no row is a whole number of lines

// A copy touches its rows twice (read and written), a fill once.
int Rows(const SurfaceCase& c, int touches) {
    const std::size_t row = static_cast<std::size_t>(kWidth) * BytesPerPixel(c.type) * touches;
    return static_cast<int>((stream_rows::ThreadRanges().Floor() + row - 1) / row) + c.rowsFromFloor;
}

// Pass 0 draws onto a destination the thread has not touched (streamed at
// the floor), pass 1 draws new bytes onto the same one (now cached).
const char* const kPasses[] = {"fresh", "again"};

TEST(StreamRows, CopiesAroundTheFloorMatchTheModel) {
    for (const SurfaceCase& c : kSurfaceCases) {
        std::mt19937 rng(11);
        const int rows = Rows(c, 2);
        TestSurface src(kWidth, rows, c.type, c.srcPadding), dst(kWidth, rows, c.type, c.dstPadding);
        dst.FillRandom(rng);
        const POINT point{c.left, 0};
        const RECT from{c.left, 0, kWidth, rows};
        BltPlacement placement;
        placement.DstPoint = &point;
        placement.SrcRect = &from;
        stream_rows::ThreadRanges().Clear();
        for (const char* pass : kPasses) {
            src.FillRandom(rng);
            std::vector<std::uint8_t> expected = dst.bytes();
            reference::Blit(0, ModelView(src, src.bytes()), ModelView(dst, expected), placement, 0, nullptr);
            ASSERT_EQ(dst.info().GeneralBlt(BltKind::Copy, &src.info(), &placement, nullptr), BltResult::Ok)
                << c.name << ", " << pass;
            EXPECT_TRUE(dst.bytes() == expected) << c.name << ", " << pass;
        }
    }
}

TEST(StreamRows, FillsAroundTheFloorMatchTheModel) {
    for (const SurfaceCase& c : kSurfaceCases) {
        std::mt19937 rng(12);
        TestSurface s(kWidth, Rows(c, 1), c.type, c.dstPadding);
        s.FillRandom(rng);
        const RECT rect{c.left, 0, kWidth, Rows(c, 1)};
        stream_rows::ThreadRanges().Clear();
        for (const std::uint32_t colour : {0x80C0E0F0u, 0x0F1E2D3Cu}) {
            s.info().SetFillColor(colour);
            std::vector<std::uint8_t> expected = s.bytes();
            reference::Effect(0, ModelView(s, expected), &rect, colour);
            ASSERT_EQ(s.info().GeneralEffect(EffectKind::Fill, &rect, nullptr), 0) << c.name << ", " << std::hex << colour;
            EXPECT_TRUE(s.bytes() == expected) << c.name << ", " << std::hex << colour;
        }
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
