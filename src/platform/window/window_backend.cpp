/*
 * Picks the device backend by the backend kind chosen at start-up: the SDL one or the headless
 * one.
 */
#include "platform/window/window_backend.h"

#include "platform/backend.h"

namespace platform {

WindowBackend& GetWindowBackend() {
    return CurrentBackend() == BackendKind::Sdl ? SdlWindowBackend() : HeadlessWindowBackend();
}

}  // namespace platform
