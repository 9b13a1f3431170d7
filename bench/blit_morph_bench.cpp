// Polygon blit throughput in Mpixels/s, side by side: an axis-aligned morph
// copy of a 320x240 XRGB8888 picture onto a 640x480 rectangle against the
// effect blit's kind 0 stretch of the same rectangle, and the picture (now
// 256x256) turned by 30 degrees against pixman's nearest-neighbour affine
// transform of the same source (pixman composites the quad's bounding box,
// as it must: outside the quad it writes transparent black). Hot rows
// repeat on cached memory, cold rows flush both surfaces from every cache
// level before each blit. Every row checks its output once before timing:
// each source pixel holds its own coordinates, so every drawn destination
// pixel must show the source pixel the mapping puts there, to within one
// pixel of rounding; ours and pixman's must agree on the quad.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "blit/core/blend_tables.h"
#include "surface/morph_polygon.h"
#include "surface/surface_info.h"

namespace {

using namespace tobikumoGameSDK3rd;
using T = SurfaceType;

constexpr std::uint32_t kUntouched = 0xFFFFFFFFu;

// A 64-byte aligned XRGB8888 buffer shared by our descriptor and a pixman image.
struct Buffer {
    int width, height, pitch;
    std::vector<std::uint8_t> storage;
    std::uint8_t* pixels;
    CSurfaceInfo info;
    pixman_image_t* pixman = nullptr;

    Buffer(int w, int h) : width(w), height(h), pitch(w * 4) {
        storage.resize(static_cast<std::size_t>(pitch) * h + 64);
        pixels = storage.data() + ((64 - reinterpret_cast<std::uintptr_t>(storage.data()) % 64) % 64);
        info.SetSurface(pixels, pitch, w, h, T::XRGB8888);
        pixman = pixman_image_create_bits(PIXMAN_x8r8g8b8, w, h, reinterpret_cast<std::uint32_t*>(pixels), pitch);
    }
    ~Buffer() { pixman_image_unref(pixman); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    std::uint32_t* Row(int y) const { return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch); }
    void Fill(std::uint32_t v) {
        for (int y = 0; y < height; ++y) std::fill(Row(y), Row(y) + width, v);
    }
    // Pixel (x, y) holds x + 1 in bits 0-11 and y + 1 in bits 12-23, so
    // transparent black (pixman's outside) names no source pixel.
    void FillCoordinates() {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) Row(y)[x] = static_cast<std::uint32_t>((x + 1) | (y + 1) << 12);
        }
    }
    void Flush() const {
        for (std::size_t i = 0; i < static_cast<std::size_t>(pitch) * height; i += 64) _mm_clflush(pixels + i);
        _mm_mfence();
    }
};

int SourceX(std::uint32_t v) { return static_cast<int>(v & 0xFFF) - 1; }
int SourceY(std::uint32_t v) { return static_cast<int>((v >> 12) & 0xFFF) - 1; }

enum Row { StretchOurs, StretchMorph, RotateMorph, RotatePixman };

struct Scene {
    Buffer src, dst;
    std::vector<POINT> dstPoints, srcPoints;
    MorphPolygon polygon;
    BltPlacement placement;
    SIZE size{};
    pixman_transform_t transform{};
    int boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
    double angle = 0, scale = 1;

    explicit Scene(bool rotate) : src(rotate ? 256 : 320, rotate ? 256 : 240), dst(rotate ? 512 : 640, rotate ? 512 : 480) {
        src.FillCoordinates();
        dst.Fill(kUntouched);
        const int sw = src.width - 1, sh = src.height - 1;
        srcPoints = {{0, 0}, {sw, 0}, {sw, sh}, {0, sh}};
        if (!rotate) {
            dstPoints = {{0, 0}, {dst.width - 1, 0}, {dst.width - 1, dst.height - 1}, {0, dst.height - 1}};
            size = {dst.width, dst.height};
            placement.DstSize = &size;
        } else {
            // Source centre to destination centre, turned and scaled by 1.3.
            angle = 30.0 * 3.14159265358979323846 / 180.0;
            scale = 1.3;
            boxLeft = dst.width, boxTop = dst.height;
            for (const POINT& s : srcPoints) {
                const POINT d = Forward(s.x, s.y);
                dstPoints.push_back(d);
                boxLeft = std::min<int>(boxLeft, d.x), boxTop = std::min<int>(boxTop, d.y);
                boxRight = std::max<int>(boxRight, d.x + 1), boxBottom = std::max<int>(boxBottom, d.y + 1);
            }
            // pixman maps destination to source: the inverse turn and scale.
            pixman_f_transform_t f;
            const double c = std::cos(angle) / scale, s = std::sin(angle) / scale;
            const double cx = dst.width / 2.0, cy = dst.height / 2.0, sx = sw / 2.0 + 0.5, sy = sh / 2.0 + 0.5;
            f.m[0][0] = c, f.m[0][1] = s, f.m[0][2] = sx - c * cx - s * cy;
            f.m[1][0] = -s, f.m[1][1] = c, f.m[1][2] = sy + s * cx - c * cy;
            f.m[2][0] = 0, f.m[2][1] = 0, f.m[2][2] = 1;
            pixman_transform_from_pixman_f_transform(&transform, &f);
            pixman_image_set_transform(src.pixman, &transform);
            pixman_image_set_filter(src.pixman, PIXMAN_FILTER_NEAREST, nullptr, 0);
            pixman_image_set_repeat(src.pixman, PIXMAN_REPEAT_NONE);
        }
        polygon.DstPoints = dstPoints.data();
        polygon.SrcPoints = srcPoints.data();
        polygon.PointCount = 4;
    }

