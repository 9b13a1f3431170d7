// The saturating add blits side by side with SDL2 (SDL_BLENDMODE_ADD) and
// pixman (PIXMAN_OP_ADD) in one run: kind 2 for ARGB8888 and XRGB8888 onto
// XRGB8888, over a whole 512x352 sheet and as 256 colour-keyed 32x32
// sprites (kind 4), and the rate-scaled add (kind 6) against SDL2's add
// with an alpha modulation. Every row checks its output once before it is
// timed; the destination is restored before each timed pass (untimed), and
// the cold rows then flush both surfaces out of every cache level.
//
// Run with interleaved repetitions, for example:
//   blit_addsub --benchmark_enable_random_interleaving=true --benchmark_repetitions=12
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

constexpr int kScreenW = 512, kScreenH = 352;
constexpr int kSprite = 32, kSpriteCount = 256;
constexpr std::uint32_t kKey = 0x0000FF00;  // green, as the game keys its sprites

// A 32-byte aligned 32-bit pixel buffer seen by our descriptor, an SDL
// surface and a pixman image at once.
struct Buffer {
    int width, height, pitch;
    std::vector<std::uint8_t> storage;
    std::uint8_t* pixels;
    CSurfaceInfo info;
    SDL_Surface* sdl = nullptr;
    pixman_image_t* pixman = nullptr;

    Buffer(int w, int h, T type, pixman_format_code_t pixmanFormat) : width(w), height(h) {
        pitch = (w * 4 + 31) & ~31;
        storage.resize(static_cast<std::size_t>(pitch * h + 32));
        pixels = storage.data() + ((32 - reinterpret_cast<std::uintptr_t>(storage.data()) % 32) % 32);
        info.SetSurface(pixels, pitch, w, h, type);
        sdl = SDL_CreateRGBSurfaceWithFormatFrom(
            pixels, w, h, 32, pitch, type == T::ARGB8888 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
        SDL_SetSurfaceRLE(sdl, 0);
        pixman = pixman_image_create_bits(pixmanFormat, w, h, reinterpret_cast<std::uint32_t*>(pixels), pitch);
    }
    Buffer(const Buffer&) = delete;
    ~Buffer() {
        SDL_FreeSurface(sdl);
        pixman_image_unref(pixman);
    }
    std::uint32_t* Row(int y) { return reinterpret_cast<std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * pitch); }
    std::size_t Bytes() const { return static_cast<std::size_t>(pitch) * height; }
    void FlushFromCaches() const {
        for (std::size_t i = 0; i < Bytes(); i += 64) _mm_clflush(pixels + i);
        _mm_mfence();
    }
};

// Pixman's ADD takes its source as premultiplied: PixmanMasked gives it the
// picture with the picture's own alpha as the mask (the same weighting as
// ours, rounded instead of floored); Pixman gives it a copy weighted before
// the run, which leaves it only the add.
enum Impl { Ours, Sdl, Pixman, PixmanMasked };
enum class Source { Alpha, Plain };  // ARGB8888 or XRGB8888 onto XRGB8888

// Pixels of a picture: random colours, alpha spread over the whole range.
void FillPicture(Buffer& b, std::uint32_t seed, bool alpha) {
    std::mt19937 rng(seed);
    for (int y = 0; y < b.height; ++y) {
        for (int x = 0; x < b.width; ++x) b.Row(y)[x] = (rng() & 0x00FFFFFFu) | (alpha ? rng() & 0xFF000000u : 0);
    }
}

// Each 32x32 cell of the sheet is one sprite: a disc of picture on the key.
void CutSprites(Buffer& sheet) {
    for (int y = 0; y < sheet.height; ++y) {
        for (int x = 0; x < sheet.width; ++x) {
            const int dx = x % kSprite - 15, dy = y % kSprite - 15;
            if (dx * dx + dy * dy > 15 * 15) sheet.Row(y)[x] = kKey | (sheet.Row(y)[x] & 0xFF000000u);
        }
    }
}

// What pixman must be given to add the same colours: key pixels clear and,
// when `premultiply`, the colour already weighted by alpha (floor, as ours).
void MakePixmanSource(Buffer& from, Buffer& to, bool weighted, bool keyed, bool premultiply) {
    for (int y = 0; y < from.height; ++y) {
        for (int x = 0; x < from.width; ++x) {
            const std::uint32_t p = from.Row(y)[x];
            const std::uint32_t a = weighted ? p >> 24 : 255;
            const std::uint32_t w = premultiply ? a : 255;
            std::uint32_t q = a << 24;
            for (int shift = 0; shift < 24; shift += 8) q |= (((p >> shift) & 0xFF) * w / 255) << shift;
            if (keyed && (p & 0x00FFFFFFu) == kKey) q = 0;
            to.Row(y)[x] = q;
        }
    }
}

