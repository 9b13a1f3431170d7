#include "platform/display/display_presenter.h"

#include "platform/backend.h"
#include "platform/display/sdl/display_sdl.h"

namespace platform {

// The one place where the display asks which backend was chosen.
DisplayPresenter* ActiveDisplayPresenter() {
    return CurrentBackend() == BackendKind::Sdl ? SdlDisplayPresenter() : nullptr;
}

}  // namespace platform
