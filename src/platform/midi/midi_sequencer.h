#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/midi/midi_file.h"
#include "platform/midi/midi_synth.h"
#include "platform/win_types.h"

// Plays one MIDI file into its synthesiser, clocked by the sound mixer: time
// moves on only as the mixer renders frames, so the sequencer and the sound
// it makes never drift apart. Every sequencer that exists is rendered by the
// mixer (the MIDI source of platform/sound/sound_mixer.h).
namespace platform {

class MidiSequencer {
public:
    // `file` may be null: nothing to play until Load.
    MidiSequencer(std::shared_ptr<const MidiFile> file, std::shared_ptr<MidiSynth> synth);
    ~MidiSequencer();
    MidiSequencer(const MidiSequencer&) = delete;
    MidiSequencer& operator=(const MidiSequencer&) = delete;

    const MidiFile& File() const { return *file_; }
    // Another piece on the same synthesiser: stopped, silenced, at its start.
    void Load(std::shared_ptr<const MidiFile> file);
    // Moves to `ms` (clamped to the piece), sending the programs, controllers
    // and pitch bends in force there, so the music sounds right from there.
    void Seek(double ms);
    void Play();
    void Stop();
    bool IsPlaying() const;
    // In ms from the start of the piece.
    double Position() const;
    // Looping: at the end, on again from the start; else the piece stops
    // there and the end callback runs (on the mixer's thread).
    void SetLooping(bool looping);
    void SetEndCallback(std::function<void()> callback);
    void SetVolume(LONG level);

    // The mixer's side: renders `frames` and moves time on by as much.
    void Render(std::int32_t* mix, DWORD frames);

private:
    void SeekLocked(double ms);
    void DispatchLocked(const MidiEvent& e);

    mutable std::mutex mutex_;
    std::shared_ptr<const MidiFile> file_;
    std::shared_ptr<MidiSynth> synth_;
    std::size_t next_ = 0;
    // The position, in frames at the mixer's rate.
    std::uint64_t frame_ = 0;
    bool playing_ = false;
    bool looping_ = false;
    std::function<void()> onEnd_;
};

// Every sequencer's sound, added onto a mix; installed into the sound mixer
// by the first sequencer.
void RenderMidiSequencers(std::int32_t* mix, DWORD frames);
// Sequencers alive now.
int LiveMidiSequencers();

}  // namespace platform
