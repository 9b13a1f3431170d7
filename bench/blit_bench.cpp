// Blit throughput in Mpixels/s, ours side by side with SDL2, pixman and
// libc on the rows a game runs: colour-keyed sprites (from one sheet, and
// each from a surface of its own at 32x32 and 16x16), a keyed sheet, the
// stretch to the window, fills, same-format copies and the RGB565 to
// XRGB8888 conversion; and step rows that time a keyed sprite's blit up to
// each of its steps, which show where a small blit's fixed cost goes. Each row is named what/temperature_workingset/impl;
// a hot row reuses one slot of surfaces, a cold row rotates through more
// memory than the last-level cache. Every row checks its calls and its
// destination once before it is timed.
//
// Semantics differ on one row: our RGB565 -> XRGB8888 writes X = 0 and
// zero low bits; SDL2 converts through its own table and pixman replicates
// the high bits into the low ones, and both write X = 0xFF. Those rows check
// the channels' high bits only. Likewise SDL2 and pixman are free in the X
// byte of XRGB8888 results; ours is checked on every byte.
//
// bench/run-blit-comparison runs it interleaved and prints the ratios.
#include <cwchar>

#include "blit/core/blt_dispatch_table.h"
#include "blit/core/clip_blt.h"
#include "blit/core/pixel_classes.h"
#include "blit/core/simd_keyed_rows.h"
#include "blit_bench_support.h"

namespace {

using namespace blit_bench;

enum class Impl { Ours, Sdl, Pixman, MemcpyRows, MemcpyWhole, Wmemset, Memset };

const char* ImplName(Impl impl) {
    switch (impl) {
    case Impl::Ours: return "ours";
    case Impl::Sdl: return "sdl2";
    case Impl::Pixman: return "pixman";
    case Impl::MemcpyRows: return "memcpy_per_row";
    case Impl::MemcpyWhole: return "memcpy_whole";
    case Impl::Wmemset: return "wmemset";
    case Impl::Memset: return "memset";
    }
    return "";
}

const char* TypeName(T type) { return type == T::RGB565 ? "RGB565" : "XRGB8888"; }

std::string SizeName(const Shape& s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// The bits every implementation must write: all of a 16-bit pixel, the
// colour bytes of a 32-bit one (X is each library's own business).
std::uint32_t ColourMask(T type) { return type == T::RGB565 ? 0xFFFFu : 0x00FFFFFFu; }
std::uint32_t CheckMask(Impl impl, T type) { return impl == Impl::Ours ? 0xFFFFFFFFu : ColourMask(type); }

using RowBody = std::function<void(benchmark::State&, bool cold)>;

// Registers the hot and the cold row of one case and implementation; the
// working set, known only once the cache is read, goes into the name.
void Register(const std::string& what, Impl impl, std::size_t slotBytes, const RowBody& body) {
    for (const bool cold : {false, true}) {
        const std::size_t slots = cold ? std::max<std::size_t>(2, ColdWorkingSetBytes() / slotBytes + 1) : 1;
        const std::string name = what + "/" + (cold ? "cold_" : "hot_") + MiB(slots * slotBytes) + "/" + ImplName(impl);
        benchmark::RegisterBenchmark(name.c_str(), [body, cold](benchmark::State& state) { body(state, cold); });
    }
}

std::size_t SlotBytes(const Shape& src, const Shape& dst) {
    const auto rounded = [](std::size_t bytes) { return (bytes + 4095) & ~std::size_t{4095}; };
    return rounded(src.Bytes()) + rounded(dst.Bytes());
}

// ---- colour-keyed sprites ----

constexpr int kSprite = 32;
const Shape kScreen{512, 352, T::XRGB8888};

std::uint32_t KeyOf(T type) { return type == T::RGB565 ? 0x07E0u : 0x0000FF00u; }

// Cells of `cell` x `cell` (32 unless said), each a disc of random colours
// on the key (green); X is 0.
std::vector<std::uint8_t> SpriteSheet(const Shape& shape, int cell = kSprite) {
    const std::vector<std::uint8_t> noise = SeededPicture(shape, 1);
    std::vector<std::uint8_t> bytes(shape.Bytes());
    Surface sheet(shape, bytes.data());
    const Surface random(shape, const_cast<std::uint8_t*>(noise.data()));
    const std::uint32_t key = KeyOf(shape.type), colours = ColourMask(shape.type);
    for (int y = 0; y < shape.height; ++y) {
        for (int x = 0; x < shape.width; ++x) {
            const int radius = cell / 2 - 1;
            const int dx = x % cell - radius, dy = y % cell - radius;
            std::uint32_t p = random.Pixel(x, y) & colours;
            if (p == key) p ^= 1;
            sheet.SetPixel(x, y, dx * dx + dy * dy > radius * radius ? key : p);
        }
    }
    return bytes;
}

struct SpritePlace {
    int x, y, sx, sy;
};

// 256 sprites anywhere on the screen, some cut at its edges; sprite i is
// cell (i % 16, i / 16) of a sheet of 16 x 16 cells.
std::vector<SpritePlace> SpritePlaces(int cell = kSprite) {
    std::mt19937 rng(77);
    std::vector<SpritePlace> places;
    for (int i = 0; i < 256; ++i) {
        places.push_back({static_cast<int>(rng() % static_cast<unsigned>(kScreen.width + cell)) - cell / 2,
                          static_cast<int>(rng() % static_cast<unsigned>(kScreen.height + cell)) - cell / 2,
                          (i % 16) * cell, (i / 16) * cell});
    }
    return places;
}

// The screen after `places` drew their w x h cells of `sheet` keyed onto `before`.
std::vector<std::uint8_t> KeyedPicture(const std::vector<std::uint8_t>& before, const Shape& dst,
                                       const std::vector<std::uint8_t>& sheet, const Shape& src,
                                       const std::vector<SpritePlace>& places, int w, int h) {
    std::vector<std::uint8_t> want = before;
    Surface expected(dst, want.data());
    const Surface source(src, const_cast<std::uint8_t*>(sheet.data()));
    for (const SpritePlace& p : places) {
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int tx = p.x + x, ty = p.y + y;
                if (tx < 0 || ty < 0 || tx >= dst.width || ty >= dst.height) continue;
                const std::uint32_t s = source.Pixel(p.sx + x, p.sy + y);
                if ((s & ColourMask(src.type)) != KeyOf(src.type)) expected.SetPixel(tx, ty, s);
            }
        }
    }
    return want;
}

