/*
 * Plays a loaded wave through a three-second ring that loops in the buffer while the object's own
 * thread keeps it fed. Load opens the stream and derives the byte rate and the length in bytes.
 * Play, and SetCurrentPos on a running sound, reach Start, which builds and pre-fills the ring in
 * InitBuffer and then starts ThreadProc. ThreadProc polls every kPollMs, moving the played totals
 * on and refilling what the write cursor has passed. After the stream ends it writes silence and
 * stops the buffer once every written byte has played. All shared state is guarded by one
 * re-entrant lock_, which JoinThread gives up completely so the thread can finish before a caller
 * rebuilds the ring or moves the stream.
 */
#include "sound/wave_stream_sound.h"

#include <algorithm>
#include <cstring>

#include "foundation/debug_log.h"
#include "foundation/ktl/exception.h"
#include "foundation/sjis_messages.h"
#include "platform/kernel/thread.h"
#include "sound/wave_output.h"

namespace tobikumoGameSDK3rd {

namespace {
// Wait between polls of the cursors, used both while too little has played to refill and in the
// end loop.
constexpr platform::DWORD kPollMs = 20;
}

// The null buffer keeps buffer_ set from the start, so status, volume and position calls made
// before any ring exists need no null check.
CWaveStreamSound::CWaveStreamSound(CWaveOutputDirectSound* output) : output_(output) {
    buffer_.attach(new CNullSoundBuffer);
    if (output_ != nullptr) output_->AddSound(this);
}

CWaveStreamSound::~CWaveStreamSound() noexcept(false) {
    Close();
    if (output_ != nullptr) output_->RemoveSound(this);
    // The thread goes before the members it uses.
    JoinThread();
}

// Bytes per sample frame, or 1 when there is no stream, no format or a zero nBlockAlign, so
// callers can take a remainder by it without dividing by zero.
std::uint32_t CWaveStreamSound::BlockAlign() {
    const WAVEFORMATEX* format = stream_.get() != nullptr ? stream_->GetFormat() : nullptr;
    return format != nullptr && format->nBlockAlign != 0 ? format->nBlockAlign : 1;
}

void CWaveStreamSound::JoinThread() {
    // Give the lock up completely: the thread needs it to finish its pass,
    // and a caller may hold it more than once.
    int depth = 0;
    while (lock_.IsLockedByCurrentThread()) {
        lock_.Leave();
        ++depth;
    }
    // Once the thread has ended, the lock is taken back as many times as it was held, so the
    // caller's guards stay balanced.
    StopAndWait();
    while (depth-- > 0) lock_.Enter();
}

int CWaveStreamSound::Load(const std::string& fileName) {
    // Close joins any refill thread and drops the old ring before the stream is replaced.
    Close();
    CScopedLock guard(lock_);
    fileName_.clear();
    // An empty name or no output leaves fileName_ empty and returns 0; InitBuffer later refuses
    // such a sound with 1.
    if (fileName.empty() || output_ == nullptr) return 0;
    stream_ = output_->GetSoundParameter()->GetStreamFactory()->CreateStream(fileName);
    const WAVEFORMATEX* format = stream_->GetFormat();
    bytesPerSecond_ = format != nullptr ? format->nAvgBytesPerSec : 0;
    fileName_ = fileName;
    // The length in ms becomes bytes through a 64-bit product: 10000 ms at 176400 bytes per second
    // is 10000 * 176400 / 1000 = 1764000 bytes. A negative length gives a negative value, which is
    // clamped to 0 below.
    byteLength_ = static_cast<std::int32_t>(static_cast<std::int64_t>(stream_->GetLength()) * bytesPerSecond_ / 1000);
    if (byteLength_ < 0) byteLength_ = 0;
    SetCurrentPos(0);
    return 0;
}

int CWaveStreamSound::Close() {
    // IsPlaying is false while paused, so Stop is skipped then; the join below runs in every case.
    if (IsPlaying()) Stop();
    // A paused sound's thread is stopped too: it must not touch the next
    // stream or ring.
    JoinThread();
    CScopedLock guard(lock_);
    // The stream stays attached; only the ring is swapped for the null buffer until the next
    // InitBuffer.
    buffer_.attach(new CNullSoundBuffer);
    fileName_.clear();
    return 0;
}

int CWaveStreamSound::Play() {
    {
        CScopedLock guard(lock_);
        const bool paused = pauseCount_ > 0;
        // Only pauseCount_ is read under the lock, which is left before JoinThread and StopBuffer
        // run.
        guard.Leave();
        // A playing or paused sound stops fully and starts from the beginning.
        if (IsPlaying() || paused) {
            JoinThread();
            // StopBuffer rewinds the stream and clears pauseCount_, so Start reads from the
            // beginning. A stopped sound skips this and starts wherever SetCurrentPos left the
            // stream.
            StopBuffer();
        }
    }
    return Start(true);
}

int CWaveStreamSound::Start(bool play) {
    JoinThread();
    CScopedLock guard(lock_);
    // With play false, from a paused SetCurrentPos, pauseCount_ is kept and the buffer is not
    // started, but the thread is still created.
    if (play) pauseCount_ = 0;
    if (InitBuffer() != 0) {
        // Each failure leaves the lock before Stop, which joins the thread and rewinds through
        // StopBuffer.
        guard.Leave();
        Stop();
        return 1;
    }
    if (play && buffer_->Play(true) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundPlayFailed);
        guard.Leave();
        Stop();
        return 2;
    }
    guard.Leave();
    if (CreateThread() != 0) {
        GetDebugLog().Print(sjis::kStreamSoundThreadFailed);
        Stop();
        return 3;
    }
    return 0;
}

