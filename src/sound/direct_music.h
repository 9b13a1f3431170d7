#pragma once

#include "platform/midi/direct_music.h"
#include "sound/direct_sound.h"

// The DirectMusic device of a sound factory: one performance and one loader
// that all its DirectMusic sounds share.
namespace tobikumoGameSDK3rd {

class CDirectMusic {
public:
    // Status: 0 ready, 1 no performance, 2 its Init failed, 3 no loader.
    explicit CDirectMusic(CDirectSound* directSound);
    virtual ~CDirectMusic();
    CDirectMusic(const CDirectMusic&) = delete;
    CDirectMusic& operator=(const CDirectMusic&) = delete;

    // Whether the performance object can be made; asked once, the answer kept.
    static bool CanUseDirectMusic();

    int GetStatus() const { return status_; }
    platform::IDirectMusicPerformance* GetPerformance() const { return performance_; }
    platform::IDirectMusicLoader* GetLoader() const { return loader_; }

private:
    platform::IDirectMusicPerformance* performance_ = nullptr;
    platform::IDirectMusicLoader* loader_ = nullptr;
    int status_ = 0;
};

}  // namespace tobikumoGameSDK3rd