bool BlitKeyed(Impl impl, Slot& slot, const SpritePlace& p, int w, int h) {
    if (impl == Impl::Ours) {
        const POINT point{p.x, p.y};
        const RECT from{p.sx, p.sy, p.sx + w, p.sy + h};
        BltPlacement placement;
        placement.DstPoint = &point;
        placement.SrcRect = &from;
        return slot.dst->info.GeneralBlt(BltKind::CopyKeyed, &slot.src->info, &placement, nullptr) == BltResult::Ok;
    }
    SDL_Rect to{p.x, p.y, w, h};
    if (slot.sdlSprites.empty()) return SDL_BlitSurface(slot.src->sdl, nullptr, slot.dst->sdl, &to) == 0;
    return SDL_BlitSurface(slot.sdlSprites[static_cast<std::size_t>(p.sy / kSprite * 16 + p.sx / kSprite)], nullptr,
                           slot.dst->sdl, &to) == 0;
}

// Runs a row whose every slot must end as `want`, compared under `mask`.
void RunRowExpecting(benchmark::State& state, Ring& ring, const Call& call, const Shape& dst,
                     std::vector<std::uint8_t> want, std::uint32_t mask, double pixels) {
    const Surface expected(dst, want.data());
    const Check check = [&](Slot& slot) {
        return ComparePixels(*slot.dst, [&](int x, int y) { return expected.Pixel(x, y); }, mask);
    };
    RunRow(state, ring, call, check, pixels);
}

