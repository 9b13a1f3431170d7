#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "foundation/ktl/counted_ptr.h"
#include "foundation/thread/critical_section.h"
#include "foundation/thread/thread_object.h"
#include "sound/sound_base.h"
#include "sound/sound_buffer.h"
#include "sound/sound_stream.h"

// A wave of any length played through a three-second ring buffer that plays
// looping the whole time; the sound's own thread refills what has been
// played from the stream, rewinds the stream for a loop, and at the end
// writes silence behind the last bytes and stops once they have played.
//
// Where the ring stands is kept as running totals of bytes written and
// bytes played (the play cursor's advance, summed every pass), so the end
// is found however late a poll comes and a fill never passes the play
// cursor.
namespace tobikumoGameSDK3rd {

class CWaveOutputDirectSound;

class CWaveStreamSound : public CWaveSoundBase, public CThreadObject {
public:
    explicit CWaveStreamSound(CWaveOutputDirectSound* output);
    ~CWaveStreamSound() noexcept(false) override;

    int Open(const std::string& fileName) override { return Load(fileName); }
    int Close() override;
    // 0 started, 1 the ring could not be set up, 2 its Play failed, 3 the
    // thread did not start.
    int Play() override;
    int Pause() override;
    int Resume() override;
    int Stop() override;
    bool IsPlaying() override;
    int SetLooping(bool loop) override;
    bool IsLooping() override;
    // 0, 1 no byte rate or a negative ms, 2 the stream refused the position
    // (nothing changes).
    int SetCurrentPos(int ms) override;
    int GetCurrentPos() override;
    int GetLength() override;
    // Stores only a value the buffer accepts, or, before a ring exists, a
    // value in range for the next ring (then 0).
    int SetVolume(int volume) override;
    int GetVolume() override;
    int GetType() override { return SOUND_TYPE_WAVE_STREAM; }
    std::string GetFileName() override;
    int Restore() override;

    int Load(const std::string& fileName);
    KTL::counted_ptr<CSoundBufferBase> GetBuffer();
    KTL::counted_ptr<CSoundStreamBase> GetStream();
    CWaveOutputDirectSound* GetOutput() { return output_; }

    // Derived sizes for a byte rate.
    static std::uint32_t RingSize(std::uint32_t bytesPerSecond) { return 3 * bytesPerSecond; }
    static std::uint32_t FirstFill(std::uint32_t bytesPerSecond) { return (21 * bytesPerSecond / 8) & ~3u; }
    static std::uint32_t RefillThreshold(std::uint32_t bytesPerSecond) { return bytesPerSecond / 2; }

protected:
    void ThreadProc() override;

private:
    // 0 or the failing step, under the lock.
    int InitBuffer();
    // 0 refilled or nothing to do, 1 the stream is at its end, 2 read,
    // 3 Lock, 4 Unlock error.
    int GetNextSoundData();
    int StopBuffer();
    // Joins the refill thread with the lock fully given up meanwhile.
    void JoinThread();
    // Ring set-up, buffer Play and thread start; from the stream's position.
    int Start(bool play);
    // Reads up to `bytes` from the stream, rewinding it for a looping sound
    // and dropping a partial sample at each end of the data.
    int ReadStream(std::uint8_t* out, int bytes);
    // Moves the played totals on to the play cursor; a failed query counts
    // as no movement. false when the query failed.
    bool UpdatePlayed();
    // Silences the ring from the end of the sound up to a full ring ahead of
    // the play cursor. false when Lock or Unlock failed (logged).
    bool ExtendSilence();
    std::uint32_t BlockAlign();

    KTL::counted_ptr<CSoundBufferBase> buffer_;
    KTL::counted_ptr<CSoundStreamBase> stream_;
    CCriticalSection lock_;
    CWaveOutputDirectSound* output_;
    std::uint32_t playedBytes_ = 0;
    std::uint32_t lastWriteCursor_ = 0;
    std::uint32_t fillPosition_ = 0;
    std::uint32_t carry_ = 0;
    std::uint32_t lastPlayCursor_ = 0;
    std::string fileName_;
    std::int32_t pauseCount_ = 0;
    bool loop_ = false;
    std::uint32_t bytesPerSecond_ = 0;
    std::int32_t byteLength_ = 0;
    std::int32_t volume_ = 0;
    // Running totals since the ring was filled: sound bytes written, bytes
    // the play cursor has passed, and the end of the silence behind the
    // sound.
    std::uint64_t writtenTotal_ = 0;
    std::uint64_t playedTotal_ = 0;
    std::uint64_t silencedTotal_ = 0;
    std::vector<std::uint8_t> refill_;
};

}  // namespace tobikumoGameSDK3rd
