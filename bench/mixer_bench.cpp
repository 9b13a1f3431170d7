// Mixing 32 voices of 16-bit stereo at 44.1 kHz, one device period (512
// frames) per iteration: our mixer against SDL_MixAudioFormat adding the
// same 32 buffers into one period. Hot rows loop over one period of each
// voice (64 KB in all); cold rows stream through one second of each (5.6
// MB). The resampling row (voices at 22050 Hz) has no SDL counterpart.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/sound/direct_sound.h"
#include "platform/sound/sound_mixer.h"

namespace {

using namespace platform;

constexpr int kVoices = 32;
constexpr DWORD kPeriod = kMixerPeriodFrames;

// Samples small enough that 32 of them never clip, so both mixers must give
// the same output to the bit.
std::vector<std::int16_t> VoiceSamples(int voice, DWORD frames) {
    std::mt19937 rng(static_cast<unsigned>(voice + 1));
    std::uniform_int_distribution<int> sample(-1000, 1000);
    std::vector<std::int16_t> s(static_cast<std::size_t>(frames) * 2);
    for (auto& x : s) x = static_cast<std::int16_t>(sample(rng));
    return s;
}

// Our side: 32 looping buffers on a device, mixed straight through the mixer.
struct OurVoices {
    IDirectSound* device = nullptr;
    std::vector<IDirectSoundBuffer*> buffers;

    OurVoices(DWORD frames, DWORD rate) {
        CreateDirectSoundInstance(&device);
        device->Initialize(nullptr);
        device->SetCooperativeLevel(reinterpret_cast<HWND>(1), DSSCL_NORMAL);
        WAVEFORMATEX f{WAVE_FORMAT_PCM, 2, rate, rate * 4, 4, 16, 0};
        for (int v = 0; v < kVoices; ++v) {
            DSBUFFERDESC desc{20, DSBCAPS_CTRLVOLUME | DSBCAPS_GLOBALFOCUS, frames * 4, 0, &f};
            IDirectSoundBuffer* b = nullptr;
            device->CreateSoundBuffer(&desc, &b, nullptr);
            const auto samples = VoiceSamples(v, frames);
            void* p = nullptr;
            DWORD n = 0;
            b->Lock(0, frames * 4, &p, &n, nullptr, nullptr, 0);
            std::memcpy(p, samples.data(), n);
            b->Unlock(p, n, nullptr, 0);
            b->Play(0, 0, DSBPLAY_LOOPING);
            buffers.push_back(b);
        }
    }
    ~OurVoices() {
        for (auto* b : buffers) b->Release();
        device->Release();
    }
};

// SDL's side: the same samples, added one buffer at a time.
struct SdlVoices {
    std::vector<std::vector<std::int16_t>> voices;
    DWORD frames;
    DWORD position = 0;

    explicit SdlVoices(DWORD length) : frames(length) {
        for (int v = 0; v < kVoices; ++v) voices.push_back(VoiceSamples(v, length));
    }
    void Mix(std::int16_t* out) {
        std::memset(out, 0, kPeriod * 4);
        for (auto& v : voices) {
            SDL_MixAudioFormat(reinterpret_cast<Uint8*>(out), reinterpret_cast<const Uint8*>(v.data() + position * 2),
                               AUDIO_S16SYS, kPeriod * 4, SDL_MIX_MAXVOLUME);
        }
        position = (position + kPeriod) % frames;
    }
};

void Report(benchmark::State& state) {
    state.counters["voice-frames/s"] = benchmark::Counter(static_cast<double>(kVoices) * kPeriod,
                                                          benchmark::Counter::kIsIterationInvariantRate);
}

void OurMixer(benchmark::State& state) {
    const auto frames = static_cast<DWORD>(state.range(0));
    const auto rate = static_cast<DWORD>(state.range(1));
    OurVoices voices(frames, rate);
    std::vector<std::int16_t> out(kPeriod * 2);
    if (rate == kMixerRate) {
        SdlVoices reference(frames);
        std::vector<std::int16_t> expected(kPeriod * 2);
        reference.Mix(expected.data());
        GetSoundMixer().Mix(out.data(), kPeriod, nullptr);
        if (out != expected) {
            state.SkipWithError("our mix differs from SDL's");
            return;
        }
    }
    for (auto _ : state) {
        GetSoundMixer().Mix(out.data(), kPeriod, nullptr);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

void SdlMixAudioFormat(benchmark::State& state) {
    SdlVoices voices(static_cast<DWORD>(state.range(0)));
    std::vector<std::int16_t> out(kPeriod * 2);
    voices.Mix(out.data());
    for (auto _ : state) {
        voices.Mix(out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    Report(state);
}

}  // namespace

BENCHMARK(OurMixer)->ArgNames({"frames", "rate"})->Args({512, 44100})->Args({44100, 44100})->Args({44100, 22050});
BENCHMARK(SdlMixAudioFormat)->ArgNames({"frames"})->Arg(512)->Arg(44100);

BENCHMARK_MAIN();