// `sprites`: the 256 sprites of a 512x512 sheet; else the 512x352 sheet whole.
void Keyed(benchmark::State& state, bool cold, T type, bool sprites, Impl impl) {
    const Shape src{512, sprites ? 512 : kScreen.height, type}, dst{kScreen.width, kScreen.height, type};
    const std::vector<std::uint8_t> sheet = SpriteSheet(src), before = SeededPicture(dst, 2);
    const std::vector<SpritePlace> places = sprites ? SpritePlaces() : std::vector<SpritePlace>{{0, 0, 0, 0}};
    const int w = sprites ? kSprite : src.width, h = sprites ? kSprite : src.height;
    Ring ring(src, dst, cold);
    ring.Load(&sheet, before);
    const auto keyed = [](SDL_Surface* surface) {
        SDL_SetColorKey(surface, SDL_TRUE, SDL_MapRGB(surface->format, 0, 255, 0));
        SDL_SetSurfaceRLE(surface, 1);
    };
    for (auto& slot : ring.Slots()) {
        slot->src->info.SetColorKey(0x0000FF00);
        keyed(slot->src->sdl);
        for (int cell = 0; sprites && impl == Impl::Sdl && cell < 256; ++cell) {
            SDL_Surface* sheetSurface = slot->src->sdl;
            std::uint8_t* corner = slot->src->Row(cell / 16 * kSprite) + cell % 16 * kSprite * BytesPerPixel(type);
            SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormatFrom(corner, kSprite, kSprite, sheetSurface->format->BitsPerPixel,
                                                                     sheetSurface->pitch, sheetSurface->format->format);
            SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_NONE);
            keyed(sprite);
            slot->sdlSprites.push_back(sprite);
        }
    }
    const Call call = [&](Slot& slot) {
        bool ok = true;
        for (const SpritePlace& p : places) ok = BlitKeyed(impl, slot, p, w, h) && ok;
        return ok;
    };
    RunRowExpecting(state, ring, call, dst, KeyedPicture(before, dst, sheet, src, places, w, h), CheckMask(impl, type),
                    static_cast<double>(places.size()) * w * h);
}

void RegisterKeyed() {
    for (const T type : {T::XRGB8888, T::RGB565}) {
        for (const bool sprites : {true, false}) {
            const std::string what = std::string(sprites ? "keyed_sprites_256x32x32" : "keyed_sheet_512x352") + "_" +
                                     TypeName(type) + "_sdl2_RLE";
            const Shape src{512, sprites ? 512 : 352, type}, dst{512, 352, type};
            for (const Impl impl : {Impl::Ours, Impl::Sdl}) {
                Register(what, impl, SlotBytes(src, dst), [=](benchmark::State& state, bool cold) {
                    Keyed(state, cold, type, sprites, impl);
                });
            }
        }
    }
}

// ---- colour-keyed sprites, each a surface of its own ----

// 256 sprites of `cell` x `cell`, each its own packed surface (as a game
// that loads one picture per sprite has them): the cells of SpriteSheet one
// after another in the slot's source memory.
std::vector<std::uint8_t> PackedSprites(const std::vector<std::uint8_t>& sheet, const Shape& sheetShape, int cell) {
    const int bytes = BytesPerPixel(sheetShape.type);
    const std::size_t row = static_cast<std::size_t>(cell) * bytes;
    std::vector<std::uint8_t> packed(sheet.size());
    std::uint8_t* out = packed.data();
    for (int i = 0; i < 256; ++i) {
        for (int y = 0; y < cell; ++y, out += row) {
            const std::size_t at = static_cast<std::size_t>(i / 16 * cell + y) * sheetShape.Pitch() +
                                   static_cast<std::size_t>(i % 16) * row;
            std::memcpy(out, sheet.data() + at, row);
        }
    }
    return packed;
}

// A slot's 256 sprite surfaces over its source memory, keyed on green; SDL2's
// RLE-encoded.
void MakeSpriteSurfaces(Slot& slot, const Shape& sprite) {
    for (int i = 0; i < 256; ++i) {
        auto surface = std::make_unique<Surface>(sprite, slot.src->pixels + static_cast<std::size_t>(i) * sprite.Bytes());
        surface->info.SetColorKey(0x0000FF00);
        SDL_SetColorKey(surface->sdl, SDL_TRUE, SDL_MapRGB(surface->sdl->format, 0, 255, 0));
        SDL_SetSurfaceRLE(surface->sdl, 1);
        slot.sprites.push_back(std::move(surface));
    }
}

