// The time from process start to the first presented frame of the game on
// the headless backend, with every image, sound and tune loaded, as whole
// processes of first_frame (beside this program), beside the start of an
// empty process. The first row checks once that the game loaded everything.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "process_spawn.h"

namespace {

using bench_process::Here;
using bench_process::Spawn;

void ProcessRow(benchmark::State& state, const std::vector<std::string>& command) {
    if (Spawn(command) != 0) {
        state.SkipWithError("the process failed");
        return;
    }
    for (auto _ : state) Spawn(command);
}

void BM_FirstFrameProcess(benchmark::State& state) { ProcessRow(state, {Here() + "first_frame", TESKAR4_RUN_DIR}); }
void BM_EmptyProcess(benchmark::State& state) { ProcessRow(state, {"true"}); }

BENCHMARK(BM_FirstFrameProcess)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EmptyProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