int CWaveStreamSound::InitBuffer() {
    CScopedLock guard(lock_);
    if (fileName_.empty() || bytesPerSecond_ == 0) {
        GetDebugLog().Print(sjis::kStreamSoundNotLoaded);
        return 1;
    }
    const WAVEFORMATEX* format = stream_->GetFormat();
    if (format == nullptr) {
        GetDebugLog().Print(sjis::kStreamSoundNoFormat);
        return 2;
    }
    // Ring, first fill and refill threshold all follow the byte rate. At 176400 bytes per second
    // the ring is 529200 bytes and the first fill is (21 * 176400 / 8) & ~3 = 463048.
    const std::uint32_t ring = RingSize(bytesPerSecond_);
    buffer_ = output_->CreateBuffer();
    if (buffer_->Create(format, ring, true, output_->GetSoundParameter().get()) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundCreateFailed);
        return 3;
    }
    // Cursors and totals restart from 0 because the new ring plays from position 0.
    lastWriteCursor_ = 0;
    fillPosition_ = 0;
    carry_ = 0;
    lastPlayCursor_ = 0;
    writtenTotal_ = 0;
    playedTotal_ = 0;
    silencedTotal_ = 0;
    buffer_->SetCurrentPosition(0);
    // The stored volume_ reaches the new ring here, including a value set while only the null
    // buffer existed.
    buffer_->SetVolume(volume_);

    const std::uint32_t first = FirstFill(bytesPerSecond_);
    void* part = nullptr;
    DWORD length = 0;
    if (buffer_->Lock(0, first, &part, &length, nullptr, nullptr) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundInitLockFailed);
        return 4;
    }
    // A bad read comes back negative or as requested + 1; both compare above length below, the
    // negative one once cast to DWORD.
    const int n = ReadStream(static_cast<std::uint8_t*>(part), static_cast<int>(length));
    if (static_cast<DWORD>(n) > length) {
        GetDebugLog().Print(sjis::kStreamSoundInitReadFailed);
        buffer_->Unlock(part, length, nullptr, 0);
        return 5;
    }
    if (buffer_->Unlock(part, length, nullptr, 0) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundInitUnlockFailed);
        return 6;
    }
    writtenTotal_ = static_cast<std::uint32_t>(n);
    fillPosition_ = static_cast<std::uint32_t>(n) % ring;
    // A short file fills less than first. The shortfall goes into carry_, so the first refill also
    // asks for it: n = 400000 of 463048 leaves carry_ = 63048.
    if (static_cast<std::uint32_t>(n) < first) carry_ = first - static_cast<std::uint32_t>(n);
    return 0;
}

// Returns the bytes placed in out (at most bytes), a negative stream error, or bytes + 1 when the
// stream reported more than it was asked for.
int CWaveStreamSound::ReadStream(std::uint8_t* out, int bytes) {
    const int align = static_cast<int>(BlockAlign());
    int total = 0;
    bool rewound = false;
    while (total < bytes) {
        const int n = stream_->Read(out + total, bytes - total);
        if (n < 0 || n > bytes - total) return n < 0 ? n : bytes + 1;
        // Any data clears rewound, so it stays set only while every read since the last rewind
        // came back empty.
        if (n > 0) rewound = false;
        total += n;
        if (total == bytes) break;
        // The stream ended: a partial sample would put every later byte out
        // of step.
        total -= total % align;
        if (!loop_ || rewound) break;
        // A looping sound goes on from the start within the same fill; an
        // empty stream ends the loop instead of spinning.
        if (stream_->SetCurrentPos(0) != 0) break;
        rewound = true;
    }
    return total;
}

