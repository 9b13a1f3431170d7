// Blend throughput in Mpixels/s, side by side with SDL2 and pixman: the
// source-alpha blend (kind 10) of ARGB8888 onto XRGB8888 against SDL2's
// SDL_BLENDMODE_BLEND and pixman's OVER, and the constant-rate blend
// (kind 14) of XRGB8888 onto itself against SDL2's alpha-mod blend and
// pixman's OVER through a solid mask. Each blits a 512x512 sprite sheet
// whole, or as 256 sprites of 32x32 spread over the destination; hot rows
// repeat on cached memory, cold rows flush both surfaces from every cache
// level before each blit. Every row checks its output once before timing:
// ours against the formula exactly, SDL2 and pixman within their rounding
// (which overlapping sprites add up). pixman composites premultiplied
// colour, so its source is the sheet premultiplied.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <emmintrin.h>
#include <pixman.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "blit/core/blend_tables.h"
#include "surface/surface_info.h"

namespace {

using namespace tobikumoGameSDK3rd;
using T = SurfaceType;

constexpr int kSheet = 512;        // the sheet's side
constexpr int kSprite = 32;        // a sprite's side
constexpr int kDstWidth = 640;     // the destination the sprites land on
constexpr int kDstHeight = 640;
constexpr std::uint8_t kRate = 160;

// A 64-byte aligned pixel buffer shared by our descriptor, an SDL surface
// and a pixman image.
struct Buffer {
    int width, height, pitch;
    std::vector<std::uint8_t> storage;
    std::uint8_t* pixels;
    CSurfaceInfo info;
    SDL_Surface* sdl = nullptr;
    pixman_image_t* pixman = nullptr;

    Buffer(int w, int h, T type) : width(w), height(h), pitch(w * 4) {
        storage.resize(static_cast<std::size_t>(pitch) * h + 64);
        pixels = storage.data() + ((64 - reinterpret_cast<std::uintptr_t>(storage.data()) % 64) % 64);
        info.SetSurface(pixels, pitch, w, h, type);
        const bool alpha = type == T::ARGB8888;
        sdl = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, 32, pitch,
                                                 alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        SDL_SetSurfaceRLE(sdl, 0);
        pixman = pixman_image_create_bits(alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8, w, h,
                                          reinterpret_cast<std::uint32_t*>(pixels), pitch);
    }
    ~Buffer() {
        SDL_FreeSurface(sdl);
        pixman_image_unref(pixman);
    }
    std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch); }
    void Flush() const {
        for (std::size_t i = 0; i < static_cast<std::size_t>(pitch) * height; i += 64) _mm_clflush(pixels + i);
        _mm_mfence();
    }
};

// A sheet of round sprites: opaque inside, transparent outside, a few
// pixels of soft edge; random colours. Without alpha the same colours.
void FillSheet(Buffer& sheet, bool withAlpha) {
    std::mt19937 rng(7);
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const int dx = x % kSprite - kSprite / 2, dy = y % kSprite - kSprite / 2;
            const int d2 = dx * dx + dy * dy;
            int alpha = d2 < 11 * 11 ? 255 : d2 > 15 * 15 ? 0 : 255 - (d2 - 121) * 255 / 104;
            if (!withAlpha) alpha = 0;
            sheet.Row(y)[x] = (static_cast<std::uint32_t>(alpha) << 24) | (static_cast<std::uint32_t>(rng()) & 0xFFFFFF);
        }
    }
}
void FillRandom(Buffer& b, std::uint32_t seed) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.height; ++y)
        for (int x = 0; x < b.width; ++x) b.Row(y)[x] = static_cast<std::uint32_t>(rng()) & 0xFFFFFF;
}

enum Impl { Ours, Sdl, Pixman };
enum Kind { SourceAlpha, ConstantRate };

struct Scene {
    Buffer src, premultiplied, dst, pristine;
    pixman_image_t* mask = nullptr;
    std::vector<SDL_Rect> spriteSrc, spriteDst;  // empty: the whole sheet once

