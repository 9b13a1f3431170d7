/*
 * Stress-tests MidiSequencer across threads. One thread keeps calling RenderMidiSequencers on
 * blocks of 64 stereo frames. Meanwhile the main thread, for 200 rounds, creates a sequencer and
 * takes it through play, seek, volume, stop, reload with another file or with nothing, and
 * destruction. The only result checks are Position after a seek and IsPlaying after loading
 * nothing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/midi/midi_test_files.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"

namespace {

// The mixer's thread renders every sequencer while the application's thread
// starts, moves, stops, makes and deletes them and gives them other pieces.
TEST(MidiSequencerThreads, RenderingRunsBesideEveryCallOfTheApplication) {
    const auto bytes = midi_test::TempoChangeSong();
    auto file = std::make_shared<platform::MidiFile>();
    ASSERT_TRUE(file->Parse(bytes.data(), bytes.size()));
    const auto otherBytes = midi_test::ThreeMinuteSong();
    auto other = std::make_shared<platform::MidiFile>();
    ASSERT_TRUE(other->Parse(otherBytes.data(), otherBytes.size()));
    std::atomic<bool> done{false};
    std::atomic<int> ends{0};
    std::thread mixer([&] {
        std::vector<std::int32_t> mix(64 * 2);
        while (!done) platform::RenderMidiSequencers(mix.data(), 64);
    });
    for (int round = 0; round < 200; ++round) {
        platform::MidiSequencer sequencer(file, platform::MakeMidiSynth());
        sequencer.SetEndCallback([&] { ++ends; });
        sequencer.SetLooping(round % 2 == 0);
        sequencer.Play();
        // 2400 lies just before the song's 2500 ms end, and Position must not pass that length.
        sequencer.Seek(2400);
        EXPECT_LE(sequencer.Position(), 2500.0);
        sequencer.SetVolume(-100);
        sequencer.Stop();
        sequencer.Play();
        // Rounds 0, 3, 6 and so on load nothing; the others switch to the three-minute song before
        // reloading the first.
        sequencer.Load(round % 3 == 0 ? nullptr : other);
        sequencer.Play();
        if (round % 3 == 0) {
            EXPECT_FALSE(sequencer.IsPlaying()) << "nothing to play";
        }
        sequencer.Load(file);
        sequencer.Play();
    }
    // done is set before join so the render loop can see it and exit.
    done = true;
    mixer.join();
}

}  // namespace
