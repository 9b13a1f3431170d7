// The game's own application, with one callback of a tool's run at the top of
// every frame: how the whole-game tools watch or end a real run.
#pragma once

#include <functional>
#include <utility>

#include "app/timer_callback_list.h"
#include "foundation/ktl/function_callback.h"
#include "game/game_app.h"

namespace tobikumoGameSDK3rd {

class FrameHookApp : public CGameApp {
public:
    using MakeHook = std::function<KTL::function_callback*(CGameApp*)>;

    explicit FrameHookApp(MakeHook makeHook) : MakeHook_(std::move(makeHook)) {}

    int OnCreate() override {
        const int result = CGameApp::OnCreate();
        if (result != 0) return result;
        KTL::counted_ptr<KTL::function_callback> callback;
        callback.attach(MakeHook_(this));
        GetTimerCallbackList()->Add(this, 0, 0, 0, callback);
        return 0;
    }

private:
    MakeHook MakeHook_;
};

}  // namespace tobikumoGameSDK3rd
