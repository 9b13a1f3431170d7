// The time from process start to the first presented frame of the game on
// the headless backend, with every image, sound and tune loaded, as whole
// processes of first_frame (beside this program), beside the start of an
// empty process. The first row checks once that the game loaded everything.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace {

std::string Here() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    std::string self(path, n > 0 ? static_cast<std::size_t>(n) : 0);
    return self.substr(0, self.rfind('/') + 1);
}

int Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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