int SpriteIndex(const SpritePlace& p, int cell) { return p.sy / cell * 16 + p.sx / cell; }

void KeyedOwn(benchmark::State& state, bool cold, int cell, Impl impl) {
    const T type = T::XRGB8888;
    const Shape sheetShape{16 * cell, 16 * cell, type}, sprite{cell, cell, type}, dst = kScreen;
    const std::vector<std::uint8_t> sheet = SpriteSheet(sheetShape, cell), before = SeededPicture(dst, 2);
    const std::vector<std::uint8_t> packed = PackedSprites(sheet, sheetShape, cell);
    const std::vector<SpritePlace> places = SpritePlaces(cell);
    Ring ring(sheetShape, dst, cold);
    ring.Load(&packed, before);
    for (auto& slot : ring.Slots()) MakeSpriteSurfaces(*slot, sprite);
    const Call call = [&](Slot& slot) {
        bool ok = true;
        for (const SpritePlace& p : places) {
            Surface& from = *slot.sprites[static_cast<std::size_t>(SpriteIndex(p, cell))];
            if (impl == Impl::Ours) {
                const POINT point{p.x, p.y};
                BltPlacement placement;
                placement.DstPoint = &point;
                ok = slot.dst->info.GeneralBlt(BltKind::CopyKeyed, &from.info, &placement, nullptr) == BltResult::Ok && ok;
            } else {
                SDL_Rect to{p.x, p.y, cell, cell};
                ok = SDL_BlitSurface(from.sdl, nullptr, slot.dst->sdl, &to) == 0 && ok;
            }
        }
        return ok;
    };
    RunRowExpecting(state, ring, call, dst, KeyedPicture(before, dst, sheet, sheetShape, places, cell, cell),
                    CheckMask(impl, type), static_cast<double>(places.size()) * cell * cell);
}

// Where a keyed blit's fixed cost goes: rows that run the steps of
// GeneralBlt one after another on the own-surface sprites and stop after
// the named one (each row adds one step to the row before), beside the whole
// call. Hot only; read as ns per sprite.
enum class Stage { Loop, Locks, Dispatch, KeyPacking, Clip, KernelSetUp, Kernel, WholeCall };

template <Stage kStage>
bool StagedBlit(CSurfaceInfo& dst, CSurfaceInfo& src, const BltPlacement& placement) {
    if constexpr (kStage == Stage::WholeCall) {
        return dst.GeneralBlt(BltKind::CopyKeyed, &src, &placement, nullptr) == BltResult::Ok;
    } else {
        benchmark::DoNotOptimize(&placement);
        if constexpr (kStage >= Stage::Locks) {
            const CBltLocks locks(&dst, &src);
            if (!locks.Held()) return false;
            if constexpr (kStage >= Stage::Dispatch) {
                const BltInstance instance = FindBltInstance(BltKind::CopyKeyed, src.GetType(), dst.GetType());
                benchmark::DoNotOptimize(instance);
                if constexpr (kStage >= Stage::KeyPacking) {
                    const DWORD key = PackSourceColorKey(src.GetType(), dst.GetType(), src.GetColorKey());
                    benchmark::DoNotOptimize(key);
                    if constexpr (kStage >= Stage::Clip) {
                        BltClipResult clip;
                        if (ClipBlt(dst, src, &placement, clip) != 0) return true;
                        benchmark::DoNotOptimize(clip);
                        if constexpr (kStage >= Stage::KernelSetUp) {
                            const std::ptrdiff_t sp = src.GetPitch(), dp = dst.GetPitch();
                            const int width = clip.DstRect.right - clip.DstRect.left;
                            const int height = kStage == Stage::KernelSetUp ? 0 : clip.DstRect.bottom - clip.DstRect.top;
                            simd_keyed_rows::CopyKeyed32(src.GetPixels() + clip.SrcRect.top * sp + clip.SrcRect.left * 4, sp,
                                                         dst.GetPixels() + clip.DstRect.top * dp + clip.DstRect.left * 4,
                                                         dp, width, height, key, PixelXRGB8888::KeyMask);
                        }
                    }
                }
            }
        }
        return true;
    }
}

