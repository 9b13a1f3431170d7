/*
 * Owns the DirectSound object of a sound factory. The constructor creates it with one COM
 * initialisation of the thread, initialises it and sets the normal cooperative level against the
 * application window; ReleaseInterface releases it and gives that initialisation back.
 * CanUseDirectSound makes and drops one object the first time it is asked.
 */
#include "sound/direct_sound.h"

#include <mutex>

#include "app/app_manager.h"
#include "app/com_initialize.h"
#include "foundation/debug_log.h"
#include "foundation/sjis_messages.h"

namespace tobikumoGameSDK3rd {

namespace {
// COM is started for the object and stopped again when none came back.
platform::IDirectSound* CreateObject() {
    InitializeComForThread();
    platform::IDirectSound* object = nullptr;
    if (platform::FAILED(platform::CreateDirectSoundInstance(&object)) || object == nullptr) {
        UninitializeComForThread();
        return nullptr;
    }
    return object;
}
}  // namespace

bool CDirectSound::CanUseDirectSound() {
    // A function-local static is initialised once even with concurrent callers, so the probe runs
    // at most once per process.
    static const bool usable = [] {
        platform::IDirectSound* object = CreateObject();
        if (object == nullptr) return false;
        object->Release();
        UninitializeComForThread();
        return true;
    }();
    return usable;
}

CDirectSound::CDirectSound() {
    CAppManager::EnsureInstance();
    // The window is taken before the object exists, and is the one every later cooperative-level
    // call uses.
    hwnd_ = CAppManager::Instance.load()->GetMyHWnd();
    directSound_ = CreateObject();
    if (directSound_ == nullptr) {
        GetDebugLog().Print(sjis::kDirectSoundCreateFailed);
        status_ = 1;
        return;
    }
    if (platform::FAILED(directSound_->Initialize(nullptr))) {
        GetDebugLog().Print(sjis::kDirectSoundInitializeFailed);
        ReleaseInterface();
        status_ = 2;
        return;
    }
    if (SetCooperativeLevel(platform::DSSCL_NORMAL) != 0) {
        GetDebugLog().Print(sjis::kDirectSoundCooperativeFailed);
        ReleaseInterface();
        status_ = 3;
    }
}

CDirectSound::~CDirectSound() {
    // On a device that never became ready this only logs and returns 1.
    SetCooperativeLevel(platform::DSSCL_NORMAL);
    ReleaseInterface();
}

void CDirectSound::ReleaseInterface() {
    if (directSound_ == nullptr) return;
    directSound_->Release();
    directSound_ = nullptr;
    UninitializeComForThread();
}

int CDirectSound::SetCooperativeLevel(int level) {
    if (status_ != 0 || directSound_ == nullptr) {
        GetDebugLog().Print(sjis::kDirectSoundLevelNotReady, level);
        return 1;
    }
    if (platform::FAILED(directSound_->SetCooperativeLevel(hwnd_, static_cast<platform::DWORD>(level)))) {
        GetDebugLog().Print(sjis::kDirectSoundLevelFailed, level);
        return 2;
    }
    return 0;
}

}  // namespace tobikumoGameSDK3rd
