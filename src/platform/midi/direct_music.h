#pragma once

#include <atomic>
#include <memory>

#include "platform/win_types.h"

// Stands in for DirectMusic: a performance that plays segments, a loader
// that makes a segment from a Standard MIDI File in memory, and the segment
// state of each play. Segments play through the MIDI service's sequencer;
// music time counts 768 per quarter note. Values are the platform's
// documented ones.
//
// Injectable: "CoCreateInstance(DirectMusicPerformance)",
// "CoCreateInstance(DirectMusicLoader)" and each method by its interface
// name ("IDirectMusicPerformance::PlaySegment", ...): E_FAIL, nothing done.
namespace platform {

class MidiFile;
class MidiSequencer;

using MUSIC_TIME = LONG;
using REFERENCE_TIME = LONGLONG;

// The GUIDs the SDK passes.
enum class DirectMusicGuid { StandardMIDIFile, Download, Unload, PerfMasterVolume, AllTypes, Segment };

inline constexpr DWORD DMUS_OBJ_CLASS = 0x2;
inline constexpr DWORD DMUS_OBJ_LOADED = 0x200;
inline constexpr DWORD DMUS_OBJ_MEMORY = 0x400;
inline constexpr DWORD DMUS_SEG_REPEAT_INFINITE = 0xFFFFFFFF;
inline constexpr DWORD DMUS_SEGF_DEFAULT = 0x4000;
inline constexpr LONG DMUS_VOLUME_MIN = -20000;
inline constexpr LONG DMUS_VOLUME_MAX = 2000;

struct DMUS_OBJECTDESC {
    DWORD dwSize;
    DWORD dwValidData;
    DirectMusicGuid guidClass;
    const BYTE* pbMemData;
    LONGLONG llMemLength;
};

class RefCounted {
public:
    virtual ~RefCounted() = default;
    ULONG AddRef() { return ++count_; }
    ULONG Release() {
        const ULONG left = --count_;
        if (left == 0) delete this;
        return left;
    }

private:
    std::atomic<ULONG> count_{1};
};

class IDirectMusicSegment : public RefCounted {
public:
    // StandardMIDIFile, Download and Unload are accepted once the segment
    // holds a file; they change nothing more here.
    HRESULT SetParam(DirectMusicGuid type, DWORD group, DWORD index, MUSIC_TIME time, void* param);
    // 0 plays once; any other count repeats until stopped.
    HRESULT SetRepeats(DWORD repeats);
    HRESULT SetStartPoint(MUSIC_TIME start);
    HRESULT GetLength(MUSIC_TIME* length);
    // Not in the original interface: music time to 100 ns units through this
    // segment's own tempo map, where the performance would use its current
    // tempo and so misjudge a piece at another tempo than 120.
    HRESULT MusicToReferenceTime(MUSIC_TIME time, REFERENCE_TIME* out);

    std::shared_ptr<const MidiFile> file;
    DWORD repeats = 0;
    MUSIC_TIME start = 0;
};

// One play of a segment. Every play of a performance goes through its one
// sequencer; a later play takes the sequencer over, and an earlier play then
// keeps the place where it was left.
struct SegmentPlay {
    std::shared_ptr<const MidiFile> file;
    std::weak_ptr<MidiSequencer> sequencer;
    bool current = true;
    double leftAtMs = 0;

    bool IsPlaying() const;
    double PositionMs() const;
};

class IDirectMusicSegmentState : public RefCounted {
public:
    ~IDirectMusicSegmentState() override;
    // Music time from the segment's start; wraps on each repeat.
    HRESULT GetSeek(MUSIC_TIME* seek);

    std::shared_ptr<SegmentPlay> play;
};

// A performance has one synthesiser, made and loaded with its instruments by
// Init, and one sequencer on it that plays every segment: a segment played
// while another plays takes its place, as a primary segment does.
class IDirectMusicPerformance : public RefCounted {
public:
    ~IDirectMusicPerformance() override;
    // E_FAIL also when the synthesiser cannot start (no SoundFont loads).
    HRESULT Init(void** directMusic, void* directSound, HWND window);
    HRESULT AddPort(void* port);
    HRESULT PlaySegment(IDirectMusicSegment* segment, DWORD flags, REFERENCE_TIME start,
                        IDirectMusicSegmentState** state);
    HRESULT Stop(IDirectMusicSegment* segment, IDirectMusicSegmentState* state, MUSIC_TIME time, DWORD flags);
    // S_OK while that play goes on, S_FALSE when not.
    HRESULT IsPlaying(IDirectMusicSegment* segment, IDirectMusicSegmentState* state);
    // PerfMasterVolume only: a LONG in hundredths of a decibel,
    // DMUS_VOLUME_MIN to DMUS_VOLUME_MAX.
    HRESULT SetGlobalParam(DirectMusicGuid type, void* data, DWORD size);
    HRESULT GetGlobalParam(DirectMusicGuid type, void* data, DWORD size);
    HRESULT CloseDown();

private:
    // The current play, if any, leaves the sequencer.
    void LeaveSequencer();

    bool initialised_ = false;
    LONG volume_ = 0;
    std::shared_ptr<MidiSequencer> sequencer_;
    std::shared_ptr<SegmentPlay> current_;
};

class IDirectMusicLoader : public RefCounted {
public:
    // A segment from a Standard MIDI File in memory (DMUS_OBJ_MEMORY);
    // E_FAIL for bytes that are not one.
    HRESULT GetObject(const DMUS_OBJECTDESC* description, IDirectMusicSegment** segment);
    HRESULT EnableCache(DirectMusicGuid type, BOOL enable);
    HRESULT ClearCache(DirectMusicGuid type);
};

HRESULT CreateDirectMusicPerformance(IDirectMusicPerformance** performance);
HRESULT CreateDirectMusicLoader(IDirectMusicLoader** loader);

}  // namespace platform