bool CWaveStreamSound::UpdatePlayed() {
    DWORD play = 0;
    DWORD write = 0;
    if (buffer_->GetCurrentPosition(&play, &write) != 0) return false;
    const std::uint32_t ring = RingSize(bytesPerSecond_);
    // The cursor advance wraps at the ring: last 500000 and now 10000 in a 529200-byte ring gives
    // 10000 + 529200 - 500000 = 39200.
    const std::uint32_t advance = play >= lastPlayCursor_ ? play - lastPlayCursor_ : play + ring - lastPlayCursor_;
    playedTotal_ += advance;
    // playedBytes_ runs modulo the sound's byte length, so a looping sound's position starts at 0
    // again after each pass; with no length it stays 0.
    playedBytes_ = byteLength_ > 0
                       ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(playedBytes_) + advance) %
                                                    static_cast<std::uint32_t>(byteLength_))
                       : 0;
    lastPlayCursor_ = play;
    return true;
}

int CWaveStreamSound::GetNextSoundData() {
    CScopedLock guard(lock_);
    const std::uint32_t ring = RingSize(bytesPerSecond_);
    DWORD play = 0;
    DWORD write = 0;
    const bool queried = buffer_->GetCurrentPosition(&play, &write) == 0;
    const std::uint32_t moved =
        !queried ? 0 : (write >= lastWriteCursor_ ? write - lastWriteCursor_ : write + ring - lastWriteCursor_);
    // Nothing is refilled until the write cursor has moved and, with carry_, at least half a
    // second of bytes is due (88200 at 176400 per second). The wait sleeps outside the lock.
    if (moved == 0 || moved + carry_ < RefillThreshold(bytesPerSecond_)) {
        guard.Leave();
        Sleep(kPollMs);
        return 0;
    }
    lastWriteCursor_ = write;

    // The play cursor overtook the fill (starved): go on from where it plays.
    if (playedTotal_ > writtenTotal_) {
        writtenTotal_ = playedTotal_;
        silencedTotal_ = 0;
        fillPosition_ = lastPlayCursor_;
    }
    const std::uint64_t unplayed = writtenTotal_ - playedTotal_;
    // room is the ring minus what is written but not yet played, so a fill never overwrites sound
    // still to be heard.
    const std::uint32_t room = unplayed >= ring ? 0 : ring - static_cast<std::uint32_t>(unplayed);
    const std::uint32_t wanted = moved + carry_;
    const std::uint32_t d = std::min(wanted, room) & ~3u;
    // What cannot be written now, the rounding included, is asked for next.
    carry_ = wanted - d;
    // With no room, the whole want stays in carry_ for the next pass.
    if (d == 0) return 0;

    refill_.resize(d);
    const int n = ReadStream(refill_.data(), static_cast<int>(d));
    // A read of 0 means the stream has ended, since a looping sound rewinds inside ReadStream;
    // ThreadProc then turns to the silence phase.
    if (n == 0) return 1;
    if (static_cast<std::uint32_t>(n) > d) {
        GetDebugLog().Print(sjis::kStreamSoundRefillReadFailed);
        return 2;
    }
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    // Lock may split the range at the ring's end into two parts; only the n bytes read are copied
    // across them.
    if (buffer_->Lock(fillPosition_, d, &part1, &bytes1, &part2, &bytes2) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundRefillLockFailed);
        return 3;
    }
    const auto count = static_cast<DWORD>(n);
    std::memcpy(part1, refill_.data(), std::min(count, bytes1));
    if (part2 != nullptr && count > bytes1) std::memcpy(part2, refill_.data() + bytes1, std::min(count - bytes1, bytes2));
    if (buffer_->Unlock(part1, bytes1, part2, bytes2) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundRefillUnlockFailed);
        return 4;
    }
    writtenTotal_ += count;
    fillPosition_ = (fillPosition_ + count) % ring;
    // A short read leaves d - n owed, which is added back to carry_.
    carry_ += d - count;
    return 0;
}

