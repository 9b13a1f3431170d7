/*
 * Creates and tears down the DirectMusic performance and loader, each paired with one COM
 * initialisation of the thread, which the destructor undoes after releasing it. CanUseDirectMusic
 * probes once whether a performance can be made at all.
 */
#include "sound/direct_music.h"

#include <atomic>

#include "app/com_initialize.h"

namespace tobikumoGameSDK3rd {

using namespace platform;

bool CDirectMusic::CanUseDirectMusic() {
    // 0 not asked yet, 1 yes, 2 no.
    static std::atomic<int> answer{0};
    if (answer.load() == 0) {
        InitializeComForThread();
        IDirectMusicPerformance* performance = nullptr;
        const bool made = SUCCEEDED(CreateDirectMusicPerformance(&performance)) && performance != nullptr;
        if (performance != nullptr) performance->Release();
        UninitializeComForThread();
        int expected = 0;
        // Only the first stored answer sticks; callers racing before it may each probe, but all of
        // them then read the same kept value.
        answer.compare_exchange_strong(expected, made ? 1 : 2);
    }
    return answer.load() == 1;
}

// Each interface holds one COM initialisation of the thread, given back
// when the interface is released.
CDirectMusic::CDirectMusic(CDirectSound* directSound) {
    InitializeComForThread();
    if (FAILED(CreateDirectMusicPerformance(&performance_)) || performance_ == nullptr) {
        performance_ = nullptr;
        UninitializeComForThread();
        status_ = 1;
        return;
    }
    void* directMusic = nullptr;
    if (FAILED(performance_->Init(&directMusic, directSound != nullptr ? directSound->GetInterface() : nullptr,
                                  nullptr))) {
        // The performance is kept on this path, so the destructor still closes it and gives back
        // its COM initialisation.
        status_ = 2;
        return;
    }
    performance_->AddPort(nullptr);
    InitializeComForThread();
    if (FAILED(CreateDirectMusicLoader(&loader_)) || loader_ == nullptr) {
        loader_ = nullptr;
        UninitializeComForThread();
        status_ = 3;
        return;
    }
    // Caching is off both for all types and for segments, so the loader keeps no loaded objects
    // between loads.
    loader_->EnableCache(DirectMusicGuid::AllTypes, FALSE);
    loader_->EnableCache(DirectMusicGuid::Segment, FALSE);
}

CDirectMusic::~CDirectMusic() {
    if (loader_ != nullptr) {
        loader_->Release();
        UninitializeComForThread();
    }
    if (performance_ != nullptr) {
        performance_->CloseDown();
        performance_->Release();
        UninitializeComForThread();
    }
}

}  // namespace tobikumoGameSDK3rd
