/*
 * Holds a whole wave file in one buffer, filled through the output's stream factory, and converts
 * milliseconds to buffer bytes with the buffer's own byte rate. The constructor lists the sound
 * with its output and the destructor withdraws it. This lets the output's activation hook call
 * Restore, which reloads from the kept file name. Close swaps in a null buffer rather than
 * emptying the pointer.
 */
#include "sound/wave_static_sound.h"

#include <cstdint>

#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"
#include "sound/wave_output.h"

namespace tobikumoGameSDK3rd {

CWaveStaticSound::CWaveStaticSound(CWaveOutputDirectSound* output) : output_(output) {
    buffer_.attach(new CNullSoundBuffer);
    if (output_ != nullptr) output_->AddSound(this);
}

CWaveStaticSound::~CWaveStaticSound() {
    Close();
    if (output_ != nullptr) output_->RemoveSound(this);
}

int CWaveStaticSound::Load(const std::string& fileName) {
    Close();
    fileName_.clear();
    // An empty name or a missing output leaves the sound closed and still reports 0.
    if (fileName.empty() || output_ == nullptr) return 0;

    KTL::counted_ptr<CSoundStreamBase> stream =
        output_->GetSoundParameter()->GetStreamFactory()->CreateStream(fileName);
    const WAVEFORMATEX* format = stream->GetFormat();
    if (format == nullptr) return 0;
    // Length in ms times bytes per second: a 250 ms stream at 176400 bytes per second gives 44100
    // bytes.
    const auto bytes = static_cast<DWORD>(static_cast<std::int64_t>(stream->GetLength()) *
                                          static_cast<std::int64_t>(format->nAvgBytesPerSec) / 1000);

    buffer_ = output_->CreateBuffer();
    if (buffer_->Create(format, bytes, false, output_->GetSoundParameter().get()) != 0) {
        GetDebugLog().Print(sjis::kStaticSoundCreateFailed);
        buffer_.attach(new CNullSoundBuffer);
        return 1;
    }
    void* part = nullptr;
    DWORD length = 0;
    if (buffer_->Lock(0, bytes, &part, &length, nullptr, nullptr) != 0) {
        GetDebugLog().Print(sjis::kStaticSoundLockFailed);
        return 2;
    }
    const int count = stream->Read(part, static_cast<int>(length));
    // A negative count from Read also lands here, since it becomes a huge unsigned value.
    if (static_cast<DWORD>(count) > length) {
        GetDebugLog().Print(sjis::kStaticSoundReadFailed);
        buffer_->Unlock(part, length, nullptr, 0);
        return 3;
    }
    if (buffer_->Unlock(part, length, nullptr, 0) != 0) {
        GetDebugLog().Print(sjis::kStaticSoundUnlockFailed);
        return 4;
    }
    WAVEFORMATEX actual{};
    // The rate is read back from the buffer, not the file; 0 makes both position calls return -1
    // and the length 0.
    bytesPerSecond_ = buffer_->GetFormat(&actual) == 0 ? static_cast<int>(actual.nAvgBytesPerSec) : 0;
    fileName_ = fileName;
    length_ = bytesPerSecond_ != 0
                  ? static_cast<int>(static_cast<std::int64_t>(bytes) * 1000 / bytesPerSecond_)
                  : 0;
    buffer_->SetVolume(volume_);
    return 0;
}

int CWaveStaticSound::Close() {
    if (IsPlaying()) Stop();
    buffer_.attach(new CNullSoundBuffer);
    fileName_.clear();
    // length_ is kept, so GetLength still reports the last loaded length after Close.
    bytesPerSecond_ = 0;
    return 0;
}

int CWaveStaticSound::Play() {
    pauseCount_ = 0;
    // Play always starts from the beginning; a buffer already playing is stopped and rewound
    // first.
    buffer_->SetCurrentPosition(0);
    if (buffer_->GetStatus() == SOUND_BUFFER_PLAYING) {
        Stop();
        buffer_->SetCurrentPosition(0);
    }
    if (buffer_->Play(loop_) == 0) return 0;
    if (buffer_->GetStatus() == SOUND_BUFFER_LOST) {
        // Reloaded, not started: never reported as started.
        const int restored = Restore();
        return restored != 0 ? restored : 1;
    }
    GetDebugLog().Print(sjis::kStaticSoundPlayFailed);
    return 1;
}

int CWaveStaticSound::Stop() {
    if (!IsPlaying()) return 0;
    const int result = buffer_->Stop();
    buffer_->SetCurrentPosition(0);
    return result;
}

int CWaveStaticSound::Pause() {
    if (pauseCount_ > 0) ++pauseCount_;
    if (IsPlaying()) {
        pauseCount_ = 1;
        return buffer_->Stop();
    }
    return 0;
}

int CWaveStaticSound::Resume() {
    if (pauseCount_ == 0) return 0;
    // Example: Pause while playing, then Pause again, gives count 2. The first Resume brings it to
    // 1 and does nothing; the second restarts the buffer.
    if (--pauseCount_ > 0) return 0;
    return buffer_->Play(loop_);
}

bool CWaveStaticSound::IsPlaying() { return buffer_->GetStatus() == SOUND_BUFFER_PLAYING; }

int CWaveStaticSound::SetLooping(bool loop) {
    loop_ = loop;
    return 0;
}

int CWaveStaticSound::SetCurrentPos(int ms) {
    if (bytesPerSecond_ == 0) return -1;
    // Example: 500 ms at 176400 bytes per second gives byte 88200; negative times are refused with
    // -1.
    const std::int64_t byte = static_cast<std::int64_t>(ms) * bytesPerSecond_ / 1000;
    if (byte < 0) return -1;
    return buffer_->SetCurrentPosition(static_cast<DWORD>(byte));
}

int CWaveStaticSound::GetCurrentPos() {
    if (bytesPerSecond_ == 0) return -1;
    DWORD play = 0;
    DWORD write = 0;
    if (buffer_->GetCurrentPosition(&play, &write) != 0) return -1;
    return static_cast<int>(static_cast<std::int64_t>(play) * 1000 / bytesPerSecond_);
}

int CWaveStaticSound::SetVolume(int volume) {
    const int result = buffer_->SetVolume(volume);
    if (result == 0) volume_ = volume;
    return result;
}

int CWaveStaticSound::GetVolume() {
    LONG volume = 0;
    if (buffer_->GetVolume(&volume) != 0) {
        GetDebugLog().Print(sjis::kStaticSoundGetVolumeFailed);
        // 0 stands for a failed read as well as for a real level of 0.
        return 0;
    }
    return volume;
}

int CWaveStaticSound::Restore() {
    if (buffer_->GetStatus() != SOUND_BUFFER_LOST) return 0;
    buffer_->Restore();
    if (fileName_.empty()) return 0;
    // The name is copied because Load begins with Close, which clears fileName_ before the name is
    // used.
    const std::string name = fileName_;
    return Load(name);
}

}  // namespace tobikumoGameSDK3rd
