/*
 * Keeps a process-wide registry of live sequencers, which the mixer's MIDI source walks on each
 * block. Each sequencer works under its own mutex. As the mixer's frame count reaches an event's
 * time, the sequencer dispatches it to its synthesiser, and it has the synthesiser render the
 * frames between events. A seek silences the synth, resends the set-up events before the target
 * and sets the frame position. The end callback is copied under the lock and run after it is
 * released.
 */
#include "platform/midi/midi_sequencer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/sound/sound_mixer.h"

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::vector<MidiSequencer*> sequencers;
};

Registry& Sequencers() {
    static Registry registry;
    return registry;
}

// Rounding up means an event is never sent before its time; a time that falls at 1.5 frames is
// sent at frame 2.
std::uint64_t FrameOf(double ms) { return static_cast<std::uint64_t>(std::ceil(ms * kMixerRate / 1000.0)); }

}  // namespace

void RenderMidiSequencers(std::int32_t* mix, DWORD frames) {
    // The registry lock is held for every render. Because the destructor takes the same lock, a
    // sequencer cannot be destroyed while it is rendering.
    std::lock_guard guard(Sequencers().mutex);
    for (MidiSequencer* s : Sequencers().sequencers) s->Render(mix, frames);
}

int LiveMidiSequencers() {
    std::lock_guard guard(Sequencers().mutex);
    return static_cast<int>(Sequencers().sequencers.size());
}

MidiSequencer::MidiSequencer(std::shared_ptr<const MidiFile> file, std::shared_ptr<MidiSynth> synth)
    : file_(std::move(file)), synth_(std::move(synth)) {
    {
        std::lock_guard guard(GetSoundMixer().Mutex());
        // The same function is installed on each construction.
        GetSoundMixer().SetMidiSourceLocked(&RenderMidiSequencers);
    }
    std::lock_guard guard(Sequencers().mutex);
    Sequencers().sequencers.push_back(this);
}

MidiSequencer::~MidiSequencer() {
    std::lock_guard guard(Sequencers().mutex);
    auto& list = Sequencers().sequencers;
    // Once this line runs, no further Render reaches this object.
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void MidiSequencer::Load(std::shared_ptr<const MidiFile> file) {
    std::lock_guard guard(mutex_);
    playing_ = false;
    file_ = std::move(file);
    SeekLocked(0);
}

void MidiSequencer::Seek(double ms) {
    std::lock_guard guard(mutex_);
    SeekLocked(ms);
}

void MidiSequencer::SeekLocked(double ms) {
    // The synth is silenced first, so notes from the old place do not hang.
    if (synth_) synth_->Silence();
    next_ = 0;
    frame_ = 0;
    if (!file_) return;
    ms = std::clamp(ms, 0.0, file_->LengthMs());
    const auto& events = file_->Events();
    // Chase: what sets a channel up (programs, controllers, pitch bends,
    // SysEx) before the new place is sent again; notes are not.
    while (next_ < events.size() && events[next_].ms < ms) {
        const MidiEvent& e = events[next_++];
        const BYTE kind = e.status & 0xF0;
        // Only controllers, program changes, pitch bends and 0xF0 SysEx strictly before the target
        // are sent. Notes and pressure are skipped, and events exactly at the target are left for
        // Render.
        if (kind == 0xB0 || kind == 0xC0 || kind == 0xE0 || e.status == 0xF0) DispatchLocked(e);
    }
    // The position is rounded down while event frames are rounded up, so an event at the target is
    // still due.
    frame_ = static_cast<std::uint64_t>(ms * kMixerRate / 1000.0);
}

void MidiSequencer::DispatchLocked(const MidiEvent& e) {
    if (!synth_) return;
    // Meta events and 0xF7 messages are never sent.
    if (e.status == 0xF0) {
        synth_->SendSysEx(e.data.data(), e.data.size());
    } else if (e.status < 0xF0) {
        synth_->Send(e.status, e.data1, e.data2);
    }
}

void MidiSequencer::Play() {
    std::lock_guard guard(mutex_);
    // With no file, Play leaves the sequencer stopped. It does not move the position.
    playing_ = file_ != nullptr;
}

void MidiSequencer::Stop() {
    std::lock_guard guard(mutex_);
    // The synth is silenced only if the sequencer was playing.
    if (playing_ && synth_) synth_->Silence();
    playing_ = false;
}

bool MidiSequencer::IsPlaying() const {
    std::lock_guard guard(mutex_);
    return playing_;
}

double MidiSequencer::Position() const {
    std::lock_guard guard(mutex_);
    if (!file_) return 0;
    // The value is capped at the length, because Render can stop at a frame rounded up past it.
    return std::min(frame_ * 1000.0 / kMixerRate, file_->LengthMs());
}

void MidiSequencer::SetLooping(bool looping) {
    std::lock_guard guard(mutex_);
    looping_ = looping;
}

void MidiSequencer::SetEndCallback(std::function<void()> callback) {
    std::lock_guard guard(mutex_);
    onEnd_ = std::move(callback);
}

void MidiSequencer::SetVolume(LONG level) {
    std::lock_guard guard(mutex_);
    if (synth_) synth_->SetVolume(level);
}

void MidiSequencer::Render(std::int32_t* mix, DWORD frames) {
    std::function<void()> ended;
    {
        std::lock_guard guard(mutex_);
        static const std::vector<MidiEvent> none;
        // With no file, the empty static list is used.
        const auto& events = file_ ? file_->Events() : none;
        const std::uint64_t endFrame = file_ ? FrameOf(file_->LengthMs()) : 0;
        DWORD done = 0;
        while (playing_ && done < frames) {
            // A due event is dispatched without using up frames, so every event at the same frame
            // goes out before any rendering.
            if (next_ < events.size() && FrameOf(events[next_].ms) <= frame_) {
                DispatchLocked(events[next_++]);
                continue;
            }
            // The end is reached only when every event has been sent and the clock has reached the
            // piece's final frame.
            if (next_ == events.size() && frame_ >= endFrame) {
                // The endFrame > 0 check keeps a zero-length piece from looping forever without
                // moving on.
                if (looping_ && endFrame > 0) {
                    SeekLocked(0);
                    continue;
                }
                playing_ = false;
                ended = onEnd_;
                break;
            }
            const std::uint64_t until = next_ < events.size() ? FrameOf(events[next_].ms) : endFrame;
            // Rendering runs up to the next event or the end, whichever comes first, bounded by
            // what remains of the block.
            const auto step = static_cast<DWORD>(std::min<std::uint64_t>(frames - done, until - frame_));
            // Frames are stereo, so each frame is two samples.
            if (synth_) synth_->Render(mix + static_cast<std::size_t>(done) * 2, step);
            done += step;
            frame_ += step;
        }
        // Stopped: what still sounds dies away.
        if (done < frames && synth_) synth_->Render(mix + static_cast<std::size_t>(done) * 2, frames - done);
    }
    // The callback runs outside the sequencer's lock, though still inside RenderMidiSequencers's
    // registry lock.
    if (ended) ended();
}

}  // namespace platform