    Scene(Kind kind, bool sprites)
        : src(kSheet, kSheet, kind == SourceAlpha ? T::ARGB8888 : T::XRGB8888),
          premultiplied(kSheet, kSheet, kind == SourceAlpha ? T::ARGB8888 : T::XRGB8888),
          dst(kDstWidth, kDstHeight, T::XRGB8888),
          pristine(kDstWidth, kDstHeight, T::XRGB8888) {
        BuildBlendTables();
        FillSheet(src, kind == SourceAlpha);
        for (int y = 0; y < kSheet; ++y)
            for (int x = 0; x < kSheet; ++x) {
                const std::uint32_t v = src.Row(y)[x], a = v >> 24;
                std::uint32_t p = v & 0xFF000000u;
                for (int i = 0; i < 24; i += 8) p |= ((((v >> i) & 0xFF) * a + 127) / 255) << i;
                premultiplied.Row(y)[x] = kind == SourceAlpha ? p : v;
            }
        FillRandom(pristine, 11);
        std::memcpy(dst.pixels, pristine.pixels, static_cast<std::size_t>(dst.pitch) * dst.height);
        if (kind == SourceAlpha) {
            SDL_SetSurfaceBlendMode(src.sdl, SDL_BLENDMODE_BLEND);
        } else {
            SDL_SetSurfaceBlendMode(src.sdl, SDL_BLENDMODE_BLEND);
            SDL_SetSurfaceAlphaMod(src.sdl, kRate);
            const pixman_color_t c{0, 0, 0, static_cast<std::uint16_t>(kRate * 257)};
            mask = pixman_image_create_solid_fill(&c);
        }
        if (sprites) {
            std::mt19937 rng(5);
            for (int i = 0; i < (kSheet / kSprite) * (kSheet / kSprite); ++i) {
                spriteSrc.push_back({(i % 16) * kSprite, (i / 16) * kSprite, kSprite, kSprite});
                spriteDst.push_back({static_cast<int>(rng() % (kDstWidth - kSprite)),
                                     static_cast<int>(rng() % (kDstHeight - kSprite)), kSprite, kSprite});
            }
        }
    }
    ~Scene() {
        if (mask) pixman_image_unref(mask);
    }

    void One(Impl impl, Kind kind, const SDL_Rect& s, const SDL_Rect& d) {
        switch (impl) {
        case Ours: {
            const POINT point{d.x, d.y};
            const RECT rect{s.x, s.y, s.x + s.w, s.y + s.h};
            BltPlacement p;
            p.DstPoint = &point;
            p.SrcRect = &rect;
            const platform::DWORD rate = kRate;
            dst.info.GeneralBlt(kind == SourceAlpha ? BltKind::BlendAlpha : BltKind::BlendRate, &src.info, &p, &rate);
            break;
        }
        case Sdl: {
            SDL_Rect from = s, to = d;
            SDL_BlitSurface(src.sdl, &from, dst.sdl, &to);
            break;
        }
        case Pixman:
            pixman_image_composite32(PIXMAN_OP_OVER, premultiplied.pixman, mask, dst.pixman, s.x, s.y, 0, 0, d.x, d.y, s.w, s.h);
            break;
        }
    }
    void Run(Impl impl, Kind kind) {
        if (spriteSrc.empty()) {
            One(impl, kind, {0, 0, kSheet, kSheet}, {0, 0, kSheet, kSheet});
            return;
        }
        for (std::size_t i = 0; i < spriteSrc.size(); ++i) One(impl, kind, spriteSrc[i], spriteDst[i]);
    }
    std::int64_t Pixels() const {
        return spriteSrc.empty() ? std::int64_t{kSheet} * kSheet
                                 : static_cast<std::int64_t>(spriteSrc.size()) * kSprite * kSprite;
    }
};

// The exact result of one blit of a pixel (per colour byte): source-over
// as the tables give it, or the constant-rate blend of the vector routine,
// the two weighted values added and divided by 256 once.
std::uint32_t Expected(Kind kind, std::uint32_t s, std::uint32_t d) {
    std::uint32_t out = 0;
    const std::uint32_t a = s >> 24;
    if (kind == SourceAlpha && ((s ^ d) & 0xFFFFFF) == 0) return d;
    for (int i = 0; i < 24; i += 8) {
        const std::uint32_t sc = (s >> i) & 0xFF, dc = (d >> i) & 0xFF;
        const std::uint32_t c = kind == SourceAlpha ? a * sc / 255 + (255 - a) * dc / 255
                                                    : (sc * kRate + dc * (255 - kRate)) / 256;
        out |= c << i;
    }
    return out;
}

