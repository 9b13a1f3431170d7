#pragma once

// What the blit benchmarks share: surfaces that our descriptor, SDL2 and
// pixman see at once, seeded pictures, rings of surface slots that make a
// row hot (one slot, reused) or cold (slots rotated through more memory than
// the last-level cache), the check every row makes once before it is timed,
// and the runner that times a row.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "surface/surface_info.h"

namespace blit_bench {

using namespace tobikumoGameSDK3rd;
using T = SurfaceType;

// The largest cache cpu0 reports (sysfs sizes read "48K", "2048K", "30M");
// 64 MiB when it reports none.
inline std::size_t LastLevelCacheBytes() {
    std::size_t largest = 0;
    for (int index = 0; index < 16; ++index) {
        std::ifstream file("/sys/devices/system/cpu/cpu0/cache/index" + std::to_string(index) + "/size");
        std::string text;
        if (!(file >> text) || text.empty()) continue;
        std::size_t bytes = std::strtoull(text.c_str(), nullptr, 10);
        if (text.back() == 'K') bytes <<= 10;
        if (text.back() == 'M') bytes <<= 20;
        largest = std::max(largest, bytes);
    }
    return largest != 0 ? largest : std::size_t{64} << 20;
}

// Cold rows rotate through at least this much memory.
inline std::size_t ColdWorkingSetBytes() {
    static const std::size_t bytes = LastLevelCacheBytes() / 4 * 5;
    return bytes;
}

// One arena for every row's slots, allocated and touched once, so a row's
// setup costs no page faults and the timed loop none either.
inline std::uint8_t* Arena(std::size_t bytes) {
    static std::uint8_t* base = nullptr;
    static std::size_t size = 0;
    if (bytes > size) {
        std::free(base);
        size = (bytes + 4095) & ~std::size_t{4095};
        base = static_cast<std::uint8_t*>(std::aligned_alloc(4096, size));
        if (base == nullptr) std::abort();
        std::memset(base, 0, size);
    }
    return base;
}

inline std::string MiB(std::size_t bytes) {
    const double mib = static_cast<double>(bytes) / (1 << 20);
    char text[32];
    std::snprintf(text, sizeof text, mib < 10 ? "%.1fMiB" : "%.0fMiB", mib);
    return text;
}

// Width, height and format; rows are packed (pitch = width * bytes per pixel).
struct Shape {
    int width = 0, height = 0;
    T type = T::XRGB8888;
    int Pitch() const { return width * BytesPerPixel(type); }
    std::size_t Bytes() const { return static_cast<std::size_t>(Pitch()) * height; }
};

// Pixels in the arena seen by our descriptor, an SDL surface and a pixman image.
struct Surface {
    Shape shape;
    std::uint8_t* pixels = nullptr;
    CSurfaceInfo info;
    SDL_Surface* sdl = nullptr;
    pixman_image_t* pixman = nullptr;

