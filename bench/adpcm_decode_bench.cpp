// Decoding a 60 s stereo MS ADPCM file at 44100 Hz as whole processes: our
// codec (adpcm_decode, beside this program) against sox on the same file.
// Each row checks its output once against sox's before it is timed.
// Run with --benchmark_enable_random_interleaving=true --benchmark_repetitions=10.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "process_spawn.h"

namespace {

using bench_process::Here;
using bench_process::Spawn;

std::vector<char> ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Files {
    std::string dir, coded, ours, sox;
    Files() {
        char pattern[] = "/tmp/adpcm-bench-XXXXXX";
        dir = mkdtemp(pattern);
        coded = dir + "/tone.wav";
        ours = dir + "/ours.raw";
        sox = dir + "/sox.raw";
        // 60 s of a sweep with noise, MS ADPCM coded by sox.
        Spawn({"sox", "-n", "-r", "44100", "-c", "2", "-b", "16", dir + "/pcm.wav", "synth", "60", "sine", "200-4000",
               "whitenoise", "vol", "0.5"});
        Spawn({"sox", dir + "/pcm.wav", "-e", "ms-adpcm", coded});
    }
    ~Files() { Spawn({"rm", "-rf", dir}); }
};

Files& TheFiles() {
    static Files files;
    return files;
}

bool OutputsAgree() {
    const auto ours = ReadWhole(TheFiles().ours);
    const auto sox = ReadWhole(TheFiles().sox);
    return !sox.empty() && ours.size() >= sox.size() && std::equal(sox.begin(), sox.end(), ours.begin());
}

void BM_DecodeOursWholeProcess(benchmark::State& state) {
    const std::vector<std::string> command = {Here() + "adpcm_decode", TheFiles().coded, TheFiles().ours};
    Spawn({"sox", TheFiles().coded, "-t", "raw", TheFiles().sox});
    if (Spawn(command) != 0 || !OutputsAgree()) {
        state.SkipWithError("our decode differs from sox's");
        return;
    }
    for (auto _ : state) Spawn(command);
}

void BM_DecodeSoxWholeProcess(benchmark::State& state) {
    const std::vector<std::string> command = {"sox", TheFiles().coded, "-t", "raw", TheFiles().sox};
    Spawn({Here() + "adpcm_decode", TheFiles().coded, TheFiles().ours});
    if (Spawn(command) != 0 || !OutputsAgree()) {
        state.SkipWithError("sox's decode differs from ours");
        return;
    }
    for (auto _ : state) Spawn(command);
}

}  // namespace

BENCHMARK(BM_DecodeOursWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_DecodeSoxWholeProcess)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK_MAIN();