template <Stage kStage>
void FixedCostStage(benchmark::State& state, int cell) {
    const T type = T::XRGB8888;
    const Shape sheetShape{16 * cell, 16 * cell, type}, sprite{cell, cell, type}, dst = kScreen;
    const std::vector<std::uint8_t> sheet = SpriteSheet(sheetShape, cell), before = SeededPicture(dst, 2);
    const std::vector<SpritePlace> places = SpritePlaces(cell);
    Ring ring(sheetShape, dst, false);
    ring.Load(nullptr, before);
    std::memcpy(ring.Slots().front()->src->pixels, PackedSprites(sheet, sheetShape, cell).data(), sheet.size());
    MakeSpriteSurfaces(*ring.Slots().front(), sprite);
    const Call call = [&](Slot& slot) {
        bool ok = true;
        for (const SpritePlace& p : places) {
            const POINT point{p.x, p.y};
            BltPlacement placement;
            placement.DstPoint = &point;
            ok = StagedBlit<kStage>(slot.dst->info, slot.sprites[static_cast<std::size_t>(SpriteIndex(p, cell))]->info,
                                    placement) && ok;
        }
        return ok;
    };
    // Only the rows that draw have a picture to check; the others must leave the screen alone.
    RunRowExpecting(state, ring, call, dst,
                    kStage >= Stage::Kernel ? KeyedPicture(before, dst, sheet, sheetShape, places, cell, cell) : before,
                    0xFFFFFFFFu, static_cast<double>(places.size()) * cell * cell);
}

void RegisterKeyedOwn() {
    for (const int cell : {32, 16}) {
        const std::string size = "256x" + std::to_string(cell) + "x" + std::to_string(cell);
        const Shape src{16 * cell, 16 * cell, T::XRGB8888};
        for (const Impl impl : {Impl::Ours, Impl::Sdl}) {
            Register("keyed_own_surfaces_" + size + "_XRGB8888_sdl2_RLE", impl, SlotBytes(src, kScreen),
                     [=](benchmark::State& state, bool cold) { KeyedOwn(state, cold, cell, impl); });
        }
        using Body = void (*)(benchmark::State&, int);
        const std::pair<const char*, Body> stages[] = {
            {"0_loop", &FixedCostStage<Stage::Loop>},
            {"1_locks", &FixedCostStage<Stage::Locks>},
            {"2_dispatch", &FixedCostStage<Stage::Dispatch>},
            {"3_key_packing", &FixedCostStage<Stage::KeyPacking>},
            {"4_clip", &FixedCostStage<Stage::Clip>},
            {"5_kernel_set_up", &FixedCostStage<Stage::KernelSetUp>},
            {"6_kernel", &FixedCostStage<Stage::Kernel>},
            {"7_whole_call", &FixedCostStage<Stage::WholeCall>},
        };
        for (const auto& stage : stages) {
            const Body body = stage.second;
            const std::string row = "stages_own_surfaces_" + size + "_XRGB8888/" + stage.first;
            benchmark::RegisterBenchmark(row.c_str(), [body, cell](benchmark::State& state) { body(state, cell); });
        }
    }
}

// ---- nearest stretch ----

