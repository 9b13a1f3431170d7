#pragma once

#include <atomic>

#include "foundation/thread/thread_local_map.h"
#include "platform/win_types.h"

// One window handle per thread, for the input-method switch.
namespace tobikumoGameSDK3rd {

class CThreadValueBase {
public:
    virtual platform::HWND Get() = 0;
    virtual void Set(platform::HWND value) = 0;
    virtual ~CThreadValueBase() noexcept(false) = default;
};

class CThreadValue : public CThreadValueBase {
public:
    static std::atomic<CThreadValue*> Instance;

    static CThreadValue* GetInstance();
    // At-exit destroyer (also usable on demand).
    static void DestroyInstance();

    // The calling thread's value; a thread that has none gets a null one
    // stored first.
    platform::HWND Get() override;
    void Set(platform::HWND value) override;

private:
    KTL::thread_local_map<platform::HWND> values_;
};

}  // namespace tobikumoGameSDK3rd