bool CWaveStreamSound::ExtendSilence() {
    const std::uint32_t ring = RingSize(bytesPerSecond_);
    // Silence starts after the last sound byte or after earlier silence, whichever is later, and
    // reaches one ring ahead of the play cursor. With written 1000000, played 900000 and a
    // 529200-byte ring, 429200 bytes are written from offset 470800.
    const std::uint64_t from = std::max(writtenTotal_, silencedTotal_);
    const std::uint64_t to = playedTotal_ + ring;
    if (to <= from) return true;
    const auto bytes = static_cast<DWORD>(std::min<std::uint64_t>(to - from, ring));
    void* part1 = nullptr;
    void* part2 = nullptr;
    DWORD bytes1 = 0;
    DWORD bytes2 = 0;
    if (buffer_->Lock(static_cast<DWORD>(from % ring), bytes, &part1, &bytes1, &part2, &bytes2) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundEndLockFailed);
        return false;
    }
    // 8-bit PCM is unsigned, so its silence is 0x80; wider samples use 0.
    const int silence = stream_->GetFormat() != nullptr && stream_->GetFormat()->wBitsPerSample == 8 ? 0x80 : 0;
    std::memset(part1, silence, bytes1);
    if (part2 != nullptr) std::memset(part2, silence, bytes2);
    if (buffer_->Unlock(part1, bytes1, part2, bytes2) != 0) {
        GetDebugLog().Print(sjis::kStreamSoundEndUnlockFailed);
        return false;
    }
    silencedTotal_ = from + bytes;
    return true;
}

void CWaveStreamSound::ThreadProc() {
    for (;;) {
        if (!IsValid()) return;
        {
            CScopedLock guard(lock_);
            UpdatePlayed();
        }
        const int r = GetNextSoundData();
        // 0 is a refill or a wait, 1 the end of the stream; 2 and above are read, Lock or Unlock
        // errors, which stop the buffer at once.
        if (r == 0) continue;
        if (r >= 2) {
            StopBuffer();
            return;
        }
        break;  // the stream has ended
    }
    // The end: silence behind the sound, then stop once it has all played.
    for (;;) {
        if (!IsValid()) return;
        {
            CScopedLock guard(lock_);
            UpdatePlayed();
            // Every sound byte has played; the silence written after them covers any overshoot of
            // the cursor.
            if (playedTotal_ >= writtenTotal_) {
                StopBuffer();
                return;
            }
            if (!ExtendSilence()) {
                StopBuffer();
                return;
            }
        }
        // A true result from Sleep ends the thread without stopping the buffer.
        if (Sleep(kPollMs)) return;
    }
}

// Rewinds both the buffer and the stream and clears playedBytes_ and pauseCount_, so whatever
// starts next plays from the beginning, unpaused.
int CWaveStreamSound::StopBuffer() {
    CScopedLock guard(lock_);
    const int result = buffer_->Stop();
    buffer_->SetCurrentPosition(0);
    if (stream_.get() != nullptr) stream_->SetCurrentPos(0);
    playedBytes_ = 0;
    pauseCount_ = 0;
    return result;
}

int CWaveStreamSound::Pause() {
    CScopedLock guard(lock_);
    // Pauses nest: only the first stops the buffer, and only when it is playing. Pausing a stopped
    // sound leaves the count at 0, so Resume does nothing.
    if (pauseCount_ > 0) {
        ++pauseCount_;
        return 0;
    }
    if (buffer_->GetStatus() == SOUND_BUFFER_PLAYING) {
        pauseCount_ = 1;
        return buffer_->Stop();
    }
    return 0;
}

int CWaveStreamSound::Resume() {
    CScopedLock guard(lock_);
    if (pauseCount_ == 0) return 0;
    // Only the Resume that brings the count back to 0 plays the buffer again.
    if (--pauseCount_ > 0) return 0;
    return buffer_->Play(true);
}

int CWaveStreamSound::Stop() {
    CScopedLock guard(lock_);
    // A paused sound ignores Stop; Play or Close still end it.
    if (pauseCount_ != 0) return 0;
    guard.Leave();
    JoinThread();
    return StopBuffer();
}

bool CWaveStreamSound::IsPlaying() {
    CScopedLock guard(lock_);
    return buffer_->GetStatus() == SOUND_BUFFER_PLAYING;
}

int CWaveStreamSound::SetLooping(bool loop) {
    CScopedLock guard(lock_);
    loop_ = loop;
    return 0;
}

