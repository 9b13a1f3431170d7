// The keyed copy kernels of every family the processor has, against the
// per-pixel rule: widths around the vector widths, unaligned starts, the key
// in every lane, near misses on both sides of the key mask; and keyed
// sprites through GeneralBlt against the reference model.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "blit/core/simd_keyed_rows.h"
#include "blt_random_cases.h"
#include "reference_model.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using simd_keyed_rows::KernelLevel;

// Puts the strongest family back after each test.
class KeyedKernels : public ::testing::Test {
protected:
    void TearDown() override {
        if (!simd_keyed_rows::UseKernelLevel(KernelLevel::Avx2)) simd_keyed_rows::UseKernelLevel(KernelLevel::Sse2);
    }
};

struct KernelCase {
    int bytes;
    std::uint32_t key, keyMask;
};

const KernelCase kKernelCases[] = {
    {4, 0x0000FF00, 0xFFFFFFFF},  // X byte compared
    {4, 0x7F00FF00, 0x00FFFFFF},  // alpha not compared: the key's own alpha is ignored
    {4, 0x12345678, 0x0000FFFF},  // the word-and-level formats' mask
    {2, 0x07E0, 0xFFFF},
    {2, 0x801F, 0x7FFF},
};

std::uint32_t LoadPixel(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    std::memcpy(&v, p, bytes);
    return v;
}

// One pixel of row `y`: row 0 holds the key in lane `y0Lane` of every
// vector (and nowhere else), the other rows the key, its near misses and
// random pixels.
std::uint32_t MakePixel(std::mt19937& rng, const KernelCase& c, int x, int y, int lane) {
    const std::uint32_t all = c.bytes == 4 ? 0xFFFFFFFFu : 0xFFFFu;
    const std::uint32_t random = static_cast<std::uint32_t>(rng()) & all;
    if (y == 0) return x % (32 / c.bytes) == lane ? c.key : (c.key ^ c.keyMask) & all;
    const std::uint32_t bit = 1u << Pick(rng, 0, c.bytes * 8 - 1);
    switch (Pick(rng, 0, 3)) {
    case 0: return c.key;
    case 1: return (c.key ^ bit) & all;  // a key where the bit lies outside the mask
    default: return random;
    }
}

TEST_F(KeyedKernels, EveryFamilyCopiesExactlyTheNonKeyPixels) {
    for (KernelLevel level : {KernelLevel::Plain, KernelLevel::Sse2, KernelLevel::Avx2}) {
        if (!simd_keyed_rows::UseKernelLevel(level)) continue;
        std::mt19937 rng(17 + static_cast<int>(level));
        for (const KernelCase& c : kKernelCases) {
            for (int width = 1; width <= 70; ++width) {
                const int lane = width % (32 / c.bytes);
                const int srcStart = Pick(rng, 0, 5), dstStart = Pick(rng, 0, 5);
                const int height = 3;
                const std::ptrdiff_t srcPitch = width * c.bytes + Pick(rng, 0, 9);
                const std::ptrdiff_t dstPitch = width * c.bytes + Pick(rng, 0, 9);
                std::vector<std::uint8_t> src(srcStart + srcPitch * height + 16);
                std::vector<std::uint8_t> dst(dstStart + dstPitch * height + 16);
                for (auto& b : src) b = static_cast<std::uint8_t>(rng());
                for (auto& b : dst) b = static_cast<std::uint8_t>(rng());
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const std::uint32_t v = MakePixel(rng, c, x, y, lane);
                        std::memcpy(&src[srcStart + y * srcPitch + x * c.bytes], &v, c.bytes);
                    }
                }
                std::vector<std::uint8_t> expected = dst;
                for (int y = 0; y < height; ++y) {
                    for (int x = 0; x < width; ++x) {
                        const std::uint8_t* s = &src[srcStart + y * srcPitch + x * c.bytes];
                        if (((LoadPixel(s, c.bytes) ^ c.key) & c.keyMask) != 0) {
                            std::memcpy(&expected[dstStart + y * dstPitch + x * c.bytes], s, c.bytes);
                        }
                    }
                }
                const std::vector<std::uint8_t> srcBefore = src;
                if (c.bytes == 4) {
                    simd_keyed_rows::CopyKeyed32(&src[srcStart], srcPitch, &dst[dstStart], dstPitch, width, height,
                                                 c.key, c.keyMask);
                } else {
                    simd_keyed_rows::CopyKeyed16(&src[srcStart], srcPitch, &dst[dstStart], dstPitch, width, height,
                                                 c.key, c.keyMask);
                }
                ASSERT_EQ(dst, expected) << "family " << static_cast<int>(level) << ", " << c.bytes
                                         << "-byte pixels, mask " << std::hex << c.keyMask << std::dec
                                         << ", width " << width << ", starts " << srcStart << "/" << dstStart;
                ASSERT_EQ(src, srcBefore);
            }
        }
    }
}

// A disc-shaped 32x32 sprite at every column across the destination's edges
// and clip rectangle, in each family, against the model.
TEST_F(KeyedKernels, DiscSpritesAtEveryColumnMatchTheModel) {
    struct Case {
        SurfaceType type;
        std::uint32_t colorKey;
    };
    const Case cases[] = {{SurfaceType::XRGB8888, 0x0000FF00}, {SurfaceType::ARGB8888, 0x0000FF00},
                          {SurfaceType::RGB565, 0x0000FF00}, {SurfaceType::RGB555, 0x00FF00FF}};
    for (KernelLevel level : {KernelLevel::Plain, KernelLevel::Sse2, KernelLevel::Avx2}) {
        if (!simd_keyed_rows::UseKernelLevel(level)) continue;
        for (const Case& c : cases) {
            std::mt19937 rng(5);
            TestSurface sprite(32, 32, c.type, 4);
            sprite.FillRandom(rng);
            sprite.info().SetColorKey(c.colorKey);
            const std::uint32_t packed = reference::PackKey(c.type, c.type, c.colorKey);
            const int bpp = BytesPerPixel(c.type);
            for (int y = 0; y < 32; ++y) {
                for (int x = 0; x < 32; ++x) {
                    if ((2 * x - 31) * (2 * x - 31) + (2 * y - 31) * (2 * y - 31) > 32 * 32) {
                        std::memcpy(sprite.pixel(x, y), &packed, bpp);
                    }
                }
            }
            for (int x = -33; x <= 75; ++x) {
                TestSurface dst(70, 40, c.type, 6);
                dst.FillRandom(rng);
                POINT at{x, x % 11 - 4};
                RECT clip{3, 2, 66, 39};
                BltPlacement placement{};
                placement.DstPoint = &at;
                if (x % 2 == 0) placement.ClipRect = &clip;
                std::vector<std::uint8_t> expected = dst.bytes();
                reference::Blit(1, ModelView(sprite, sprite.bytes()), ModelView(dst, expected), placement, c.colorKey,
                                nullptr);
                ASSERT_EQ(dst.info().GeneralBlt(BltKind::CopyKeyed, &sprite.info(), &placement, nullptr), BltResult::Ok);
                ASSERT_EQ(dst.bytes(), expected) << "family " << static_cast<int>(level) << ", type "
                                                 << static_cast<int>(c.type) << ", x " << x;
            }
        }
    }
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
