// The saturating operations against the per-channel rule: every destination
// value against channel values at and around each limit and against every
// value of each channel, the pair operation against the single one, and the
// operations onto alpha destinations.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "blit/addsub/saturating_pair_ops.h"
#include "blit/core/carry_mask.h"
#include "blit/core/saturating_pixel_ops.h"

namespace tobikumoGameSDK3rd {
namespace {

struct Field {
    int shift, bits;
};
using Fields = Field[3];
const Fields k565 = {{11, 5}, {5, 6}, {0, 5}};
const Fields k555 = {{10, 5}, {5, 5}, {0, 5}};
const Fields kBytes = {{16, 8}, {8, 8}, {0, 8}};

std::uint32_t PerChannel(std::uint32_t d, std::uint32_t s, const Fields& fields, bool add) {
    std::uint32_t out = 0;
    for (int i = 0; i < 3; ++i) {
        const int shift = fields[i].shift, max = (1 << fields[i].bits) - 1;
        const int a = static_cast<int>((d >> shift) & max), b = static_cast<int>((s >> shift) & max);
        const int v = add ? (a + b > max ? max : a + b) : (a < b ? 0 : a - b);
        out |= static_cast<std::uint32_t>(v) << shift;
    }
    return out;
}

// Source words whose every channel is one of 0, 1, max - 1, max (or, with
// `wide`, also 2 and half).
std::vector<std::uint32_t> LimitWords(const Fields& fields, bool wide = false) {
    std::vector<std::uint32_t> words = {0};
    for (const Field& f : fields) {
        const int max = (1 << f.bits) - 1;
        std::vector<std::uint32_t> next;
        for (std::uint32_t w : words) {
            for (int v : {0, 1, 2, max / 2, max - 1, max}) {
                if (wide || (v != 2 && v != max / 2)) next.push_back(w | (static_cast<std::uint32_t>(v) << f.shift));
            }
        }
        words = next;
    }
    return words;
}

// The limit words, and besides them every value of each channel with the
// other two both at 0 or both at their maximum: with every destination word
// that meets each channel's every (destination, source) pair.
std::vector<std::uint32_t> SweepWords(const Fields& fields) {
    std::vector<std::uint32_t> words = LimitWords(fields);
    for (int i = 0; i < 3; ++i) {
        const int a = (i + 1) % 3, b = (i + 2) % 3;
        const auto max = [&](int k) { return static_cast<std::uint32_t>((1 << fields[k].bits) - 1); };
        for (std::uint32_t v = 0; v <= max(i); ++v) {
            words.push_back(v << fields[i].shift);
            words.push_back(v << fields[i].shift | max(a) << fields[a].shift | max(b) << fields[b].shift);
        }
    }
    return words;
}

TEST(SaturatingOps, SixteenBitWordsMatchThePerChannelRule) {
    const std::vector<std::uint32_t> s565 = SweepWords(k565), s555 = SweepWords(k555);
    // Mismatches are counted in the loop and reported once: the sweep is
    // tens of millions of cases.
    long mismatches = 0;
    std::string first;
    const auto check = [&](const char* op, std::uint32_t d, std::uint32_t s, std::uint32_t got, std::uint32_t want) {
        if (got == want) return;
        if (mismatches++ == 0) first = std::string(op) + " " + std::to_string(d) + ", " + std::to_string(s);
    };
    for (std::uint32_t d = 0; d < 65536; ++d) {
        const auto dw = static_cast<std::uint16_t>(d);
        for (std::uint32_t s : s565) {
            const auto sw = static_cast<std::uint16_t>(s);
            check("add565", d, s, carry_mask::Add565(dw, sw), PerChannel(d, s, k565, true));
            check("subtract565", d, s, carry_mask::Subtract565(dw, sw), PerChannel(d, s, k565, false));
        }
        for (std::uint32_t s : s555) {
            // Bit 15 is the exclusive or of both inputs' bit 15.
            for (std::uint32_t top : {0u, 0x8000u}) {
                const auto sw = static_cast<std::uint16_t>(s | top);
                check("add555", d, s | top, carry_mask::Add555(dw, sw), PerChannel(d, s, k555, true) | ((d ^ top) & 0x8000));
                check("subtract555", d, s | top, carry_mask::Subtract555(dw, sw),
                      PerChannel(d, s, k555, false) | ((d ^ top) & 0x8000));
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

TEST(SaturatingOps, ByteWordsSaturateBytesZeroToTwoAndWrapByteThree) {
    const Fields& bytes = kBytes;
    std::mt19937 rng(5);
    const std::vector<std::uint32_t> limits = LimitWords(bytes, true);
    for (int i = 0; i < 4096; ++i) {
        const std::uint32_t d = rng();
        for (std::uint32_t s : limits) {
            s |= rng() & 0xFF000000u;
            ASSERT_EQ(carry_mask::AddBytes(d, s), PerChannel(d, s, bytes, true) | (((d >> 24) + (s >> 24)) & 0xFF) << 24);
            ASSERT_EQ(carry_mask::SubtractBytes(d, s),
                      PerChannel(d, s, bytes, false) | (((d >> 24) - (s >> 24)) & 0xFF) << 24);
        }
    }
}

TEST(SaturatingOps, PairAddGivesBothSingleResultsWithoutCarryBetweenHalves) {
    std::vector<std::uint32_t> limits = LimitWords(k565, true);
    const std::vector<std::uint32_t> sweep = SweepWords(k565);
    limits.insert(limits.end(), sweep.begin(), sweep.end());
    std::mt19937 rng(8);
    for (std::uint32_t lo = 0; lo < 65536; ++lo) {
        for (int k = 0; k < 8; ++k) {
            const std::uint32_t hi = rng() & 0xFFFF;
            const std::uint32_t s = limits[rng() % limits.size()] | (limits[rng() % limits.size()] << 16);
            std::uint32_t d = lo | (hi << 16);
            PixelRGB565 dLo, dHi, sLo, sHi;
            dLo.value = static_cast<WORD>(lo);
            dHi.value = static_cast<WORD>(hi);
            sLo.value = static_cast<WORD>(s);
            sHi.value = static_cast<WORD>(s >> 16);
            AddPixel<PixelRGB565, PixelRGB565>{}(dLo, sLo);
            AddPixel<PixelRGB565, PixelRGB565>{}(dHi, sHi);
            const std::uint32_t returned = AddPixelPair<PixelRGB565, PixelRGB565>{}(d, s);
            ASSERT_EQ(d, dLo.value | (static_cast<std::uint32_t>(dHi.value) << 16)) << std::hex << lo << " " << s;
            ASSERT_EQ(returned, d);
        }
    }
}

TEST(SaturatingOps, OntoAlphaDestinations) {
    PixelARGB4565 a4565;
    a4565.value = 0x0007F81F;
    PixelRGB565 s565;
    s565.value = 0x0821;
    AddPixel<PixelRGB565, PixelARGB4565>{}(a4565, s565);
    EXPECT_EQ(a4565.value, 0x0007F83Fu);  // red and blue clamp, green adds, the level stays

    PixelARGB4565 sub;
    sub.value = 0xAB030010;
    PixelRGB565 s11;
    s11.value = 0x0011;
    SubtractPixel<PixelRGB565, PixelARGB4565>{}(sub, s11);
    EXPECT_EQ(sub.value, 0xAB030000u);

    PixelARGB4555 a4555;
    a4555.value = 0x00058000;
    PixelRGB555 s555;
    s555.value = 0x8001;
    AddPixel<PixelRGB555, PixelARGB4555>{}(a4555, s555);
    EXPECT_EQ(a4555.value, 0x00050001u);  // bit 15 cleared, the source's bit 15 ignored

    PixelARGB8888 a8888;
    a8888.value = 0x00102030;
    PixelARGB8888 transparentSource;
    transparentSource.value = 0x00010101;  // its alpha of 0 is never read
    AddPixel<PixelRGB888, PixelARGB8888>{}(a8888, transparentSource);
    EXPECT_EQ(a8888.value, 0xFF112131u);
    PixelARGB8888 zeroAlpha;
    zeroAlpha.value = 0x00102030;
    SubtractPixel<PixelRGB888, PixelARGB8888>{}(zeroAlpha, PixelRGB888{});
    EXPECT_EQ(zeroAlpha.value, 0xFF102030u);

    PixelABGR8888 abgr;
    abgr.value = 0x0005F890;  // bytes 0x90, 0xF8, 0x05, 0x00
    PixelBGR888 bgr;
    bgr.value = 0x001080;  // bytes 0x80, 0x10, 0x00
    AddPixel<PixelBGR888, PixelABGR8888>{}(abgr, bgr);
    EXPECT_EQ(abgr.value, 0xFF05FFFFu);

    // Channels meet by name: an RGB888 source's red (byte 2) goes to an
    // ABGR8888 destination's red (byte 0).
    PixelABGR8888 crossed;
    crossed.value = 0;
    PixelRGB888 red;
    red.value = 0x400000;
    AddPixel<PixelRGB888, PixelABGR8888>{}(crossed, red);
    EXPECT_EQ(crossed.value, 0xFF000040u);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
