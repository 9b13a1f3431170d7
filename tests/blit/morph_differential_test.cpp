// Every entry of the polygon blit's tables (kinds 0, 1 and 10) against the
// reference model: seeded random surfaces with padded pitches and guard
// bytes, convex polygons of every winding, rectangles, triangles with flat
// tops and bottoms, lines, degenerate and arbitrary point sets, source
// points inside and outside the source, clip rectangles inside, across and
// outside the destination, every step bias; key pixels and colours shared
// by both surfaces; the whole buffers compared byte for byte.
// MORPH_DIFF_SEEDS raises the seeds per entry.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "blit/core/blend_tables.h"
#include "blt_random_cases.h"
#include "reference_morph.h"
#include "surface/morph_polygon.h"
#include "surface/surface_info.h"
#include "test_surface.h"

namespace tobikumoGameSDK3rd::test {
namespace {

using T = SurfaceType;

// Each type serves as both source and destination; reference::MorphSupported keeps the pairs the
// blit handles, and the test expects 26 of the hundred to pass that filter for each of the three
// kinds.
const T kTypes[] = {T::RGB565, T::RGB555, T::RGB888, T::BGR888, T::XRGB8888, T::XBGR8888,
                    T::ARGB4565, T::ARGB4555, T::ARGB8888, T::ABGR8888};

// A polygon with its point arrays.
struct RandomPolygon {
    // One source point per destination point, in the same order. The polygon below holds pointers
    // into these two vectors, so they must not grow after construction, and a copied RandomPolygon
    // would still point at the original's arrays.
    std::vector<POINT> dst, src;
    // Read only when the polygon's ClipRect points at it; Describe prints it only then.
    RECT clip{};
    MorphPolygon polygon;

    RandomPolygon(std::mt19937& rng, int srcW, int srcH, int dstW, int dstH) {
        // Shapes 0 to 3 are convex, 4 a rectangle, 5 a triangle with a flat top or bottom, 6 a
        // two-point line, and 7 and up arbitrary point sets.
        const int shape = Pick(rng, 0, 9);
        if (shape <= 3) {
            // Convex: points on an ellipse at sorted angles.
            const int n = Pick(rng, 3, 8);
            // The centre may sit up to four pixels outside the destination and the radii may
            // exceed its size, so many polygons cross or miss its edges.
            const double cx = Pick(rng, -4, dstW + 4), cy = Pick(rng, -4, dstH + 4);
            const double rx = Pick(rng, 1, dstW + 6), ry = Pick(rng, 1, dstH + 6);
            std::vector<double> angles(static_cast<std::size_t>(n));
            for (double& a : angles) a = std::uniform_real_distribution<double>(0, 6.283185307179586)(rng);
            // Points taken in angle order around one centre form a convex outline; when a radius
            // is small, rounding can still merge neighbours into repeated vertices.
            std::sort(angles.begin(), angles.end());
            for (double a : angles) {
                dst.push_back({static_cast<std::int32_t>(std::lround(cx + rx * std::cos(a))),
                               static_cast<std::int32_t>(std::lround(cy + ry * std::sin(a)))});
            }
        } else if (shape <= 5) {
            // A rectangle, or a triangle with a flat top or bottom.
            const int l = Pick(rng, -5, dstW), t = Pick(rng, -5, dstH);
            // Both lower bounds are one past l and t, so every rectangle and triangle has nonzero
            // width and height.
            const int r = Pick(rng, l + 1, dstW + 5), b = Pick(rng, t + 1, dstH + 5);
            if (shape == 4) {
                // Top-left, top-right, bottom-right, bottom-left; the reversal below supplies the
                // other winding.
                dst = {{l, t}, {r, t}, {r, b}, {l, b}};
            } else if (Pick(rng, 0, 1) == 0) {
                // Flat top: the apex lies on the bottom row, anywhere from l to r.
                dst = {{l, t}, {r, t}, {Pick(rng, l, r), b}};
            } else {
                dst = {{Pick(rng, l, r), t}, {r, b}, {l, b}};
            }
        } else if (shape == 6) {
            // Two points, which may coincide or share a row.
            dst = {{Pick(rng, -3, dstW + 3), Pick(rng, -3, dstH + 3)}, {Pick(rng, -3, dstW + 3), Pick(rng, -3, dstH + 3)}};
        } else {
            // Anything: crossed, concave, repeated, flat or a single point.
            const int n = Pick(rng, 1, 7);
            for (int i = 0; i < n; ++i) dst.push_back({Pick(rng, -6, dstW + 6), Pick(rng, -6, dstH + 6)});
            // Only sets of three or more points get vertex 0 repeated as vertex 1.
            if (n > 2 && Pick(rng, 0, 2) == 0) dst[1] = dst[0];
        }
        // Either order is drawn, so every shape is tried in both windings.
        if (Pick(rng, 0, 1) == 0) std::reverse(dst.begin(), dst.end());
        for (std::size_t i = 0; i < dst.size(); ++i) {
            // When the pick is 0, the source point comes from a range reaching two pixels beyond
            // every source edge, so it may fall outside; otherwise it stays within columns 0 to
            // srcW - 1 and rows 0 to srcH - 1.
            if (Pick(rng, 0, 30) == 0) {
                src.push_back({Pick(rng, -2, srcW + 1), Pick(rng, -2, srcH + 1)});
            } else {
                src.push_back({Pick(rng, 0, srcW - 1), Pick(rng, 0, srcH - 1)});
            }
        }
        // Taken only after both vectors are filled, since a later push_back could move their
        // storage.
        polygon.DstPoints = dst.data();
        polygon.SrcPoints = src.data();
        polygon.PointCount = static_cast<std::int32_t>(dst.size());
        const int bias = Pick(rng, 0, 3);
        // Picks 0 and 1 give bias 0, pick 2 gives 1 and pick 3 gives 0x80.
        polygon.StepBias = static_cast<std::uint8_t>(bias == 3 ? 0x80 : bias == 2 ? 1 : 0);
        if (Pick(rng, 0, 1) == 0) {
            const int l = Pick(rng, -4, dstW), t = Pick(rng, -4, dstH);
            // right may be left - 1 and bottom may be top - 1, so empty and inverted clip
            // rectangles occur, and the clip may reach four pixels past any destination edge.
            clip = {l, t, Pick(rng, l - 1, dstW + 4), Pick(rng, t - 1, dstH + 4)};
            polygon.ClipRect = &clip;
        }
    }