// One blit of the scene checked against a model blit of it, pixel by pixel:
// exact for ours, within `tolerance` per channel for the others.
bool CheckOutput(Scene& scene, Impl impl, Kind kind, std::string& error) {
    Buffer model(kDstWidth, kDstHeight, T::XRGB8888);
    std::memcpy(model.pixels, scene.pristine.pixels, static_cast<std::size_t>(model.pitch) * model.height);
    std::memcpy(scene.dst.pixels, scene.pristine.pixels, static_cast<std::size_t>(model.pitch) * model.height);
    const auto modelOne = [&](const SDL_Rect& s, const SDL_Rect& d) {
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                std::uint32_t& out = model.Row(d.y + y)[d.x + x];
                out = Expected(kind, scene.src.Row(s.y + y)[s.x + x], out);
            }
    };
    if (scene.spriteSrc.empty()) modelOne({0, 0, kSheet, kSheet}, {0, 0, kSheet, kSheet});
    for (std::size_t i = 0; i < scene.spriteSrc.size(); ++i) modelOne(scene.spriteSrc[i], scene.spriteDst[i]);
    scene.Run(impl, kind);
    const int tolerance = impl == Ours ? 0 : 8;
    for (int y = 0; y < kDstHeight; ++y)
        for (int x = 0; x < kDstWidth; ++x)
            for (int i = 0; i < 24; i += 8) {
                const int got = (scene.dst.Row(y)[x] >> i) & 0xFF, want = (model.Row(y)[x] >> i) & 0xFF;
                if (std::abs(got - want) > tolerance) {
                    error = "pixel " + std::to_string(x) + "," + std::to_string(y) + " byte " + std::to_string(i / 8) +
                            ": " + std::to_string(got) + ", model " + std::to_string(want);
                    return false;
                }
            }
    std::memcpy(scene.dst.pixels, scene.pristine.pixels, static_cast<std::size_t>(model.pitch) * model.height);
    return true;
}

void Blend(benchmark::State& state, Kind kind, Impl impl, bool sprites, bool cold) {
    Scene scene(kind, sprites);
    std::string error;
    if (!CheckOutput(scene, impl, kind, error)) {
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
        scene.Run(impl, kind);
        benchmark::DoNotOptimize(scene.dst.pixels);
        benchmark::ClobberMemory();
    }
    state.counters["Mpixels/s"] =
        benchmark::Counter(static_cast<double>(scene.Pixels()) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

#define TOBI_BLEND_ROWS(kind, name)                                                               \
    BENCHMARK_CAPTURE(Blend, name##_sheet_hot_ours, kind, Ours, false, false);                  \
    BENCHMARK_CAPTURE(Blend, name##_sheet_hot_sdl2, kind, Sdl, false, false);                   \
    BENCHMARK_CAPTURE(Blend, name##_sheet_hot_pixman, kind, Pixman, false, false);              \
    BENCHMARK_CAPTURE(Blend, name##_sheet_cold_ours, kind, Ours, false, true);                  \
    BENCHMARK_CAPTURE(Blend, name##_sheet_cold_sdl2, kind, Sdl, false, true);                   \
    BENCHMARK_CAPTURE(Blend, name##_sheet_cold_pixman, kind, Pixman, false, true);              \
    BENCHMARK_CAPTURE(Blend, name##_sprites_hot_ours, kind, Ours, true, false);                 \
    BENCHMARK_CAPTURE(Blend, name##_sprites_hot_sdl2, kind, Sdl, true, false);                  \
    BENCHMARK_CAPTURE(Blend, name##_sprites_hot_pixman, kind, Pixman, true, false);             \
    BENCHMARK_CAPTURE(Blend, name##_sprites_cold_ours, kind, Ours, true, true);                 \
    BENCHMARK_CAPTURE(Blend, name##_sprites_cold_sdl2, kind, Sdl, true, true);                  \
    BENCHMARK_CAPTURE(Blend, name##_sprites_cold_pixman, kind, Pixman, true, true)

TOBI_BLEND_ROWS(SourceAlpha, SourceAlpha_ARGB8888_to_XRGB8888);
TOBI_BLEND_ROWS(ConstantRate, ConstantRate_XRGB8888);

}  // namespace

BENCHMARK_MAIN();
