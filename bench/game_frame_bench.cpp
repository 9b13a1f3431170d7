// One whole frame of the game on the headless backend (logic, drawing onto
// the 512 x 352 screen, present) against one memcpy of a 512 x 352 frame of
// 32-bit pixels. The game runs its title screen with the computer playing,
// so every frame moves sprites; play rows a started game, standing still or
// with the player walking. Hot rows reuse one frame buffer; the cold
// memcpy row walks through 64 MB of frames so no source or destination is
// in the cache.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game_manager.h"
#include "headless_game.h"

namespace {

using namespace tobikumoGameSDK3rd;

constexpr std::size_t kFrameBytes = 512 * 352 * 4;

// Title rows run the title screen with the computer playing; play rows a
// started game, untouched after its countdown, whose board stands still.
// Destroyed before main returns: at exit the statics it needs are gone.
std::unique_ptr<CHeadlessGame> game;

CHeadlessGame& GameIn(std::int32_t state) {
    // Each title repetition starts a fresh game, so it times the title and
    // its demonstration, not the ranking that follows when the title's time
    // is up.
    if (game == nullptr || state == kStateTitle || game->State() != kStatePlay) {
        game.reset();
        game = std::make_unique<CHeadlessGame>(TESKAR4_RUN_DIR);
    }
    if (state == kStatePlay && game->State() != kStatePlay) {
        game->Press(0x1C);  // ENTER
        for (int i = 0; i < 200 && game->State() != kStatePlay; ++i) game->Frame();
    }
    return *game;
}

// Walking rows press LEFT or RIGHT every fourth frame, three steps each
// way, so the player, its landing marker and its arrow move.
void WalkingFrame(CHeadlessGame& game, int frame) {
    constexpr std::uint8_t kLeft = 0xCB, kRight = 0xCD;
    const std::uint8_t key = frame / 12 % 2 == 0 ? kLeft : kRight;
    game.SetKey(key, frame % 4 == 0);
    game.Frame();
}

void GameFrameRow(benchmark::State& state, std::int32_t gameState, bool walking = false) {
    CHeadlessGame& game = GameIn(gameState);
    // The picture of the state: far more than a couple of colours on a
    // screen of the right size.
    for (int i = 0; i < 60; ++i) game.Frame();
    const auto pixels = game.FramePixels();
    const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
    if (game.State() != gameState || pixels.size() != 512 * 352 || colours.size() < 16) {
        const std::string error = "the frame drew no picture of state " + std::to_string(gameState) + " but of " +
                                  std::to_string(game.State());
        state.SkipWithError(error.c_str());
        return;
    }
    if (walking) {
        // The walk must show: some frame of it differs from the one before.
        bool moved = false;
        for (int frame = 0; frame < 24; ++frame) {
            WalkingFrame(game, frame);
            const auto next = game.FramePixels();
            moved |= next != pixels;
        }
        if (!moved || game.State() != gameState) {
            state.SkipWithError("the walking player moved nothing on the screen");
            return;
        }
        int frame = 0;
        for (auto _ : state) WalkingFrame(game, frame++);
    } else {
        for (auto _ : state) game.Frame();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

// The settings menu opened over a started game: every frame draws the menu's
// texts over the saved picture.
void BM_GameFrameMenu(benchmark::State& state) {
    CHeadlessGame& headless = GameIn(kStatePlay);
    for (int i = 0; i < 10; ++i) headless.Frame();
    const auto before = headless.FramePixels();
    headless.OpenMenu();
    headless.MenuFrame();
    const auto pixels = headless.FramePixels();
    std::size_t changed = 0;
    for (std::size_t i = 0; i < pixels.size(); ++i) changed += pixels[i] != before[i];
    // The texts: white pixels that the game's picture does not have.
    const std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
    if (changed < 2000 || colours.count(0xFFFFFF) == 0) {
        state.SkipWithError("the menu frame drew no texts");
        game.reset();
        return;
    }
    for (auto _ : state) headless.MenuFrame();
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
    // The next row starts from a fresh game without the menu.
    game.reset();
}

void BM_GameFrameTitle(benchmark::State& state) { GameFrameRow(state, kStateTitle); }
void BM_GameFramePlay(benchmark::State& state) { GameFrameRow(state, kStatePlay); }
void BM_GameFramePlayWalking(benchmark::State& state) { GameFrameRow(state, kStatePlay, true); }

void MemcpyRow(benchmark::State& state, std::size_t frames) {
    std::vector<std::uint8_t> source(kFrameBytes * frames), destination(kFrameBytes * frames);
    for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<std::uint8_t>(i * 7 + 1);
    std::memcpy(destination.data(), source.data(), kFrameBytes);
    if (std::memcmp(destination.data(), source.data(), kFrameBytes) != 0) {
        state.SkipWithError("memcpy copied wrongly");
        return;
    }
    std::size_t at = 0;
    for (auto _ : state) {
        std::memcpy(destination.data() + at, source.data() + at, kFrameBytes);
        benchmark::ClobberMemory();
        at = (at + kFrameBytes) % source.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFrameBytes));
}

void BM_FrameMemcpyHot(benchmark::State& state) { MemcpyRow(state, 1); }
void BM_FrameMemcpyCold(benchmark::State& state) { MemcpyRow(state, 64 * 1024 * 1024 / kFrameBytes); }

// Fixed counts: the interleaved repetitions must each run as many.
BENCHMARK(BM_GameFrameTitle)->Unit(benchmark::kMicrosecond)->Iterations(1000);
BENCHMARK(BM_GameFramePlay)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_GameFramePlayWalking)->Unit(benchmark::kMicrosecond)->Iterations(2000);
BENCHMARK(BM_GameFrameMenu)->Unit(benchmark::kMicrosecond)->Iterations(50);
BENCHMARK(BM_FrameMemcpyHot)->Unit(benchmark::kMicrosecond)->Iterations(10000);
BENCHMARK(BM_FrameMemcpyCold)->Unit(benchmark::kMicrosecond)->Iterations(2000);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    game.reset();
    return 0;
}
