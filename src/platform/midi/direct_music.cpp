/*
 * Implements the DirectMusic objects over a MIDI file parser and one sequencer per performance.
 * The loader parses bytes into a segment holding the file; PlaySegment loads that file into the
 * sequencer and returns a state sharing a SegmentPlay record with the performance. When a newer
 * play takes the sequencer, LeaveSequencer freezes the older record's position, so its state still
 * answers GetSeek and IsPlaying. Init must come before any play, and CloseDown or the destructor
 * closes what Init opened.
 */
#include "platform/midi/direct_music.h"

#include <algorithm>
#include <cmath>

#include "platform/fault_injection.h"
#include "platform/midi/midi_file.h"
#include "platform/midi/midi_sequencer.h"
#include "platform/midi/midi_synth.h"
#include "platform/sound/sound_mixer.h"

namespace platform {
namespace {

// Not recorded in the call log: these run for every conversion or every
// play, and the log would grow for as long as the program runs.
bool Fails(const char* call) { return ShouldFail(call); }

}  // namespace

HRESULT IDirectMusicSegment::SetParam(DirectMusicGuid type, DWORD, DWORD, MUSIC_TIME, void*) {
    if (Fails("IDirectMusicSegment::SetParam")) return E_FAIL;
    // Checked before the GUID, so a segment with no file gives E_FAIL even for an unknown type.
    if (file == nullptr) return E_FAIL;
    switch (type) {
    case DirectMusicGuid::StandardMIDIFile:
    case DirectMusicGuid::Download:
    case DirectMusicGuid::Unload: return S_OK;
    default: return E_INVALIDARG;
    }
}

HRESULT IDirectMusicSegment::SetRepeats(DWORD count) {
    repeats = count;
    return S_OK;
}

HRESULT IDirectMusicSegment::SetStartPoint(MUSIC_TIME point) {
    MUSIC_TIME length = 0;
    GetLength(&length);
    // The floor of 1 lets an empty file accept point 0; with a length of 3072 the valid points are
    // 0 to 3071. If GetLength fails, length stays 0 and only 0 is accepted.
    if (point < 0 || point >= std::max<MUSIC_TIME>(length, 1)) return E_INVALIDARG;
    start = point;
    return S_OK;
}

HRESULT IDirectMusicSegment::GetLength(MUSIC_TIME* length) {
    if (Fails("IDirectMusicSegment::GetLength")) return E_FAIL;
    if (length == nullptr || file == nullptr) return E_INVALIDARG;
    *length = static_cast<MUSIC_TIME>(std::lround(file->TicksToMusicTime(file->LengthTicks())));
    return S_OK;
}

HRESULT IDirectMusicSegment::MusicToReferenceTime(MUSIC_TIME time, REFERENCE_TIME* out) {
    if (Fails("IDirectMusicSegment::MusicToReferenceTime")) return E_FAIL;
    if (out == nullptr || file == nullptr) return E_INVALIDARG;
    *out = std::llround(file->TicksToMs(file->MusicTimeToTicks(time)) * 10000.0);
    return S_OK;
}

bool SegmentPlay::IsPlaying() const {
    // A play that another has replaced reports not playing, whatever the sequencer now does for
    // the newer play.
    if (!current) return false;
    auto s = sequencer.lock();
    return s != nullptr && s->IsPlaying();
}

double SegmentPlay::PositionMs() const {
    // A replaced play, or one whose sequencer is gone, answers the position frozen when it was
    // left.
    if (!current) return leftAtMs;
    auto s = sequencer.lock();
    return s != nullptr ? s->Position() : leftAtMs;
}

IDirectMusicSegmentState::~IDirectMusicSegmentState() = default;

HRESULT IDirectMusicSegmentState::GetSeek(MUSIC_TIME* seek) {
    if (Fails("IDirectMusicSegmentState::GetSeek")) return E_FAIL;
    if (seek == nullptr || play == nullptr) return E_INVALIDARG;
    const MidiFile& f = *play->file;
    *seek = static_cast<MUSIC_TIME>(std::lround(f.TicksToMusicTime(f.MsToTicks(play->PositionMs()))));
    return S_OK;
}

HRESULT IDirectMusicPerformance::Init(void** directMusic, void*, HWND) {
    if (Fails("IDirectMusicPerformance::Init")) return E_FAIL;
    // A second Init is refused, leaving the first output and sequencer in place.
    if (initialised_) return E_FAIL;
    // The performance is heard through the mixer, so it keeps the output
    // device open while it lives, with or without a DirectSound object.
    if (!MidiOutputExists() || !OpenSoundOutput()) return E_FAIL;
    // The instruments load here, once: no segment's play waits for them.
    std::shared_ptr<MidiSynth> synth = MakeMidiSynth();
    if (synth == nullptr) {
        CloseSoundOutput();
        return E_FAIL;
    }
    sequencer_ = std::make_shared<MidiSequencer>(nullptr, std::move(synth));
    // Levels up to DMUS_VOLUME_MAX are kept in volume_, but the sequencer gets at most 0.
    sequencer_->SetVolume(std::min<LONG>(volume_, 0));
    if (directMusic != nullptr) *directMusic = nullptr;
    initialised_ = true;
    return S_OK;
}

IDirectMusicPerformance::~IDirectMusicPerformance() { CloseDown(); }

HRESULT IDirectMusicPerformance::AddPort(void*) { return initialised_ ? S_OK : E_FAIL; }

void IDirectMusicPerformance::LeaveSequencer() {
    if (current_ == nullptr) return;
    // The position is read before Load replaces the sequencer's content, so the old state keeps
    // its seek.
    current_->leftAtMs = sequencer_ != nullptr ? sequencer_->Position() : 0;
    current_->current = false;
    current_ = nullptr;
}

HRESULT IDirectMusicPerformance::PlaySegment(IDirectMusicSegment* segment, DWORD, REFERENCE_TIME,
                                             IDirectMusicSegmentState** state) {
    if (state != nullptr) *state = nullptr;
    if (Fails("IDirectMusicPerformance::PlaySegment")) return E_FAIL;
    if (!initialised_ || segment == nullptr || segment->file == nullptr) return E_INVALIDARG;
    LeaveSequencer();
    const MidiFile& f = *segment->file;
    sequencer_->Load(segment->file);
    sequencer_->Seek(f.TicksToMs(f.MusicTimeToTicks(segment->start)));
    // Any nonzero repeat count, including 1, loops until Stop.
    sequencer_->SetLooping(segment->repeats != 0);
    sequencer_->Play();
    current_ = std::make_shared<SegmentPlay>();
    current_->file = segment->file;
    current_->sequencer = sequencer_;
    auto* made = new IDirectMusicSegmentState;
    made->play = current_;
    if (state != nullptr) *state = made;
    else made->Release();  // nobody holds the play; it plays on
    return S_OK;
}

HRESULT IDirectMusicPerformance::Stop(IDirectMusicSegment*, IDirectMusicSegmentState* state, MUSIC_TIME, DWORD) {
    if (Fails("IDirectMusicPerformance::Stop")) return E_FAIL;
    if (sequencer_ == nullptr) return S_OK;
    // A play that another has replaced has nothing left to stop.
    if (state == nullptr || (state->play != nullptr && state->play == current_)) sequencer_->Stop();
    return S_OK;
}

HRESULT IDirectMusicPerformance::IsPlaying(IDirectMusicSegment*, IDirectMusicSegmentState* state) {
    if (state == nullptr || state->play == nullptr) return S_FALSE;
    return state->play->IsPlaying() ? S_OK : S_FALSE;
}

HRESULT IDirectMusicPerformance::SetGlobalParam(DirectMusicGuid type, void* data, DWORD size) {
    if (Fails("IDirectMusicPerformance::SetGlobalParam")) return E_FAIL;
    if (type != DirectMusicGuid::PerfMasterVolume || data == nullptr || size != sizeof(LONG)) return E_INVALIDARG;
    const LONG level = *static_cast<const LONG*>(data);
    if (level < DMUS_VOLUME_MIN || level > DMUS_VOLUME_MAX) return E_INVALIDARG;
    volume_ = level;
    // Before Init the level is only stored; Init passes it to the new sequencer.
    if (sequencer_ != nullptr) sequencer_->SetVolume(std::min<LONG>(level, 0));
    return S_OK;
}

HRESULT IDirectMusicPerformance::GetGlobalParam(DirectMusicGuid type, void* data, DWORD size) {
    if (Fails("IDirectMusicPerformance::GetGlobalParam")) return E_FAIL;
    if (type != DirectMusicGuid::PerfMasterVolume || data == nullptr || size != sizeof(LONG)) return E_INVALIDARG;
    *static_cast<LONG*>(data) = volume_;
    return S_OK;
}

HRESULT IDirectMusicPerformance::CloseDown() {
    // The current play is left first so its state keeps a position after the sequencer is dropped.
    LeaveSequencer();
    if (sequencer_ != nullptr) sequencer_->Stop();
    sequencer_ = nullptr;
    // Only an initialised performance closes the output, so CloseDown followed by the destructor
    // closes it once.
    if (initialised_) CloseSoundOutput();
    initialised_ = false;
    return S_OK;
}

HRESULT IDirectMusicLoader::GetObject(const DMUS_OBJECTDESC* d, IDirectMusicSegment** segment) {
    if (segment == nullptr) return E_INVALIDARG;
    *segment = nullptr;
    if (Fails("IDirectMusicLoader::GetObject")) return E_FAIL;
    // Only in-memory segment descriptions are taken; a negative length is refused before the cast
    // to size_t.
    if (d == nullptr || d->guidClass != DirectMusicGuid::Segment || (d->dwValidData & DMUS_OBJ_MEMORY) == 0 ||
        d->pbMemData == nullptr || d->llMemLength < 0)
        return E_INVALIDARG;
    auto file = std::make_shared<MidiFile>();
    // A parse failure frees the file and leaves *segment null.
    if (!file->Parse(d->pbMemData, static_cast<std::size_t>(d->llMemLength))) return E_FAIL;
    auto* made = new IDirectMusicSegment;
    made->file = std::move(file);
    *segment = made;
    return S_OK;
}

HRESULT IDirectMusicLoader::EnableCache(DirectMusicGuid, BOOL) { return S_OK; }
HRESULT IDirectMusicLoader::ClearCache(DirectMusicGuid) { return S_OK; }

HRESULT CreateDirectMusicPerformance(IDirectMusicPerformance** performance) {
    if (performance == nullptr) return E_INVALIDARG;
    *performance = nullptr;
    if (Fails("CoCreateInstance(DirectMusicPerformance)")) return E_FAIL;
    *performance = new IDirectMusicPerformance;
    return S_OK;
}

HRESULT CreateDirectMusicLoader(IDirectMusicLoader** loader) {
    if (loader == nullptr) return E_INVALIDARG;
    *loader = nullptr;
    if (Fails("CoCreateInstance(DirectMusicLoader)")) return E_FAIL;
    *loader = new IDirectMusicLoader;
    return S_OK;
}

}  // namespace platform
