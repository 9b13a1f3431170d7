#include <gtest/gtest.h>

#include <cmath>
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

}  // namespace
