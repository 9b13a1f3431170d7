/*
 * Records each MIDI message a sequencer sends into one process-wide list guarded by a mutex. Each
 * entry is stamped with the number of frames that recorder had rendered when the message arrived.
 * RecordedMidiEvents returns a copy of the list, and ClearRecordedMidiEvents empties it. Every
 * recorder shares that one list but keeps its own frame clock.
 */
#include "platform/midi/headless/midi_event_recorder.h"

#include <memory>
#include <mutex>

#include "platform/midi/midi_synth.h"

namespace platform::headless {
namespace {

struct Record {
    std::mutex mutex;
    std::vector<RecordedMidiEvent> events;
};

Record& TheRecord() {
    static Record record;
    return record;
}

class MidiEventRecorder : public MidiSynth {
public:
    void Send(BYTE status, BYTE data1, BYTE data2) override { Add(status, data1, data2); }
    // The SysEx bytes are not kept, only the 0xF0 marker.
    void SendSysEx(const BYTE*, std::size_t) override { Add(0xF0, 0, 0); }
    void Silence() override { Add(0xFF, 0, 0); }
    // Nothing is added to the mix; the call only moves this recorder's clock on. For example, from
    // 0, Render(…, 512) makes the next Send record frame 512.
    void Render(std::int32_t*, DWORD frames) override { frame_ += frames; }
    void SetVolume(LONG) override {}

private:
    void Add(BYTE status, BYTE data1, BYTE data2) {
        std::lock_guard guard(TheRecord().mutex);
        TheRecord().events.push_back({frame_, status, data1, data2});
    }
    std::uint64_t frame_ = 0;
};

}  // namespace

std::vector<RecordedMidiEvent> RecordedMidiEvents() {
    std::lock_guard guard(TheRecord().mutex);
    return TheRecord().events;
}

void ClearRecordedMidiEvents() {
    std::lock_guard guard(TheRecord().mutex);
    TheRecord().events.clear();
}

std::unique_ptr<MidiSynth> MakeMidiEventRecorder() { return std::make_unique<MidiEventRecorder>(); }

}  // namespace platform::headless