    // With the kind, types and seed in the failure message, this lists every input needed to
    // rebuild a failing polygon.
    std::string Describe() const {
        std::string out = "dst";
        for (const POINT& p : dst) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        out += " src";
        for (const POINT& p : src) out += " " + std::to_string(p.x) + "," + std::to_string(p.y);
        if (polygon.ClipRect) {
            out += " clip " + std::to_string(clip.left) + "," + std::to_string(clip.top) + "," +
                   std::to_string(clip.right) + "," + std::to_string(clip.bottom);
        }
        // StepBias is a uint8_t, which std::to_string receives as an integer, so the number is
        // printed rather than a character.
        return out + " bias " + std::to_string(polygon.StepBias);
    }
};

// Half the time both surfaces draw from a few colours, so that equal
// colours and alpha 0 and 255 meet often.
void FillFromFewColours(TestSurface& surface, const std::vector<std::uint32_t>& colours, std::mt19937& rng) {
    // bpp separates the 16-bit formats from the 3- and 4-byte ones; the ARGB4xxx types are named
    // separately because they are 4 bytes wide yet hold a 16-bit colour word.
    const int bpp = BytesPerPixel(surface.type());
    // These three formats store red in byte 0 and blue in byte 2.
    const bool redFirst = surface.type() == T::BGR888 || surface.type() == T::XBGR8888 || surface.type() == T::ABGR8888;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            const std::uint32_t c = colours[static_cast<std::size_t>(Pick(rng, 0, static_cast<int>(colours.size()) - 1))];
            std::uint8_t* p = surface.pixel(x, y);
            // The low 16 bits of c become the little-endian colour word. For the ARGB4xxx types,
            // byte 2 takes c's top byte (0, 0x0F or 0xFF from RunCase) and byte 3 keeps what
            // FillRandom wrote.
            if (bpp == 2 || surface.type() == T::ARGB4565 || surface.type() == T::ARGB4555) {
                p[0] = static_cast<std::uint8_t>(c), p[1] = static_cast<std::uint8_t>(c >> 8);
                if (bpp == 4) p[2] = static_cast<std::uint8_t>(c >> 24);
            } else {
                const std::uint8_t r = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                                   b = static_cast<std::uint8_t>(c);
                // Three- and four-byte formats get the 24-bit colour in their own byte order, and
                // the four-byte ones get c's top byte as their alpha or X byte.
                p[0] = redFirst ? r : b, p[1] = g, p[2] = redFirst ? b : r;
                if (bpp == 4) p[3] = static_cast<std::uint8_t>(c >> 24);
            }
        }
    }
}

