/*
 * Plays one MIDI file through the shared DirectMusic performance. Open reads the file into memory,
 * has the loader make a segment from it and downloads its instruments; Play, Stop and Resume start
 * and halt a segment state, and Close unloads and releases both. Stop and Resume nest through
 * pauseCount_, and savedSeek_ carries the music-time position from a stop to the next start. Most
 * calls first check that DirectMusic is usable.
 */
#include "sound/midi_output_dm.h"

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

CMIDIOutputDM::CMIDIOutputDM(CDirectMusic* directMusic) : directMusic_(directMusic) {}

CMIDIOutputDM::~CMIDIOutputDM() noexcept(false) { Close(); }

bool CMIDIOutputDM::Usable() const {
    // All three must hold; a device whose status is not 0 has no loader.
    return CDirectMusic::CanUseDirectMusic() && directMusic_ != nullptr && directMusic_->GetStatus() == 0;
}

int CMIDIOutputDM::Open(const std::string& fileName) {
    if (!Usable()) return -1;
    Close();
    if (file_.Read(fileName) != 0) {
        GetDebugLog().Print(sjis::kMidiDmNoFile, fileName.c_str());
        return 1;
    }
    DMUS_OBJECTDESC description{};
    description.dwSize = sizeof description;
    description.dwValidData = DMUS_OBJ_CLASS | DMUS_OBJ_LOADED | DMUS_OBJ_MEMORY;
    description.guidClass = DirectMusicGuid::Segment;
    description.pbMemData = file_.GetMemory();
    description.llMemLength = file_.GetSize();
    if (FAILED(directMusic_->GetLoader()->GetObject(&description, &segment_)) || segment_ == nullptr) {
        segment_ = nullptr;
        return 2;
    }
    if (FAILED(segment_->SetParam(DirectMusicGuid::StandardMIDIFile, 0xFFFFFFFF, 0, 0, directMusic_->GetPerformance())))
        return 3;
    if (FAILED(segment_->SetParam(DirectMusicGuid::Download, 0xFFFFFFFF, 0, 0, directMusic_->GetPerformance())))
        return 4;
    return 0;
}

void CMIDIOutputDM::ReleaseLeftoverState() {
    if (segmentState_ == nullptr) return;
    segmentState_->Release();
    segmentState_ = nullptr;
}

int CMIDIOutputDM::PlayFrom(MUSIC_TIME start) {
    // The repeat count and start point are set on the segment itself before each play, so a change
    // to loop_ takes effect at the next play.
    segment_->SetRepeats(loop_ ? DMUS_SEG_REPEAT_INFINITE : 0);
    segment_->SetStartPoint(start);
    if (FAILED(directMusic_->GetPerformance()->PlaySegment(segment_, DMUS_SEGF_DEFAULT, 0, &segmentState_))) return 1;
    return 0;
}

int CMIDIOutputDM::Play() {
    if (!Usable()) return -1;
    if (segment_ == nullptr) return -2;
    pauseCount_ = 0;
    Stop();
    // Stop lets go of the state only while it plays; a piece that ended by
    // itself leaves its state behind, and the new play would overwrite it.
    ReleaseLeftoverState();
    savedSeek_ = 0;
    return PlayFrom(0);
}

int CMIDIOutputDM::Stop() {
    if (!Usable()) return -1;
    // While paused, each further Stop only deepens the pause: Stop, Stop, Resume leaves it paused,
    // and a second Resume plays again from savedSeek_.
    if (pauseCount_ > 0) ++pauseCount_;
    if (!IsPlaying()) return 0;
    pauseCount_ = 1;
    if (segment_ != nullptr && segmentState_ != nullptr) {
        directMusic_->GetPerformance()->Stop(segment_, segmentState_, 0, 0);
        MUSIC_TIME seek = 0;
        // The seek is read after stopping so the next Resume starts where the music halted; a
        // failed read makes it start from 0.
        savedSeek_ = SUCCEEDED(segmentState_->GetSeek(&seek)) ? seek : 0;
        segmentState_->Release();
        segmentState_ = nullptr;
    }
    return 0;
}