// The colour bytes every implementation must leave: bytes 0-2 of the
// destination plus the source weighted by alpha * rate, floored and clamped.
std::uint32_t Expected(std::uint32_t d, std::uint32_t s, bool weighted, int rate) {
    const int a = weighted ? static_cast<int>(s >> 24) : 255;
    std::uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int c = static_cast<int>((s >> shift) & 0xFF) * (a * rate / 255) / 255;
        const int v = static_cast<int>((d >> shift) & 0xFF) + c;
        out |= static_cast<std::uint32_t>(v > 255 ? 255 : v) << shift;
    }
    return out;
}

struct SpritePlace {
    int x, y, cell;
};
std::vector<SpritePlace> SpritePlaces() {
    std::mt19937 rng(77);
    std::vector<SpritePlace> places;
    for (int i = 0; i < kSpriteCount; ++i) {
        places.push_back({static_cast<int>(rng() % (kScreenW + kSprite)) - kSprite / 2,
                          static_cast<int>(rng() % (kScreenH + kSprite)) - kSprite / 2, i});
    }
    return places;
}

class AddRun {
public:
    AddRun(Impl impl, Source source, bool sprites, int rate)
        : impl_(impl), weighted_(source == Source::Alpha), sprites_(sprites), rate_(rate),
          src_(sprites ? 512 : kScreenW, sprites ? 512 : kScreenH, weighted_ ? T::ARGB8888 : T::XRGB8888,
               weighted_ ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8),
          pixmanSrc_(src_.width, src_.height, T::ARGB8888, PIXMAN_a8r8g8b8),
          dst_(kScreenW, kScreenH, T::XRGB8888, PIXMAN_x8r8g8b8), places_(SpritePlaces()) {
        BuildBlendTables();
        FillPicture(src_, 1, weighted_);
        if (sprites_) CutSprites(src_);
        MakePixmanSource(src_, pixmanSrc_, weighted_, sprites_, impl_ != PixmanMasked);
        FillPicture(dst_, 2, false);
        pristine_.assign(dst_.pixels, dst_.pixels + dst_.Bytes());
        src_.info.SetColorKey(kKey);
        SDL_SetSurfaceBlendMode(src_.sdl, SDL_BLENDMODE_ADD);
        if (sprites_) SDL_SetColorKey(src_.sdl, SDL_TRUE, SDL_MapRGB(src_.sdl->format, 0, 255, 0));
        if (rate_ != 255) SDL_SetSurfaceAlphaMod(src_.sdl, static_cast<Uint8>(rate_));
    }

    void Restore() { std::memcpy(dst_.pixels, pristine_.data(), pristine_.size()); }
    void Flush() const {
        src_.FlushFromCaches();
        pixmanSrc_.FlushFromCaches();
        dst_.FlushFromCaches();
    }

    void Draw() {
        if (!sprites_) return Blit(0, 0, 0, 0, src_.width, src_.height);
        for (const SpritePlace& p : places_) {
            Blit(p.x, p.y, (p.cell % 16) * kSprite, (p.cell / 16) * kSprite, kSprite, kSprite);
        }
    }

    // The result of one pass against the formula, colour bytes only (the
    // fourth byte is each library's own business).
    std::string Check() {
        Restore();
        Draw();
        std::vector<std::uint32_t> want(pristine_.size() / 4);
        std::memcpy(want.data(), pristine_.data(), pristine_.size());
        const int stride = dst_.pitch / 4;
        const auto apply = [&](int dx, int dy, int sx, int sy, int w, int h) {
            for (int y = 0; y < h; ++y) {
                for (int x = 0; x < w; ++x) {
                    const int tx = dx + x, ty = dy + y;
                    if (tx < 0 || ty < 0 || tx >= kScreenW || ty >= kScreenH) continue;
                    const std::uint32_t s = src_.Row(sy + y)[sx + x];
                    if (sprites_ && (s & 0x00FFFFFFu) == kKey) continue;
                    std::uint32_t& d = want[static_cast<std::size_t>(ty * stride + tx)];
                    d = Expected(d, s, weighted_, rate_) | (d & 0xFF000000u);
                }
            }
        };
        if (sprites_) {
            for (const SpritePlace& p : places_) apply(p.x, p.y, (p.cell % 16) * kSprite, (p.cell / 16) * kSprite, kSprite, kSprite);
        } else {
            apply(0, 0, 0, 0, src_.width, src_.height);
        }
        for (int y = 0; y < kScreenH; ++y) {
            for (int x = 0; x < kScreenW; ++x) {
                const std::uint32_t got = dst_.Row(y)[x], w = want[static_cast<std::size_t>(y * stride + x)];
                // Pixman's weighting rounds: one step above ours at most.
                const int slack = impl_ == PixmanMasked ? 1 : 0;
                bool close = true;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int diff = static_cast<int>((got >> shift) & 0xFF) - static_cast<int>((w >> shift) & 0xFF);
                    close = close && diff >= 0 && diff <= slack;
                }
                if (!close) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(got) +
                                     ", expected " + std::to_string(w);
            }
        }
        return "";
    }

