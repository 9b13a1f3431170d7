// The saturating operations of the add and subtract blits beside the
// per-channel rule: the two-pixel words against two one-pixel results for
// every low destination word, every value pair of every byte position of
// the byte formats, the pixel classes' fades against their formulas, and
// the worked values the operations are pinned by.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "blit/addsub/saturating_pair_ops.h"
#include "blit/addsub/saturating_same_format_ops.h"
#include "blit/core/blend_tables.h"
#include "blit/core/carry_mask.h"
#include "blit/core/pixel_classes.h"

namespace tobikumoGameSDK3rd {
namespace {

// Source words with every channel at 0, 1, half, max - 1 or max, and each
// channel at every value with the other two at 0 or at their maximum.
std::vector<std::uint32_t> ChannelSweep(bool rgb565) {
    // Red sits at bit 11 in RGB565 and at bit 10 in RGB555, green at 5 and blue at 0. Green holds
    // 6 bits only in RGB565.
    const int shifts[3] = {rgb565 ? 11 : 10, 5, 0};
    const int maxes[3] = {31, rgb565 ? 63 : 31, 31};
    // Each pass multiplies the list by five channel values, so three passes give 125 words.
    std::vector<std::uint32_t> words = {0};
    for (int i = 0; i < 3; ++i) {
        std::vector<std::uint32_t> next;
        for (std::uint32_t w : words) {
            // The five values per channel: for RGB565 green they are 0, 1, 31, 62 and 63.
            for (int v : {0, 1, maxes[i] / 2, maxes[i] - 1, maxes[i]}) next.push_back(w | static_cast<std::uint32_t>(v) << shifts[i]);
        }
        words = next;
    }
    // Adds each channel at every value with the other two at 0, and again at their maxima. RGB565
    // gets 2 * (32 + 64 + 32) = 256 more words, for 381 in all; RGB555 gets 192, for 317.
    for (int i = 0; i < 3; ++i) {
        const std::uint32_t others = static_cast<std::uint32_t>(maxes[(i + 1) % 3]) << shifts[(i + 1) % 3] |
                                     static_cast<std::uint32_t>(maxes[(i + 2) % 3]) << shifts[(i + 2) % 3];
        for (int v = 0; v <= maxes[i]; ++v) {
            words.push_back(static_cast<std::uint32_t>(v) << shifts[i]);
            words.push_back(static_cast<std::uint32_t>(v) << shifts[i] | others);
        }
    }
    return words;
}

// F is the 16-bit pixel class, Single its one-pixel operation and Pair the same operation on two
// pixels packed in one 32-bit word.
template <class F, class Single, class Pair>
void CheckPairAgainstSingles(bool rgb565, std::uint32_t seed, const char* name) {
    const std::vector<std::uint32_t> sweep = ChannelSweep(rgb565);
    // A fixed seed per call makes any mismatch reproduce.
    std::mt19937 rng(seed);
    // RGB555 words carry a random bit 15 on either side, in either half.
    const std::uint32_t top = rgb565 ? 0 : 0x80008000u;
    long mismatches = 0;
    std::string first;
    // Every low destination word, six random trials each, gives 393216 checks per call.
    for (std::uint32_t lo = 0; lo < 65536; ++lo) {
        for (int k = 0; k < 6; ++k) {
            const std::uint32_t d = lo | (rng() & 0xFFFF0000u);
            // Each half of the source is drawn from the sweep; for RGB555, bit 15 of either half
            // is then set at random.
            const std::uint32_t s = (sweep[rng() % sweep.size()] | sweep[rng() % sweep.size()] << 16) | (rng() & top);
            F dLo, dHi, sLo, sHi;
            dLo.value = static_cast<WORD>(d);
            dHi.value = static_cast<WORD>(d >> 16);
            sLo.value = static_cast<WORD>(s);
            sHi.value = static_cast<WORD>(s >> 16);
            // Each half is run alone through the one-pixel operation to form the expected pair
            // result.
            Single{}(dLo, sLo);
            Single{}(dHi, sHi);
            std::uint32_t both = d;
            // The pair operation changes the word in place and also returns it; both must equal
            // the two single results joined.
            const std::uint32_t returned = Pair{}(both, s);
            const std::uint32_t want = dLo.value | static_cast<std::uint32_t>(dHi.value) << 16;
            // Only the first mismatch is kept for the message, while every one is counted.
            if ((both != want || returned != both) && mismatches++ == 0) {
                first = std::to_string(d) + " with " + std::to_string(s) + " gave " + std::to_string(both) +
                        ", singles " + std::to_string(want);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << name << ", first: " << first;
}

TEST(AddSubOps, PairWordsGiveBothOnePixelResultsBit15Included) {
    CheckPairAgainstSingles<PixelRGB565, SubtractPixel<PixelRGB565, PixelRGB565>,
                            SubtractPixelPair<PixelRGB565, PixelRGB565>>(true, 1, "subtract RGB565");
    CheckPairAgainstSingles<PixelRGB555, AddPixel<PixelRGB555, PixelRGB555>, AddPixelPair<PixelRGB555, PixelRGB555>>(
        false, 2, "add RGB555");
    CheckPairAgainstSingles<PixelRGB555, SubtractPixel<PixelRGB555, PixelRGB555>,
                            SubtractPixelPair<PixelRGB555, PixelRGB555>>(false, 3, "subtract RGB555");
}

// At each of the three colour byte positions, all 65536 value pairs run with 7 neighbour settings:
// 1376256 cases, each checked through XRGB8888 and half of them through RGB888.
TEST(AddSubOps, ByteFormatsEveryValuePairOfEveryBytePosition) {
    // The other colour bytes at values that do and do not overflow on either
    // side of the byte under test; byte 3 random in the 4-byte words, 0 in
    // the 3-byte ones (which must stay 0).
    const std::uint32_t neighbours[][2] = {{0, 0}, {255, 255}, {128, 128}, {255, 0}, {0, 255}, {127, 129}, {1, 254}};
    std::mt19937 rng(4);
    long mismatches = 0;
    std::string first;
    for (int at = 0; at < 3; ++at) {
        for (std::uint32_t a = 0; a < 256; ++a) {
            for (std::uint32_t b = 0; b < 256; ++b) {
                for (const auto& n : neighbours) {
                    std::uint32_t d = a << (8 * at), s = b << (8 * at);
                    for (int other = 0; other < 3; ++other) {
                        if (other == at) continue;
                        d |= n[0] << (8 * other);
                        s |= n[1] << (8 * other);
                    }
                    // When a + b is even, byte 3 of both words is random; only the other half,
                    // with byte 3 at 0, is also run through the 3-byte class.
                    const bool wide = (a + b) % 2 == 0;
                    if (wide) {
                        d |= rng() & 0xFF000000u;
                        s |= rng() & 0xFF000000u;
                    }
                    std::uint32_t sum = 0, difference = 0;
                    for (int i = 0; i < 4; ++i) {
                        const int x = static_cast<int>((d >> (8 * i)) & 0xFF), y = static_cast<int>((s >> (8 * i)) & 0xFF);
                        // The reference per byte: colour bytes clamp at 255 and 0, byte 3 wraps.
                        // For 200 and 100 the sum is 255 in a colour byte but 44 in byte 3.
                        const int plus = i == 3 ? (x + y) & 0xFF : std::min(x + y, 255);
                        const int minus = i == 3 ? (x - y) & 0xFF : std::max(x - y, 0);
                        sum |= static_cast<std::uint32_t>(plus) << (8 * i);
                        difference |= static_cast<std::uint32_t>(minus) << (8 * i);
                    }
                    PixelXRGB8888 pd, ps;
                    pd.value = d;
                    ps.value = s;
                    PixelXRGB8888 added = pd, subtracted = pd;
                    AddPixel<PixelXRGB8888, PixelXRGB8888>{}(added, ps);
                    SubtractPixel<PixelXRGB8888, PixelXRGB8888>{}(subtracted, ps);
                    if ((added.value != sum || subtracted.value != difference) && mismatches++ == 0) {
                        first = std::to_string(d) + ", " + std::to_string(s);
                    }
                    if (!wide) {
                        PixelRGB888 td, ts;
                        td.value = d;
                        ts.value = s;
                        PixelRGB888 tAdded = td, tSubtracted = td;
                        AddPixel<PixelRGB888, PixelRGB888>{}(tAdded, ts);
                        SubtractPixel<PixelRGB888, PixelRGB888>{}(tSubtracted, ts);
                        if ((tAdded.value != sum || tSubtracted.value != difference) && mismatches++ == 0) {
                            first = "3-byte " + std::to_string(d) + ", " + std::to_string(s);
                        }
                    }
                }
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first: " << first;
}

TEST(AddSubOps, WorkedValues) {
    struct Case {
        const char* name;
        std::uint32_t got, want;
    };
    // Adapts carry_mask::Add565 to 32-bit values so its results sit in the same table as the pair
    // results.
    const auto add565 = [](std::uint32_t d, std::uint32_t s) {
        return static_cast<std::uint32_t>(carry_mask::Add565(static_cast<std::uint16_t>(d), static_cast<std::uint16_t>(s)));
    };
    // The operation changes its own copy of d, and that changed word is what is compared; the
    // returned value is not used.
    const auto pair = [](auto op, std::uint32_t d, std::uint32_t s) {
        op(d, s);
        return d;
    };
    PixelRGB555 white555;
    white555.value = 0x7FFF;
    AddPixel<PixelRGB555, PixelRGB555>{}(white555, white555);
    PixelXRGB8888 x;
    x.value = 0x12808080;
    PixelXRGB8888 xs;
    xs.value = 0x34808080;
    // Each colour byte 0x80 + 0x80 clamps to 0xFF, and byte 3 adds to 0x12 + 0x34 = 0x46.
    AddPixel<PixelXRGB8888, PixelXRGB8888>{}(x, xs);
    PixelRGB888 three;
    three.value = 0x010203;
    PixelRGB888 threeS;
    threeS.value = 0x020202;
    // Byte by byte: 3 - 2 = 1, 2 - 2 = 0, and 1 - 2 floors at 0, so the result is 0x000001.
    SubtractPixel<PixelRGB888, PixelRGB888>{}(three, threeS);
    // Some traces: 0x8410 sets the top bit of each channel, so doubling it overflows all three and
    // each clamps to its maximum, 0xFFFF. White minus 0x0821 takes one from each channel: 30, 62,
    // 30 packs to 0xF7DE.
    const Case cases[] = {
        {"565 red clamps, green untouched", add565(0xF800, 0x0800), 0xF800},
        {"565 green clamps at 63", add565(0x07E0, 0x0020), 0x07E0},
        {"565 blue clamps", add565(0x001F, 0x0001), 0x001F},
        {"565 every top bit", add565(0x8410, 0x8410), 0xFFFF},
        {"565 minus from white", carry_mask::Subtract565(0xFFFF, 0x0821), 0xF7DE},
        {"555 red clamps", carry_mask::Add555(0x7C00, 0x0400), 0x7C00},
        {"555 white plus white keeps bit 15 clear", white555.value, 0x7FFF},
        {"3-byte difference floors at 0", three.value, 0x000001},
        {"XRGB colour saturates, byte 3 wraps", x.value, 0x46FFFFFF},
        {"565 pair: red clamps in the high pixel", pair(AddPixelPair<PixelRGB565, PixelRGB565>{}, 0xF8000000, 0x08000000), 0xF8000000},
        {"565 pair: no carry into the high pixel", pair(AddPixelPair<PixelRGB565, PixelRGB565>{}, 0x0000FFFF, 0x00000001), 0x0000FFFF},
        {"565 pair: no borrow from the high pixel", pair(SubtractPixelPair<PixelRGB565, PixelRGB565>{}, 0x00010000, 0x00000001), 0x00010000},
        {"565 pair: subtract", pair(SubtractPixelPair<PixelRGB565, PixelRGB565>{}, 0xFFFF0000, 0x0821FFFF), 0xF7DE0000},
        {"555 pair: add", pair(AddPixelPair<PixelRGB555, PixelRGB555>{}, 0x7C007FFF, 0x04000001), 0x7C007FFF},
        {"555 pair: subtract", pair(SubtractPixelPair<PixelRGB555, PixelRGB555>{}, 0x00007FFF, 0x7FFF0421), 0x00007BDE},
        {"555 pair: both bits 15 set stay in their halves", pair(AddPixelPair<PixelRGB555, PixelRGB555>{}, 0x80008000, 0x00008000), 0x80000000},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}

TEST(AddSubOps, FadesAndAlphaScalingFollowTheirFormulas) {
    // The tables are built before any fade, as the blend tests build them before each case.
    BuildBlendTables();
    // 16-bit: 16 levels, rate >> 4, each field floor(c * level / 15); bit 15 of RGB555 dropped.
    for (int rate = 0; rate < 256; rate += 5) {
        // The 16-bit classes fade in 16 steps: rate 200 gives level 12, so red 31 becomes 31 * 12
        // / 15 = 24.
        const int level = rate >> 4;
        for (std::uint32_t v = 0; v < 65536; v += 7) {
            PixelRGB565 p565;
            p565.value = static_cast<WORD>(v);
            p565.Fade(static_cast<BYTE>(rate));
            const std::uint32_t r = (v >> 11) * level / 15, g = ((v >> 5) & 63) * level / 15, b = (v & 31) * level / 15;
            ASSERT_EQ(p565.value, r << 11 | g << 5 | b) << v << " rate " << rate;
            PixelRGB555 p555;
            p555.value = static_cast<WORD>(v);
            p555.Fade(static_cast<BYTE>(rate));
            const std::uint32_t r5 = ((v >> 10) & 31) * level / 15, g5 = ((v >> 5) & 31) * level / 15;
            // The blue field sits in the same place in both formats, so b from the RGB565 line is
            // reused; bit 15 does not appear in the expected value.
            ASSERT_EQ(p555.value, r5 << 10 | g5 << 5 | b) << v << " rate " << rate;
        }
    }
    // Bytes: floor(c * rate / 255); the X byte becomes 0, a 3-byte pixel keeps 24 bits.
    for (int rate = 0; rate < 256; ++rate) {
        for (int c = 0; c < 256; ++c) {
            PixelXRGB8888 x;
            // Byte 3 starts as 0xAB. Red is c, green 255 - c and blue 255, so the faded blue
            // equals the rate itself.
            x.value = 0xAB000000u | static_cast<DWORD>(c) << 16 | static_cast<DWORD>(255 - c) << 8 | 255;
            x.Fade(static_cast<BYTE>(rate));
            const DWORD want = static_cast<DWORD>(c * rate / 255) << 16 | static_cast<DWORD>((255 - c) * rate / 255) << 8 |
                               static_cast<DWORD>(rate);
            ASSERT_EQ(x.value, want) << c << " rate " << rate;
            PixelARGB8888 a;
            // Only the alpha byte scales; the colour 0x123456 must come back unchanged.
            a.value = static_cast<DWORD>(c) << 24 | 0x123456;
            a.ScaleAlpha(static_cast<BYTE>(rate));
            ASSERT_EQ(a.value, static_cast<DWORD>(c * rate / 255) << 24 | 0x123456) << c << " rate " << rate;
        }
        // A 4-bit level: widened to level * 16, scaled, narrowed; the high
        // bits of byte 2 do not count and byte 3 and the word stay.
        for (int byte2 = 0; byte2 < 256; ++byte2) {
            PixelARGB4565 l;
            l.value = 0xCD00F81Fu | static_cast<DWORD>(byte2) << 16;
            l.ScaleAlpha(static_cast<BYTE>(rate));
            // Only the low 4 bits of byte 2 count. Byte2 0x1F at rate 128 gives 15 * 16 = 240,
            // then 240 * 128 / 255 = 120, then 120 >> 4 = 7.
            ASSERT_EQ(l.value, 0xCD00F81Fu | static_cast<DWORD>(((byte2 & 15) * 16 * rate / 255) >> 4) << 16)
                << byte2 << " rate " << rate;
        }
    }
    PixelARGB4565 half;
    half.value = 0x000F0000;
    half.ScaleAlpha(128);
    EXPECT_EQ(half.Level(), 7);  // 240 * 128 / 255 = 120, 120 >> 4 = 7
}

}  // namespace
}  // namespace tobikumoGameSDK3rd