// Builds one random case, runs the model and the blit on the same input, and returns true only
// when they agree in full; otherwise it adds one failure describing the case and returns false.
bool RunCase(int kind, T srcType, T dstType, int seed) {
    // The seed mixes the case number, the kind and both types, so each entry and seed draws its
    // own reproducible sequence.
    std::mt19937 rng(static_cast<std::uint32_t>(seed * 7919 + kind * 131 + static_cast<int>(srcType) * 17 +
                                                static_cast<int>(dstType)));
    TestSurface src(Pick(rng, 1, 40), Pick(rng, 1, 30), srcType, Pick(rng, 0, 7));
    TestSurface dst(Pick(rng, 1, 40), Pick(rng, 1, 30), dstType, Pick(rng, 0, 7));
    src.FillRandom(rng);
    dst.FillRandom(rng);
    // For half the cases, both surfaces are redrawn from one shared palette of one to four
    // colours, so source and destination pixels often hold equal colours.
    if (Pick(rng, 0, 1) == 0) {
        std::vector<std::uint32_t> colours;
        for (int i = Pick(rng, 1, 4); i > 0; --i) {
            // Alpha 0 for one pick in three, otherwise 0xFF000000 or 0x0F000000, so zero and high
            // alpha values come up often.
            const std::uint32_t alpha = Pick(rng, 0, 2) == 0 ? 0u : Pick(rng, 0, 1) ? 0xFF000000u : 0x0F000000u;
            colours.push_back((static_cast<std::uint32_t>(rng()) & 0xFFFFFF) | alpha);
        }
        FillFromFewColours(src, colours, rng);
        FillFromFewColours(dst, colours, rng);
    }
    const std::uint32_t colorKey = static_cast<std::uint32_t>(rng());
    src.info().SetColorKey(colorKey);
    // Only the keyed kind needs key pixels. PlantKeys writes the key, packed by the model for this
    // pair, into the source, because a random 32-bit key would almost never match a random pixel.
    if (kind == 1) PlantKeys(src, reference::PackKey(srcType, dstType, colorKey), rng);
    RandomPolygon random(rng, src.width(), src.height(), dst.width(), dst.height());

    // The expected buffer starts as the whole destination, padding and guards included, and the
    // model draws into it; the blit draws into dst itself.
    std::vector<std::uint8_t> expected = dst.bytes();
    // Snapshot used to prove that the blit never writes into its source.
    const std::vector<std::uint8_t> sourceBefore = src.bytes();
    // Morph returns false when the model would read outside the source; that counts as a failure
    // even if the bytes agree.
    const bool inSource =
        reference::Morph(kind, ModelView(src, src.bytes()), ModelView(dst, expected), random.polygon, colorKey);

    const BltResult result = dst.info().GeneralMorph(static_cast<BltKind>(kind), &src.info(), &random.polygon, 0);
    // A pass needs all five: the model stayed inside, the blit returned Ok, the destination
    // matches byte for byte, the source is unchanged, and both surfaces are unlocked again.
    if (inSource && result == BltResult::Ok && dst.bytes() == expected && src.bytes() == sourceBefore &&
        !dst.info().IsLocked() && !src.info().IsLocked()) {
        return true;
    }
    // Index of the first mismatch. When all bytes agree, at equals the size and the report prints
    // -1 for both bytes, leaving one of the other checks as the cause.
    std::size_t at = 0;
    while (at < expected.size() && dst.bytes()[at] == expected[at]) ++at;
    ADD_FAILURE() << "kind " << kind << " source " << static_cast<int>(srcType) << " destination "
                  << static_cast<int>(dstType) << " seed " << seed << ": result " << static_cast<int>(result)
                  << (inSource ? "" : ", the model sampled outside the source") << "; first differing byte " << at
                  << " of " << expected.size() << " (got " << (at < expected.size() ? +dst.bytes()[at] : -1)
                  << ", expected " << (at < expected.size() ? +expected[at] : -1) << "); source " << src.width() << "x"
                  << src.height() << " destination " << dst.width() << "x" << dst.height() << " pitch "
                  << dst.pitch() << "; " << random.Describe();
    return false;
}

class MorphDifferential : public ::testing::Test {
protected:
    // Blend tables are built before each test; kind 10 draws through them.
    void SetUp() override { BuildBlendTables(); }
};

TEST_F(MorphDifferential, EveryKindAndPairMatchesTheModel) {
    // SeedsPerEntry reads the seed count from MORPH_DIFF_SEEDS.
    const int seeds = SeedsPerEntry("MORPH_DIFF_SEEDS");
    int entries = 0;
    for (int kind : {0, 1, 10}) {
        for (T src : kTypes) {
            for (T dst : kTypes) {
                if (!reference::MorphSupported(src, dst)) continue;
                ++entries;
                for (int seed = 0; seed < seeds; ++seed) {
                    if (!RunCase(kind, src, dst, seed)) break;  // one report per entry
                }
            }
        }
    }
    // Three kinds times 26 supported pairs; any change to reference::MorphSupported shows up here.
    EXPECT_EQ(entries, 3 * 26);
}

}  // namespace
}  // namespace tobikumoGameSDK3rd::test