private:
    void Blit(int dx, int dy, int sx, int sy, int w, int h) {
        switch (impl_) {
        case Ours: {
            const POINT point{dx, dy};
            const RECT srcRect{sx, sy, sx + w, sy + h};
            BltPlacement placement;
            placement.DstPoint = &point;
            placement.SrcRect = &srcRect;
            const platform::DWORD rate = static_cast<platform::DWORD>(rate_);
            const BltKind kind = rate_ != 255 ? BltKind::AddRate : sprites_ ? BltKind::AddKeyed : BltKind::Add;
            dst_.info.GeneralBlt(kind, &src_.info, &placement, &rate);
            break;
        }
        case Sdl: {
            SDL_Rect from{sx, sy, w, h}, to{dx, dy, w, h};
            SDL_BlitSurface(src_.sdl, &from, dst_.sdl, &to);
            break;
        }
        case Pixman:
            pixman_image_composite32(PIXMAN_OP_ADD, pixmanSrc_.pixman, nullptr, dst_.pixman, sx, sy, 0, 0, dx, dy, w, h);
            break;
        case PixmanMasked:
            pixman_image_composite32(PIXMAN_OP_ADD, pixmanSrc_.pixman, pixmanSrc_.pixman, dst_.pixman, sx, sy, sx, sy, dx,
                                     dy, w, h);
            break;
        }
    }

    Impl impl_;
    bool weighted_, sprites_;
    int rate_;
    Buffer src_, pixmanSrc_, dst_;
    std::vector<std::uint8_t> pristine_;
    std::vector<SpritePlace> places_;
};

void Add(benchmark::State& state, Impl impl, Source source, bool sprites, int rate, bool cold) {
    AddRun run(impl, source, sprites, rate);
    const std::string fault = run.Check();
    if (!fault.empty()) {
        state.SkipWithError(fault.c_str());
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        run.Restore();
        if (cold) run.Flush();
        state.ResumeTiming();
        run.Draw();
        benchmark::ClobberMemory();
    }
    const double pixels = sprites ? static_cast<double>(kSpriteCount) * kSprite * kSprite : static_cast<double>(kScreenW) * kScreenH;
    state.counters["Mpixels/s"] = benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

#define ADD_ROWS(name, source, sprites, rate)                                                   \
    BENCHMARK_CAPTURE(Add, name##_hot_ours, Ours, source, sprites, rate, false);               \
    BENCHMARK_CAPTURE(Add, name##_hot_sdl2, Sdl, source, sprites, rate, false);                \
    BENCHMARK_CAPTURE(Add, name##_cold_ours, Ours, source, sprites, rate, true);               \
    BENCHMARK_CAPTURE(Add, name##_cold_sdl2, Sdl, source, sprites, rate, true)
#define PIXMAN_ROWS(name, source, sprites)                                                     \
    BENCHMARK_CAPTURE(Add, name##_hot_pixman, Pixman, source, sprites, 255, false);            \
    BENCHMARK_CAPTURE(Add, name##_cold_pixman, Pixman, source, sprites, 255, true)
#define PIXMAN_MASKED_ROWS(name, source, sprites)                                              \
    BENCHMARK_CAPTURE(Add, name##_hot_pixmanMasked, PixmanMasked, source, sprites, 255, false); \
    BENCHMARK_CAPTURE(Add, name##_cold_pixmanMasked, PixmanMasked, source, sprites, 255, true)

ADD_ROWS(AddSheet_ARGB8888_to_XRGB8888, Source::Alpha, false, 255);
PIXMAN_ROWS(AddSheet_ARGB8888_to_XRGB8888, Source::Alpha, false);
PIXMAN_MASKED_ROWS(AddSheet_ARGB8888_to_XRGB8888, Source::Alpha, false);
ADD_ROWS(AddSheet_XRGB8888_to_XRGB8888, Source::Plain, false, 255);
PIXMAN_ROWS(AddSheet_XRGB8888_to_XRGB8888, Source::Plain, false);
ADD_ROWS(AddSprites_ARGB8888_to_XRGB8888, Source::Alpha, true, 255);
PIXMAN_ROWS(AddSprites_ARGB8888_to_XRGB8888, Source::Alpha, true);
ADD_ROWS(AddSprites_XRGB8888_to_XRGB8888, Source::Plain, true, 255);
PIXMAN_ROWS(AddSprites_XRGB8888_to_XRGB8888, Source::Plain, true);
ADD_ROWS(AddRate128Sheet_XRGB8888_to_XRGB8888, Source::Plain, false, 128);

}  // namespace

BENCHMARK_MAIN();
