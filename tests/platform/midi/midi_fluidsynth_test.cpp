#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <memory>
#include <vector>

#include "midi_test_files.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"
#include "platform/sound/sound_mixer.h"

namespace {

// FluidSynth with the General MIDI SoundFont the real backend uses: the
// song is heard, and it ends when its last tick is reached.
TEST(MidiFluidSynth, ASongRendersAudiblyForItsLength) {
    auto synth = platform::MakeFluidSynth(platform::GeneralMidiSoundFont());
    ASSERT_NE(synth, nullptr) << "timgm6mb-soundfont installed?";
    const auto bytes = midi_test::TempoChangeSong();
    auto file = std::make_shared<platform::MidiFile>();
    ASSERT_TRUE(file->Parse(bytes.data(), bytes.size()));
    platform::MidiSequencer sequencer(file, std::move(synth));
    bool ended = false;
    sequencer.SetEndCallback([&] { ended = true; });
    sequencer.Play();
    std::vector<std::int32_t> mix;
    std::size_t playedFrames = 0;
    while (sequencer.IsPlaying() && playedFrames < 10 * platform::kMixerRate) {
        std::vector<std::int32_t> block(512 * 2, 0);
        sequencer.Render(block.data(), 512);
        mix.insert(mix.end(), block.begin(), block.end());
        playedFrames += 512;
    }
    EXPECT_TRUE(ended);
    EXPECT_NEAR(static_cast<double>(playedFrames), 2.5 * platform::kMixerRate, 512);
    // Loud while the first notes sound (0 to 500 ms), not only a click.
    double power = 0;
    const std::size_t firstHalfSecond = platform::kMixerRate / 2 * 2;
    for (std::size_t i = 0; i < firstHalfSecond; ++i) power += static_cast<double>(mix[i]) * mix[i];
    EXPECT_GT(std::sqrt(power / firstHalfSecond), 300.0);
}

// The first SoundFont that is there is taken, in the order given; none
// there: no music.
TEST(MidiSoundFontSearch, TakesTheFirstOneThatIsThere) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("sf2-search-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string small = (dir / "small.sf2").string(), system = (dir / "default-GM.sf2").string(),
                      missing = (dir / "missing.sf2").string();
    std::ofstream(small) << "RIFF";
    std::ofstream(system) << "RIFF";
    struct Case {
        std::vector<std::string> candidates;
        std::string found;
    } cases[] = {
        {{small, system}, small},
        {{missing, system}, system},
        {{missing, small, system}, small},
        {{missing}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.candidates));
        EXPECT_EQ(platform::FindSoundFont(c.candidates), c.found);
    }
    std::filesystem::remove_all(dir);
}

// The system-wide General MIDI link (FluidR3_GM or whichever provides it)
// loads into the synthesiser too, and a song through it is heard.
TEST(MidiSoundFontSearch, TheSystemDefaultGeneralMidiSoundFontPlays) {
    const std::string link = platform::kGeneralMidiSoundFonts[1];
    if (::access(link.c_str(), R_OK) != 0) GTEST_SKIP() << link << " is not installed";
    auto synth = platform::MakeFluidSynth(link);
    ASSERT_NE(synth, nullptr);
    synth->Send(0xC0, 0, 0);
    synth->Send(0x90, 60, 100);
    std::vector<std::int32_t> mix(4410 * 2, 0);
    synth->Render(mix.data(), 4410);
    double power = 0;
    for (std::int32_t v : mix) power += static_cast<double>(v) * v;
    EXPECT_GT(std::sqrt(power / mix.size()), 300.0);
}

}  // namespace
