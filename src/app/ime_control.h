#pragma once

#include <atomic>

// The input-method switch: off in full-screen presentation, on in a window.
// It acts on the window stored for the calling thread in CThreadValue; with
// none stored it only records the state.
namespace tobikumoGameSDK3rd {

class CImeControlBase {
public:
    virtual void Enable() = 0;
    virtual void Disable() = 0;
    virtual ~CImeControlBase() = default;
};

class CImeControl : public CImeControlBase {
public:
    static std::atomic<CImeControl*> Instance;

    static void EnsureInstance();
    static void DestroyAtExit();

    void Enable() override;
    void Disable() override;

    int State = 0;  // 0 not yet switched, 1 enabled, 2 disabled
};

}  // namespace tobikumoGameSDK3rd