bool CWaveStreamSound::IsLooping() {
    CScopedLock guard(lock_);
    return loop_;
}

int CWaveStreamSound::SetCurrentPos(int ms) {
    CScopedLock guard(lock_);
    if (bytesPerSecond_ == 0 || ms < 0 || stream_.get() == nullptr) return 1;
    std::uint64_t bytes = static_cast<std::uint64_t>(ms) * bytesPerSecond_ / 1000;
    // The byte offset is rounded down to whole frames: 1003 ms at 176400 bytes per second is
    // 176929 bytes, which becomes 176928 with 4-byte frames.
    bytes -= bytes % BlockAlign();
    const bool running = pauseCount_ > 0 || buffer_->GetStatus() == SOUND_BUFFER_PLAYING;
    if (running) {
        // The refill thread stops before the stream moves: a pass waiting for
        // the lock would otherwise read from the new position into the old
        // ring, and the new ring would start that much later.
        guard.Leave();
        JoinThread();
        guard.Enter();
    }
    // Looked at again: the sound may have ended before the thread stopped.
    const bool paused = pauseCount_ > 0;
    const bool playing = buffer_->GetStatus() == SOUND_BUFFER_PLAYING;
    // The stream answers first; a refused position changes nothing, and a
    // stopped refill goes on where it was.
    if (stream_->SetCurrentPos(ms) != 0) {
        guard.Leave();
        if ((playing || paused) && CreateThread() != 0) {
            GetDebugLog().Print(sjis::kStreamSoundThreadFailed);
            Stop();
        }
        return 2;
    }
    playedBytes_ = static_cast<std::uint32_t>(bytes);
    // A stopped sound only moves the stream and playedBytes_. The next Play starts from there,
    // because Play rewinds only a playing or paused sound.
    if (!playing && !paused) return 0;
    // Drop the read-ahead: the ring is filled again from the new position.
    buffer_->Stop();
    buffer_->SetCurrentPosition(0);
    guard.Leave();
    // A paused sound stays paused; Resume plays the new ring from its start.
    const int started = Start(!paused);
    if (started != 0) return started;
    CScopedLock again(lock_);
    // Written again under the lock once the new ring and thread are running; a failed Start has
    // already stopped the sound and returned its code above.
    playedBytes_ = static_cast<std::uint32_t>(bytes);
    return 0;
}

int CWaveStreamSound::GetCurrentPos() {
    CScopedLock guard(lock_);
    if (bytesPerSecond_ == 0) return -1;
    // For example, 264600 played bytes at 176400 per second read back as 1500 ms.
    return static_cast<int>(static_cast<std::uint64_t>(playedBytes_) * 1000 / bytesPerSecond_);
}

int CWaveStreamSound::GetLength() {
    CScopedLock guard(lock_);
    return stream_.get() != nullptr ? stream_->GetLength() : -1;
}

int CWaveStreamSound::SetVolume(int volume) {
    CScopedLock guard(lock_);
    // The null buffer is not available, so the volume is range-checked and kept for InitBuffer to
    // apply to the next ring.
    if (!buffer_->IsAvailable()) {
        if (volume < platform::DSBVOLUME_MIN || volume > platform::DSBVOLUME_MAX) return -1;
        volume_ = volume;
        return 0;
    }
    const int result = buffer_->SetVolume(volume);
    if (result == 0) volume_ = volume;
    return result;
}

int CWaveStreamSound::GetVolume() {
    CScopedLock guard(lock_);
    return volume_;
}

std::string CWaveStreamSound::GetFileName() {
    CScopedLock guard(lock_);
    return fileName_;
}

int CWaveStreamSound::Restore() {
    std::string name;
    {
        CScopedLock guard(lock_);
        // Only a lost ring of a loaded sound is rebuilt. The name is copied so that Stop and Load,
        // which join the thread, run outside the lock.
        if (fileName_.empty() || buffer_->GetStatus() != SOUND_BUFFER_LOST) return 0;
        name = fileName_;
    }
    Stop();
    // Load reopens the stream at its start; the sound stays stopped until Play.
    Load(name);
    return 0;
}

KTL::counted_ptr<CSoundBufferBase> CWaveStreamSound::GetBuffer() {
    CScopedLock guard(lock_);
    return buffer_;
}

KTL::counted_ptr<CSoundStreamBase> CWaveStreamSound::GetStream() {
    CScopedLock guard(lock_);
    return stream_;
}

}  // namespace tobikumoGameSDK3rd