    Surface(const Shape& s, std::uint8_t* memory) : shape(s), pixels(memory) {
        const bool rgb565 = s.type == T::RGB565;
        info.SetSurface(pixels, s.Pitch(), s.width, s.height, s.type);
        sdl = SDL_CreateRGBSurfaceWithFormatFrom(pixels, s.width, s.height, BytesPerPixel(s.type) * 8, s.Pitch(),
                                                 rgb565 ? SDL_PIXELFORMAT_RGB565 : SDL_PIXELFORMAT_RGB888);
        SDL_SetSurfaceBlendMode(sdl, SDL_BLENDMODE_NONE);
        SDL_SetSurfaceRLE(sdl, 0);
        pixman = pixman_image_create_bits(rgb565 ? PIXMAN_r5g6b5 : PIXMAN_x8r8g8b8, s.width, s.height,
                                          reinterpret_cast<std::uint32_t*>(pixels), s.Pitch());
    }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    ~Surface() {
        SDL_FreeSurface(sdl);
        pixman_image_unref(pixman);
    }
    std::uint8_t* Row(int y) const { return pixels + static_cast<std::ptrdiff_t>(y) * shape.Pitch(); }
    std::uint32_t Pixel(int x, int y) const {
        const std::uint8_t* p = Row(y) + x * BytesPerPixel(shape.type);
        if (shape.type == T::RGB565) return static_cast<std::uint32_t>(p[0] | p[1] << 8);
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }
    void SetPixel(int x, int y, std::uint32_t v) {
        std::memcpy(Row(y) + x * BytesPerPixel(shape.type), &v, static_cast<std::size_t>(BytesPerPixel(shape.type)));
    }
};

// Random bytes of one seed over a whole shape.
inline std::vector<std::uint8_t> SeededPicture(const Shape& shape, std::uint32_t seed) {
    std::vector<std::uint8_t> bytes(shape.Bytes());
    std::mt19937 rng(seed);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(rng() >> 11);
    return bytes;
}

// A source (absent for fills) and a destination; SDL2's sprites are each a
// surface of their own (a view of one cell of the source), since its RLE
// walks a surface from the top to reach any row.
struct Slot {
    std::unique_ptr<Surface> src, dst;
    std::vector<SDL_Surface*> sdlSprites;
    // Sprites that are each a surface of their own (their pixels packed one
    // after another in the source's memory), seen by both sides.
    std::vector<std::unique_ptr<Surface>> sprites;
    ~Slot() {
        for (SDL_Surface* sprite : sdlSprites) SDL_FreeSurface(sprite);
    }
};

// The slots a row runs on: one when hot; when cold, enough that a slot is
// used again only after more than the last-level cache has passed through.
class Ring {
public:
    Ring(const Shape& src, const Shape& dst, bool cold) {
        const auto rounded = [](std::size_t bytes) { return (bytes + 4095) & ~std::size_t{4095}; };
        const std::size_t slotBytes = rounded(src.Bytes()) + rounded(dst.Bytes());
        const std::size_t count = cold ? std::max<std::size_t>(2, ColdWorkingSetBytes() / slotBytes + 1) : 1;
        std::uint8_t* memory = Arena(ColdWorkingSetBytes() + (std::size_t{64} << 20));
        for (std::size_t i = 0; i < count; ++i, memory += slotBytes) {
            auto slot = std::make_unique<Slot>();
            if (src.width > 0) slot->src = std::make_unique<Surface>(src, memory);
            slot->dst = std::make_unique<Surface>(dst, memory + rounded(src.Bytes()));
            slots_.push_back(std::move(slot));
        }
        workingSet_ = slotBytes * count;
    }

    // Every slot gets the same pictures.
    void Load(const std::vector<std::uint8_t>* src, const std::vector<std::uint8_t>& dst) {
        for (auto& slot : slots_) {
            if (src != nullptr) std::memcpy(slot->src->pixels, src->data(), src->size());
            std::memcpy(slot->dst->pixels, dst.data(), dst.size());
        }
    }

    std::vector<std::unique_ptr<Slot>>& Slots() { return slots_; }
    std::size_t WorkingSetBytes() const { return workingSet_; }

private:
    std::vector<std::unique_ptr<Slot>> slots_;
    std::size_t workingSet_ = 0;
};

// One timed call on a slot; false when a call answered failure.
using Call = std::function<bool(Slot&)>;
// The first fault in a slot's destination after the call ("" when right).
using Check = std::function<std::string(Slot&)>;

// Pixel by pixel, bits under `mask`; names the first wrong pixel.
inline std::string ComparePixels(const Surface& got, const std::function<std::uint32_t(int, int)>& expected,
                                 std::uint32_t mask) {
    for (int y = 0; y < got.shape.height; ++y) {
        for (int x = 0; x < got.shape.width; ++x) {
            const std::uint32_t g = got.Pixel(x, y) & mask, e = expected(x, y) & mask;
            if (g != e) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel %d,%d is %08X, expected %08X", x, y, g, e);
                return text;
            }
        }
    }
    return "";
}

// Runs the call once on every slot (SDL's RLE encoding, first touches),
// checks the first and the last slot, then times the calls, slot after slot.
inline void RunRow(benchmark::State& state, Ring& ring, const Call& call, const Check& check, double pixelsPerCall) {
    auto& slots = ring.Slots();
    for (auto& slot : slots) {
        if (!call(*slot)) {
            state.SkipWithError("a call answered failure");
            return;
        }
    }
    for (Slot* slot : {slots.front().get(), slots.back().get()}) {
        const std::string fault = check(*slot);
        if (!fault.empty()) {
            state.SkipWithError(fault.c_str());
            return;
        }
    }
    std::size_t next = 0;
    for (auto _ : state) {
        call(*slots[next]);
        if (++next == slots.size()) next = 0;
        benchmark::ClobberMemory();
    }
    state.SetLabel("working set " + MiB(ring.WorkingSetBytes()));
    state.counters["Mpixels/s"] = benchmark::Counter(pixelsPerCall * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace blit_bench