int CMIDIOutputDM::Resume() {
    if (!Usable()) return -1;
    if (segment_ == nullptr) return -2;
    if (pauseCount_ == 0) return 0;
    if (--pauseCount_ != 0) return 0;
    if (IsPlaying()) return 0;
    Stop();
    ReleaseLeftoverState();
    if (PlayFrom(savedSeek_) != 0) return 1;
    pauseCount_ = 0;
    return 0;
}

bool CMIDIOutputDM::IsPlaying() {
    if (!Usable() || segmentState_ == nullptr) return false;
    return directMusic_->GetPerformance()->IsPlaying(segment_, segmentState_) == S_OK;
}

bool CMIDIOutputDM::MusicToMs(MUSIC_TIME time, int& ms) {
    REFERENCE_TIME at = 0, zero = 0;
    if (FAILED(segment_->MusicToReferenceTime(time, &at)) || FAILED(segment_->MusicToReferenceTime(0, &zero)))
        return false;
    // Reference time is in 100 ns units: a difference of 25000000 is 2500 ms, measured from the
    // segment's time 0.
    ms = static_cast<int>((at - zero) / 10000);
    return true;
}

int CMIDIOutputDM::GetLength() {
    if (!Usable()) return -1;
    if (segment_ == nullptr) return -2;
    MUSIC_TIME length = 0;
    if (FAILED(segment_->GetLength(&length))) return -3;
    int ms = 0;
    if (!MusicToMs(length, ms)) return -4;
    return ms;
}

int CMIDIOutputDM::GetCurrentPos() {
    if (!Usable()) return -1;
    if (segmentState_ == nullptr) return -2;
    MUSIC_TIME seek = 0;
    if (FAILED(segmentState_->GetSeek(&seek))) return -3;
    int ms = 0;
    if (!MusicToMs(seek, ms)) return -4;
    return ms;
}

int CMIDIOutputDM::SetCurrentPos(int ms) {
    if (!Usable() || segment_ == nullptr) return -1;
    const int length = GetLength();
    MUSIC_TIME musicLength = 0;
    // A failed length query answers a negative code: no length to scale by
    // either.
    if (length <= 0 || FAILED(segment_->GetLength(&musicLength))) return -2;
    // While paused, this Stop and Resume pair leaves the pause count as it was, so only the saved
    // seek changes.
    Stop();
    // 64-bit arithmetic keeps the product from overflowing: 15000 ms of a 60000 ms piece 230400
    // ticks long is 15000 * 230400 / 60000 = 57600, with the product itself above the int range.
    savedSeek_ = static_cast<MUSIC_TIME>(static_cast<long long>(ms) * musicLength / length);
    Resume();
    return 0;
}

int CMIDIOutputDM::SetVolume(int volume) {
    if (!Usable()) return -1;
    LONG level = volume;
    return FAILED(directMusic_->GetPerformance()->SetGlobalParam(DirectMusicGuid::PerfMasterVolume, &level,
                                                                  sizeof level))
               ? 1
               : 0;
}

int CMIDIOutputDM::GetVolume() {
    if (!Usable()) return -1;
    LONG level = 0;
    // A failed query answers 0, the same as a level of 0.
    if (FAILED(directMusic_->GetPerformance()->GetGlobalParam(DirectMusicGuid::PerfMasterVolume, &level, sizeof level)))
        return 0;
    return level;
}

int CMIDIOutputDM::Close() {
    file_.Close();
    if (!Usable()) return 0;
    Stop();
    if (segmentState_ != nullptr) {
        segmentState_->Release();
        segmentState_ = nullptr;
    }
    if (segment_ != nullptr) {
        // The cache is cleared and the instruments downloaded in Open are unloaded before the
        // segment is released.
        directMusic_->GetLoader()->ClearCache(DirectMusicGuid::Segment);
        segment_->SetParam(DirectMusicGuid::Unload, 0xFFFFFFFF, 0, 0, directMusic_->GetPerformance());
        segment_->Release();
        segment_ = nullptr;
    }
    return 0;
}

}  // namespace tobikumoGameSDK3rd
