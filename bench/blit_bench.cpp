// Blit throughput in Mpixels/s, side by side with memcpy, SDL2 and pixman on
// the game's 512x352 screen and the SDK's default 640x480. Every operation
// copies a whole surface of the first size onto a surface of the same size.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "blit/core/blend_tables.h"
#include "surface/surface_info.h"

namespace {

using namespace tobikumoGameSDK3rd;
using T = SurfaceType;

// A 32-byte aligned pixel buffer shared by our descriptor, an SDL surface
// and a pixman image, so all three work on the same memory.
struct Buffer {
    int width, height, bpp, pitch;
    std::vector<std::uint8_t> storage;
    std::uint8_t* pixels;
    CSurfaceInfo info;
    SDL_Surface* sdl = nullptr;
    pixman_image_t* pixman = nullptr;

    Buffer(int w, int h, T type) : width(w), height(h), bpp(BytesPerPixel(type)) {
        pitch = (w * bpp + 31) & ~31;
        storage.resize(static_cast<std::size_t>(pitch * h + 32));
        pixels = storage.data() + ((32 - reinterpret_cast<std::uintptr_t>(storage.data()) % 32) % 32);
        std::mt19937 rng(1);
        for (int i = 0; i < pitch * h; ++i) pixels[i] = static_cast<std::uint8_t>(rng());
        info.SetSurface(pixels, pitch, w, h, type);
        const bool rgb565 = type == T::RGB565;
        sdl = SDL_CreateRGBSurfaceWithFormatFrom(pixels, w, h, bpp * 8, pitch,
                                                 rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
        SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceRLE(sdl, 0);
        pixman = pixman_image_create_bits(rgb565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, w, h,
                                          reinterpret_cast<std::uint32_t*>(pixels), pitch);
    }
    ~Buffer() {
        SDL_FreeSurface(sdl);
        pixman_image_unref(pixman);
    }
};

void Report(benchmark::State& state, int width, int height) {
    state.counters["Mpixels/s"] = benchmark::Counter(static_cast<double>(width) * height * 1e-6,
                                                     benchmark::Counter::kIsIterationInvariantRate);
}

// Which implementation a benchmark runs.
enum Impl { Ours, Memcpy, Sdl, Pixman };

void Copy(benchmark::State& state, T srcType, T dstType, Impl impl) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer src(w, h, srcType), dst(w, h, dstType);
    for (auto _ : state) {
        switch (impl) {
        case Ours: dst.info.GeneralBlt(BltKind::Copy, &src.info, nullptr, nullptr); break;
        case Memcpy:
            for (int y = 0; y < h; ++y) std::memcpy(dst.pixels + y * dst.pitch, src.pixels + y * src.pitch, w * src.bpp);
            break;
        case Sdl: SDL_BlitSurface(src.sdl, nullptr, dst.sdl, nullptr); break;
        case Pixman:
            pixman_image_composite32(PIXMAN_OP_SRC, src.pixman, nullptr, dst.pixman, 0, 0, 0, 0, 0, 0, w, h);
            break;
        }
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void CopyKeyed(benchmark::State& state, Impl impl) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer src(w, h, T::XRGB8888), dst(w, h, T::XRGB8888);
    // A sprite sheet: runs of the key colour (green) between opaque pixels.
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(src.pixels + y * src.pitch);
        for (int x = 0; x < w; ++x) row[x] = ((x / 16 + y / 16) & 1) ? 0x0000FF00u : row[x] & 0x00FFFFFFu;
    }
    src.info.SetColorKey(0x0000FF00);
    SDL_SetColorKey(src.sdl, SDL_TRUE, 0x0000FF00);
    SDL_SetSurfaceRLE(src.sdl, 0);
    for (auto _ : state) {
        if (impl == Ours) dst.info.GeneralBlt(BltKind::CopyKeyed, &src.info, nullptr, nullptr);
        else SDL_BlitSurface(src.sdl, nullptr, dst.sdl, nullptr);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void Fill(benchmark::State& state, T type, Impl impl) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer dst(w, h, type);
    dst.info.SetFillColor(0x00336699);
    const std::uint32_t packed = type == T::RGB565 ? 0x3333u : 0x00336699u;
    for (auto _ : state) {
        switch (impl) {
        case Ours: dst.info.GeneralEffect(EffectKind::Fill, nullptr, nullptr); break;
        case Sdl: SDL_FillRect(dst.sdl, nullptr, packed); break;
        case Pixman:
            pixman_fill(reinterpret_cast<std::uint32_t*>(dst.pixels), dst.pitch / 4, dst.bpp * 8, 0, 0, w, h, packed);
            break;
        default: break;
        }
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void Effect(benchmark::State& state, T type, EffectKind kind) {
    BuildBlendTables();
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Buffer dst(w, h, type);
    const platform::DWORD param = kind == EffectKind::Fade ? 200 : 0x00101010;
    for (auto _ : state) {
        dst.info.GeneralEffect(kind, nullptr, &param);
        benchmark::DoNotOptimize(dst.pixels);
        benchmark::ClobberMemory();
    }
    Report(state, w, h);
}

void Sizes(benchmark::internal::Benchmark* b) { b->Args({512, 352})->Args({640, 480}); }

BENCHMARK_CAPTURE(Copy, XRGB8888_ours, T::XRGB8888, T::XRGB8888, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, XRGB8888_memcpy, T::XRGB8888, T::XRGB8888, Memcpy)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, XRGB8888_sdl2, T::XRGB8888, T::XRGB8888, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, XRGB8888_pixman, T::XRGB8888, T::XRGB8888, Pixman)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_ours, T::RGB565, T::RGB565, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_memcpy, T::RGB565, T::RGB565, Memcpy)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_sdl2, T::RGB565, T::RGB565, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_pixman, T::RGB565, T::RGB565, Pixman)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_to_XRGB8888_ours, T::RGB565, T::XRGB8888, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_to_XRGB8888_sdl2, T::RGB565, T::XRGB8888, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Copy, RGB565_to_XRGB8888_pixman, T::RGB565, T::XRGB8888, Pixman)->Apply(Sizes);
BENCHMARK_CAPTURE(CopyKeyed, XRGB8888_ours, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(CopyKeyed, XRGB8888_sdl2, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, XRGB8888_ours, T::XRGB8888, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, XRGB8888_sdl2, T::XRGB8888, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, XRGB8888_pixman, T::XRGB8888, Pixman)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, RGB565_ours, T::RGB565, Ours)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, RGB565_sdl2, T::RGB565, Sdl)->Apply(Sizes);
BENCHMARK_CAPTURE(Fill, RGB565_pixman, T::RGB565, Pixman)->Apply(Sizes);
BENCHMARK_CAPTURE(Effect, Fade_XRGB8888, T::XRGB8888, EffectKind::Fade)->Apply(Sizes);
BENCHMARK_CAPTURE(Effect, Fade_RGB565, T::RGB565, EffectKind::Fade)->Apply(Sizes);
BENCHMARK_CAPTURE(Effect, AddColor_XRGB8888, T::XRGB8888, EffectKind::AddColor)->Apply(Sizes);
BENCHMARK_CAPTURE(Effect, AddColor_RGB565, T::RGB565, EffectKind::AddColor)->Apply(Sizes);

}  // namespace

BENCHMARK_MAIN();