    POINT Forward(int x, int y) const {
        const double c = std::cos(angle) * scale, s = std::sin(angle) * scale;
        const double ux = x - (src.width - 1) / 2.0, uy = y - (src.height - 1) / 2.0;
        return {static_cast<std::int32_t>(std::lround(dst.width / 2.0 + c * ux - s * uy)),
                static_cast<std::int32_t>(std::lround(dst.height / 2.0 + s * ux + c * uy))};
    }

    void Run(Row row) {
        switch (row) {
        case StretchOurs: dst.info.GeneralBlt(BltKind::Copy, &src.info, &placement, nullptr); break;
        case StretchMorph:
        case RotateMorph: dst.info.GeneralMorph(BltKind::Copy, &src.info, &polygon, 0); break;
        case RotatePixman:
            pixman_image_composite32(PIXMAN_OP_SRC, src.pixman, nullptr, dst.pixman, boxLeft, boxTop, 0, 0, boxLeft,
                                     boxTop, boxRight - boxLeft, boxBottom - boxTop);
            break;
        }
    }
    double Pixels(Row row) const {
        if (row == RotatePixman) return static_cast<double>(boxRight - boxLeft) * (boxBottom - boxTop);
        if (row == RotateMorph) return src.width * scale * src.height * scale;
        return static_cast<double>(dst.width) * dst.height;
    }
};

// Every drawn pixel shows a source pixel within one of where the mapping
// puts it; the stretch rows draw every pixel, the quad rows agree.
bool CheckOutput(Scene& scene, Row row, std::string& error) {
    scene.Run(row);
    int drawn = 0;
    for (int y = 0; y < scene.dst.height; ++y) {
        for (int x = 0; x < scene.dst.width; ++x) {
            const std::uint32_t v = scene.dst.Row(y)[x];
            if (v == kUntouched || v == 0) continue;
            ++drawn;
            double ex, ey;
            if (row == StretchOurs || row == StretchMorph) {
                ex = (x + 0.5) * scene.src.width / scene.dst.width - 0.5;
                ey = (y + 0.5) * scene.src.height / scene.dst.height - 0.5;
            } else {
                const double c = std::cos(scene.angle) / scene.scale, s = std::sin(scene.angle) / scene.scale;
                const double dx = x - scene.dst.width / 2.0, dy = y - scene.dst.height / 2.0;
                ex = (scene.src.width - 1) / 2.0 + c * dx + s * dy;
                ey = (scene.src.height - 1) / 2.0 - s * dx + c * dy;
            }
            if (std::abs(SourceX(v) - ex) > 1.5 || std::abs(SourceY(v) - ey) > 1.5) {
                error = "pixel " + std::to_string(x) + "," + std::to_string(y) + " shows " +
                        std::to_string(SourceX(v)) + "," + std::to_string(SourceY(v)) + ", expected near " +
                        std::to_string(ex) + "," + std::to_string(ey);
                return false;
            }
        }
    }
    const double expected = scene.Pixels(row == RotatePixman ? RotateMorph : row);
    if (std::abs(drawn - expected) > expected * 0.02) {
        error = std::to_string(drawn) + " pixels drawn, expected about " + std::to_string(expected);
        return false;
    }
    scene.dst.Fill(kUntouched);
    return true;
}

void Morph(benchmark::State& state, Row row, bool cold) {
    BuildBlendTables();
    Scene scene(row == RotateMorph || row == RotatePixman);
    std::string error;
    if (!CheckOutput(scene, row, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            scene.src.Flush();
            scene.dst.Flush();
            state.ResumeTiming();
        }
        scene.Run(row);
        benchmark::DoNotOptimize(scene.dst.pixels);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixels/s"] = benchmark::Counter(scene.Pixels(row == RotatePixman ? RotateMorph : row) * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

BENCHMARK_CAPTURE(Morph, stretch_640x480_hot_kind0_stretch, StretchOurs, false);
BENCHMARK_CAPTURE(Morph, stretch_640x480_hot_morph, StretchMorph, false);
BENCHMARK_CAPTURE(Morph, stretch_640x480_cold_kind0_stretch, StretchOurs, true);
BENCHMARK_CAPTURE(Morph, stretch_640x480_cold_morph, StretchMorph, true);
BENCHMARK_CAPTURE(Morph, rotate30_hot_morph, RotateMorph, false);
BENCHMARK_CAPTURE(Morph, rotate30_hot_pixman, RotatePixman, false);
BENCHMARK_CAPTURE(Morph, rotate30_cold_morph, RotateMorph, true);
BENCHMARK_CAPTURE(Morph, rotate30_cold_pixman, RotatePixman, true);

}  // namespace

BENCHMARK_MAIN();