void Stretch(benchmark::State& state, bool cold, const Shape& src, const Shape& dst, Impl impl) {
    const std::vector<std::uint8_t> picture = SeededPicture(src, 3), before = SeededPicture(dst, 4);
    Ring ring(src, dst, cold);
    ring.Load(&picture, before);
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale, pixman_double_to_fixed(static_cast<double>(src.width) / dst.width),
                                pixman_double_to_fixed(static_cast<double>(src.height) / dst.height));
    for (auto& slot : ring.Slots()) {
        pixman_image_set_transform(slot->src->pixman, &scale);
        pixman_image_set_filter(slot->src->pixman, PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    const SIZE size{dst.width, dst.height};
    const Call call = [&](Slot& slot) {
        switch (impl) {
        case Impl::Ours: {
            BltPlacement placement;
            placement.DstSize = &size;
            return slot.dst->info.GeneralBlt(BltKind::Copy, &slot.src->info, &placement, nullptr) == BltResult::Ok;
        }
        case Impl::Sdl: return SDL_BlitScaled(slot.src->sdl, nullptr, slot.dst->sdl, nullptr) == 0;
        default:
            pixman_image_composite32(PIXMAN_OP_SRC, slot.src->pixman, nullptr, slot.dst->pixman, 0, 0, 0, 0, 0, 0,
                                     dst.width, dst.height);
            return true;
        }
    };
    // Each library rounds the sampling its own way: a destination pixel must
    // show a source pixel at most one step from the nearest one.
    const Check check = [&](Slot& slot) -> std::string {
        const Surface source(src, const_cast<std::uint8_t*>(picture.data()));
        const std::uint32_t mask = ColourMask(src.type);
        for (int y = 0; y < dst.height; ++y) {
            const int cy = y * src.height / dst.height;
            for (int x = 0; x < dst.width; ++x) {
                const int cx = x * src.width / dst.width;
                const std::uint32_t got = slot.dst->Pixel(x, y) & mask;
                bool found = false;
                for (int sy = std::max(0, cy - 1); sy <= std::min(src.height - 1, cy + 1) && !found; ++sy) {
                    for (int sx = std::max(0, cx - 1); sx <= std::min(src.width - 1, cx + 1) && !found; ++sx) {
                        found = (source.Pixel(sx, sy) & mask) == got;
                    }
                }
                if (!found) return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is no nearby source pixel";
            }
        }
        return "";
    };
    RunRow(state, ring, call, check, static_cast<double>(dst.width) * dst.height);
}

void RegisterStretch() {
    const Shape window{640, 480, T::XRGB8888};
    for (const Shape& src : {Shape{512, 352, T::XRGB8888}, Shape{320, 240, T::XRGB8888}}) {
        const std::string what = "stretch_" + SizeName(src) + "_to_" + SizeName(window) + "_XRGB8888";
        for (const Impl impl : {Impl::Ours, Impl::Sdl, Impl::Pixman}) {
            Register(what, impl, SlotBytes(src, window),
                     [=](benchmark::State& state, bool cold) { Stretch(state, cold, src, window, impl); });
        }
    }
}

// ---- fills ----

void Fill(benchmark::State& state, bool cold, const Shape& dst, Impl impl) {
    const bool wide = dst.type == T::XRGB8888;
    // The same packed value everywhere but the 32-bit memset, which can only
    // repeat one byte.
    const std::uint32_t colour = wide ? 0x00336699u : 0x00306498u;
    const std::uint32_t packed = impl == Impl::Memset ? 0x33333333u : wide ? 0x00336699u : 0x3333u;
    Ring ring({}, dst, cold);
    ring.Load(nullptr, SeededPicture(dst, 5));
    for (auto& slot : ring.Slots()) slot->dst->info.SetFillColor(colour);
    const std::size_t pixels = static_cast<std::size_t>(dst.width) * dst.height;
    const Call call = [&](Slot& slot) {
        switch (impl) {
        case Impl::Ours: return slot.dst->info.GeneralEffect(EffectKind::Fill, nullptr, nullptr) == 0;
        case Impl::Sdl: return SDL_FillRect(slot.dst->sdl, nullptr, packed) == 0;
        case Impl::Pixman:
            return pixman_fill(reinterpret_cast<std::uint32_t*>(slot.dst->pixels), dst.Pitch() / 4,
                               BytesPerPixel(dst.type) * 8, 0, 0, dst.width, dst.height, packed) != 0;
        case Impl::Wmemset:
            std::wmemset(reinterpret_cast<wchar_t*>(slot.dst->pixels), static_cast<wchar_t>(packed), pixels);
            return true;
        default: std::memset(slot.dst->pixels, 0x33, dst.Bytes()); return true;
        }
    };
    const Check check = [&](Slot& slot) {
        return ComparePixels(*slot.dst, [&](int, int) { return packed; }, CheckMask(impl, dst.type));
    };
    RunRow(state, ring, call, check, static_cast<double>(pixels));
}

// ---- copies ----

void Copy(benchmark::State& state, bool cold, const Shape& src, const Shape& dst, Impl impl) {
    const std::vector<std::uint8_t> picture = SeededPicture(src, 6);
    Ring ring(src, dst, cold);
    ring.Load(&picture, SeededPicture(dst, 7));
    const Call call = [&](Slot& slot) {
        switch (impl) {
        case Impl::Ours: return slot.dst->info.GeneralBlt(BltKind::Copy, &slot.src->info, nullptr, nullptr) == BltResult::Ok;
        case Impl::Sdl: return SDL_BlitSurface(slot.src->sdl, nullptr, slot.dst->sdl, nullptr) == 0;
        case Impl::Pixman:
            pixman_image_composite32(PIXMAN_OP_SRC, slot.src->pixman, nullptr, slot.dst->pixman, 0, 0, 0, 0, 0, 0,
                                     dst.width, dst.height);
            return true;
        case Impl::MemcpyRows:
            for (int y = 0; y < src.height; ++y) std::memcpy(slot.dst->Row(y), slot.src->Row(y), static_cast<std::size_t>(src.Pitch()));
            return true;
        default: std::memcpy(slot.dst->pixels, slot.src->pixels, src.Bytes()); return true;
        }
    };
    const Surface source(src, const_cast<std::uint8_t*>(picture.data()));
    Check check;
    if (src.type == dst.type) {
        check = [&](Slot& slot) {
            return ComparePixels(*slot.dst, [&](int x, int y) { return source.Pixel(x, y); }, CheckMask(impl, dst.type));
        };
    } else {
        // RGB565 -> XRGB8888: ours exactly; the others on the high bits.
        check = [&](Slot& slot) {
            const auto widened = [&](int x, int y) {
                const std::uint32_t w = source.Pixel(x, y);
                return ((w << 3) & 0xF8) | (((w >> 3) & 0xFC) << 8) | (((w >> 8) & 0xF8) << 16);
            };
            return ComparePixels(*slot.dst, widened, impl == Impl::Ours ? 0xFFFFFFFFu : 0x00F8FCF8u);
        };
    }
    RunRow(state, ring, call, check, static_cast<double>(dst.width) * dst.height);
}

void RegisterFillsAndCopies() {
    for (const Shape size : {Shape{512, 352}, Shape{640, 480}}) {
        for (const T type : {T::XRGB8888, T::RGB565}) {
            const Shape shape{size.width, size.height, type};
            const std::string suffix = std::string("_") + SizeName(shape) + "_" + TypeName(type);
            std::vector<Impl> fills{Impl::Ours, Impl::Sdl, Impl::Pixman, Impl::Memset};
            if (type == T::XRGB8888) fills.push_back(Impl::Wmemset);
            for (const Impl impl : fills) {
                Register("fill" + suffix, impl, SlotBytes({}, shape),
                         [=](benchmark::State& state, bool cold) { Fill(state, cold, shape, impl); });
            }
            for (const Impl impl : {Impl::Ours, Impl::Sdl, Impl::Pixman, Impl::MemcpyRows, Impl::MemcpyWhole}) {
                Register("copy" + suffix, impl, SlotBytes(shape, shape),
                         [=](benchmark::State& state, bool cold) { Copy(state, cold, shape, shape, impl); });
            }
        }
        const Shape src{size.width, size.height, T::RGB565}, dst{size.width, size.height, T::XRGB8888};
        for (const Impl impl : {Impl::Ours, Impl::Sdl, Impl::Pixman}) {
            Register("convert_" + SizeName(src) + "_RGB565_to_XRGB8888", impl, SlotBytes(src, dst),
                     [=](benchmark::State& state, bool cold) { Copy(state, cold, src, dst, impl); });
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    RegisterKeyed();
    RegisterKeyedOwn();
    RegisterStretch();
    RegisterFillsAndCopies();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
