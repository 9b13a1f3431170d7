#pragma once

#include "platform/sound/direct_sound.h"
#include "platform/win_types.h"

// The DirectSound object of a sound factory, bound to the calling thread's
// COM state and application window.
namespace tobikumoGameSDK3rd {

class CDirectSound {
public:
    // Status: 0 ready, 1 not created, 2 Initialize failed, 3 the normal
    // cooperative level was refused (no interface is kept unless 0).
    CDirectSound();
    virtual ~CDirectSound();
    CDirectSound(const CDirectSound&) = delete;
    CDirectSound& operator=(const CDirectSound&) = delete;

    // 0 done, 1 the device is not ready, 2 the call failed.
    int SetCooperativeLevel(int level);
    // Decided by the first call of the process.
    static bool CanUseDirectSound();

    int GetStatus() const { return status_; }
    platform::IDirectSound* GetInterface() const { return directSound_; }
    platform::HWND GetHWnd() const { return hwnd_; }

private:
    void ReleaseInterface();

    platform::IDirectSound* directSound_ = nullptr;
    platform::HWND hwnd_ = nullptr;
    int status_ = 0;
};

}  // namespace tobikumoGameSDK3rd
